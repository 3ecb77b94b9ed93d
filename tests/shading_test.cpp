// Colour codes and line drawing: shades from the light, flat and piece colours, the outline codes that
// merge flush faces, and the drawing of one line with its one-position clean-up and the section hatching.
#include "render/shading.h"

#include "render/depth_buffer.h"
#include "render/frame.h"
#include "render/surface.h"
#include "tests/render_support.h"

namespace {

using ShadingTest = RenderTest;

TEST_F(ShadingTest, DisplayItemsSetTheModeCodes)
{
    const uint8_t codes[] = {2, 1, 4, 6, 5, 8, 7};
    for (int item = 0; item < 7; ++item) {
        SelectDisplayItem(item);
        EXPECT_EQ(gView.displayMode, codes[item]);
        EXPECT_TRUE(gView.solidMode);
    }
    SelectDisplayItem(7);  // "Filaire" keeps the code
    EXPECT_EQ(gView.displayMode, 7);
    EXPECT_FALSE(gView.solidMode);
}

// The front face of Par(10,20,30) seen from the front at scale 3: view normal (1, 0, 0), centroid about
// (30, 30, 45), maxAbsDepth 30, so the light at 30 * (39, 260, 108) strikes it with |l.n| = 0.1345:
// t = trunc(30 * 0.1345 - 1) = 3.
TEST_F(ShadingTest, ShadeFollowsTheAngleOfTheLight)
{
    Draw({"Par(10,20,30); Fusion;"}, 2);
    EXPECT_EQ(Pixel(530, 300), Drawn(32 * 4 + 31 - 3));  // own colour: brighter the more oblique
    Draw({"Piece(1,4); Par(10,20,30); Fusion;"}, 2);
    EXPECT_EQ(Pixel(530, 300), Drawn(32 * 4 + 3));  // piece colour: brighter the more direct
    Draw({"Couleur(3); Par(10,20,30); Fusion;"}, 2);
    EXPECT_EQ(Pixel(530, 300), Drawn(32 * 3 + 31 - 3));
}

TEST_F(ShadingTest, FlatColourModesUseTheBaseColours)
{
    // A box with a blind hole from the front: blue face, red inside the hole, in "Couleur Cont".
    Draw({"Par(10,20,30); Fusion;", "Cyl(5,20); Ry(90); Ty(10); Tz(15); Tx(5); Coupe;"}, 6);
    EXPECT_EQ(Pixel(506, 300), Drawn(4));
    EXPECT_EQ(Pixel(530, 305), Drawn(1));
    Draw({"Piece(1,5); Par(10,20,30); Fusion;"}, 5);
    EXPECT_EQ(Pixel(530, 300), Drawn(5));
}

TEST_F(ShadingTest, FlushFacesOfOnePieceShowNoLineBetweenThem)
{
    // Two boxes side by side at the same height, seen from above: the tops meet at y = 10, column 529;
    // x runs down the picture from row 350.
    gView.latitude = ToRadians(90);
    for (int item : {0, 1}) {
        Draw({"Par(10,10,10); Fusion;", "Par(10,10,10); Ty(10); Fusion;"}, item);
        EXPECT_NE(Pixel(529, 365), kBlack) << item;
        EXPECT_NE(Pixel(530, 365), kBlack) << item;
        Draw({"Par(10,10,10); Fusion;", "Piece(2); Par(10,10,10); Ty(10); Fusion;"}, item);
        EXPECT_TRUE(Pixel(529, 365) == kBlack || Pixel(530, 365) == kBlack) << item;
    }
}

TEST_F(ShadingTest, FacetModeOutlinesEveryFacetAndContourOnlySurfaces)
{
    // A cylinder from the front: its walls are one smooth surface in "Contour" and separate facets in
    // "Facettes", so inside the silhouette only "Facettes" draws vertical lines.
    Draw({"Cyl(20,20); Fusion;"}, 0);
    int contourBlack = 0;
    for (int x = 470; x <= 530; ++x) contourBlack += Pixel(x, 320) == kBlack;
    Draw({"Cyl(20,20); Fusion;"}, 1);
    int facetBlack = 0;
    for (int x = 470; x <= 530; ++x) facetBlack += Pixel(x, 320) == kBlack;
    EXPECT_EQ(contourBlack, 0);
    EXPECT_GE(facetBlack, 4);
}

TEST_F(ShadingTest, ALonePositionOfAnotherCodeIsNotDrawn)
{
    ClearImage();
    gView.displayMode = kModeShaded;
    gView.sectionShown = false;
    gView.panX = 100;
    gDepth.rangeLow = 500;
    gDepth.rangeHigh = 520;
    for (int z = 490; z <= 530; ++z) gDepth.resultLine[PositionIndex(z)] = 0;
    for (int z = 505; z <= 515; ++z) gDepth.resultLine[PositionIndex(z)] = 130;
    gDepth.resultLine[PositionIndex(510)] = 200;  // a single position of another code
    DrawLine(1);                                   // column 100
    for (int z = 505; z <= 515; ++z) EXPECT_EQ(Pixel(100, 1012 - z), Drawn(130)) << z;
    EXPECT_EQ(Pixel(100, 1012 - 504), kWhite);
    EXPECT_EQ(Pixel(100, 1012 - 516), kWhite);
}

// Long runs are skipped eight positions at a time: a lone position, a change or a difference from the line
// before is found wherever it falls, and the first position still smooths the one before the range.
TEST_F(ShadingTest, LongRunsKeepEveryChangeWhereverItFalls)
{
    for (int lone = 541; lone <= 549; ++lone) {
        ClearImage();
        gView.sectionShown = false;
        gView.panX = 100;
        gDepth.rangeLow = 500;
        gDepth.rangeHigh = 600;
        for (int z = 490; z <= 610; ++z) {
            gDepth.resultLine[PositionIndex(z)] = z >= 510 && z <= 590 ? 130 : 0;
            gDepth.previousLine[PositionIndex(z)] = gDepth.resultLine[PositionIndex(z)];
        }
        gDepth.resultLine[PositionIndex(499)] = 77;  // before the range: the first position smooths it
        gDepth.resultLine[PositionIndex(lone)] = 200;
        gView.displayMode = kModeShaded;
        DrawLine(1);
        EXPECT_EQ(gDepth.resultLine[PositionIndex(499)], 0) << lone;
        for (int z = 510; z <= 590; ++z) EXPECT_EQ(Pixel(100, 1012 - z), Drawn(130)) << lone << ' ' << z;

        // The outline pass marks where the line before differs, here at the lone position only.
        ClearImage();
        gView.displayMode = kModeContour;
        gDepth.resultLine[PositionIndex(lone)] = 130;
        gDepth.previousLine[PositionIndex(lone + 20)] = 200;
        gDepth.lineBeforePrevious[PositionIndex(lone + 20)] = 0;
        DrawLine(1);
        for (int z = 505; z <= 595; ++z) {
            const bool edge = z == 511 || z == 592 || z == lone + 21;
            EXPECT_EQ(Pixel(100, 1014 - z) == kBlack, edge) << lone << ' ' << z;
        }
    }
}

TEST_F(ShadingTest, SectionFaceIsHatchedInBothKindsOfMode)
{
    for (const uint8_t mode : {kModeShaded, kModeContour}) {
        ClearImage();
        gView.displayMode = mode;
        gView.sectionShown = true;
        gView.panX = 100;
        gDepth.rangeLow = 300;
        gDepth.rangeHigh = 700;
        for (int z = 290; z <= 720; ++z) gDepth.resultLine[PositionIndex(z)] = 0;
        for (int z = 400; z <= 600; ++z) {
            gDepth.resultLine[PositionIndex(z)] = kSectionTag;
            gDepth.previousLine[PositionIndex(z)] = kSectionTag;
        }
        DrawLine(1);
        int black = 0, other = 0;
        for (int z = 420; z <= 580; ++z) {
            const uint32_t c = Pixel(100, 1012 - z);
            if (c == kBlack)
                ++black;
            else if (c == (mode == kModeShaded ? Drawn(7) : kWhite))
                ++other;
        }
        // Stripes two pixels wide every sixteen.
        EXPECT_NEAR(black, 161 / 8, 3) << int{mode};
        EXPECT_EQ(black + other, 161) << int{mode};
    }
}

}  // namespace

// Whole frames: what the drawing window shows after a redraw in each layout, checked on pixels that follow
// from the geometry (edges of boxes, the colour seen in a hole, the section face, what Inter removes).
#include "render/frame.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "host/large_pages.h"
#include "render/depth_buffer.h"
#include "render/paired_passes.h"
#include "render/shading.h"
#include "render/surface.h"
#include "tests/reference_support.h"
#include "tests/render_support.h"

// Counts the allocations of the whole test program while a test asks for it.
namespace {
bool countAllocations = false;
long allocationCount = 0;
}  // namespace

void* operator new(size_t size)
{
    if (countAllocations) ++allocationCount;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// GCC sees the malloc behind this operator new only after inlining and takes the free below for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

class FrameTest : public RenderTest {
protected:
    static bool IsWhite(int x, int y) { return Pixel(x, y) == kWhite; }
    // The ramp a shade code's colour belongs to: 1 red, 2 green, 4 blue...; 0 for white, black or grey.
    static int Hue(int x, int y)
    {
        const uint32_t c = Pixel(x, y);
        const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        if (r > 0 && g == 0 && b == 0) return 1;
        if (g > 0 && r == 0 && b == 0) return 2;
        if (b > 0 && r == 0 && g == 0) return 4;
        return 0;
    }
    // The columns of a row that are not white, as [first, last]; first > last when there is none.
    static std::pair<int, int> PaintedColumns(int y)
    {
        int first = kSurfaceWidth, last = -1;
        for (int x = 0; x < kSurfaceWidth; ++x)
            if (!IsWhite(x, y)) {
                first = std::min(first, x);
                last = x;
            }
        return {first, last};
    }
    static std::pair<int, int> PaintedRows(int x)
    {
        int first = kSurfaceHeight, last = -1;
        for (int y = 0; y < kSurfaceHeight; ++y)
            if (!IsWhite(x, y)) {
                first = std::min(first, y);
                last = y;
            }
        return {first, last};
    }
};

// Par(10,20,30) from the front at scale 3 and pan (500, 350): the face x = 10 covers y 0..20 and z 0..30,
// that is view lines 0..60 and rows 260..350. Line L goes to column panX + L - 1 and each line is evaluated
// over the span range of the line before it, so line 0 stays blank: columns 500..559.
TEST_F(FrameTest, BoxFaceFillsItsColumnsAndRowsInEveryColourMode)
{
    for (int item : {2, 3, 4, 5, 6}) {
        Draw({"Par(10,20,30); Fusion;"}, item);
        // Line 60 and the lowest position of a span hold no colour of their own; the outlines are drawn there.
        const bool outlined = item != 2;
        EXPECT_EQ(PaintedColumns(300), std::make_pair(500, outlined ? 559 : 558)) << kDisplayModes[item].caption;
        EXPECT_EQ(PaintedRows(530), std::make_pair(260, outlined ? 350 : 349)) << kDisplayModes[item].caption;
        EXPECT_EQ(Hue(530, 300), 4) << kDisplayModes[item].caption;
    }
}

TEST_F(FrameTest, OutlineModesDrawOnlyTheEdges)
{
    for (int item : {0, 1}) {
        Draw({"Par(10,20,30); Fusion;"}, item);
        EXPECT_TRUE(IsWhite(530, 300)) << kDisplayModes[item].caption;
        const auto [first, last] = PaintedColumns(300);
        EXPECT_EQ(first, 500) << kDisplayModes[item].caption;
        EXPECT_NEAR(last, 559, 1) << kDisplayModes[item].caption;
        EXPECT_EQ(Pixel(first, 300), kBlack);
    }
}

TEST_F(FrameTest, EmptyOrFailedScriptsLeaveTheirPicture)
{
    Draw({"Par(10,20,30); Fusion;"}, kRenduContItem);
    ASSERT_FALSE(IsWhite(530, 300));
    Draw({"Bidule;"}, kRenduContItem);  // a failed run keeps the last picture
    EXPECT_FALSE(IsWhite(530, 300));
    Draw({"Couleur(2);"}, kRenduContItem);  // no shape: a white picture
    for (int y = 0; y < kSurfaceHeight; y += 7)
        for (int x = 0; x < kSurfaceWidth; x += 7) ASSERT_TRUE(IsWhite(x, y)) << x << "," << y;
}

TEST_F(FrameTest, HoleShowsTheFarWallOfTheCuttingShape)
{
    // A cylinder cut by a smaller coaxial one, seen from above: a blind hole shows the cutter's bottom, red;
    // a through hole shows the background.
    gView.latitude = ToRadians(90);
    Draw({"Cyl(20,10); Fusion;", "Cyl(8,20); Tz(5); Coupe;"}, 2);
    EXPECT_EQ(Hue(500, 350), 1);
    EXPECT_EQ(Hue(500 + 3 * 14, 350), 4);  // between the two radii: the blue top
    EXPECT_TRUE(IsWhite(500 + 3 * 25, 350));
    Draw({"Cyl(20,10); Fusion;", "Cyl(8,20); Tz(-5); Coupe;"}, 2);
    EXPECT_TRUE(IsWhite(500, 350));
    EXPECT_EQ(Hue(500 + 3 * 14, 350), 4);
}

TEST_F(FrameTest, CoupeWithoutEarlierShapeOfItsPieceCutsNothing)
{
    gView.latitude = ToRadians(90);
    Draw({"Cyl(8,20); Coupe;", "Cyl(20,10); Fusion;"}, 2);
    EXPECT_EQ(Hue(500, 350), 4);
    Draw({"Cyl(20,10); Fusion;", "Piece(2); Cyl(8,20); Tz(-5); Coupe;"}, 2);
    EXPECT_EQ(Hue(500, 350), 4);  // another piece is not cut
}

TEST_F(FrameTest, InterRemovesEverythingOutsideTheIntersectedShape)
{
    // A box [-20,20]^3 intersected with a sphere of radius 15: nothing of the box outside the sphere.
    Draw({"Par(40,40,40); Tx(-20); Ty(-20); Tz(-20); Fusion;", "Sph(15,15); Inter;"}, 2);
    EXPECT_TRUE(IsWhite(500 + 3 * 18, 350));       // inside the box, outside the sphere
    EXPECT_TRUE(IsWhite(500 + 3 * 12, 350 - 3 * 12));
    EXPECT_NE(Hue(500, 350), 0);                    // inside both
    EXPECT_EQ(Hue(500, 350), 2);                    // seen through the sphere's surface, green
}

TEST_F(FrameTest, SectionViewHatchesTheCutFace)
{
    host.answers.push_back({true, "5"});
    host.lines = {"Par(10,20,30); Fusion;"};
    SelectDisplayItem(2);  // "Rendu"
    DrawCutView();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Plan de coupe de la vue de  entre 0 et 10 : ");
    EXPECT_FALSE(gView.cutView);
    // The cut face at x = 5 is grey with black stripes; nothing else.
    int grey = 0, black = 0;
    for (int y = 262; y < 348; ++y)
        for (int x = 502; x < 556; ++x) {
            const uint32_t c = Pixel(x, y);
            if (c == kBlack) ++black;
            else if (c == Drawn(7)) ++grey;
            else ADD_FAILURE() << "unexpected colour " << std::hex << c << " at " << std::dec << x << "," << y;
        }
    EXPECT_GT(grey, 4 * black);
    EXPECT_GT(black, 0);
    // The stripes run diagonally: a black pixel at (x, y) is followed by black at (x + 1, y - 1).
    int diagonal = 0, stripes = 0;
    for (int y = 270; y < 340; ++y)
        for (int x = 510; x < 550; ++x)
            if (Pixel(x, y) == kBlack) {
                ++stripes;
                diagonal += Pixel(x + 1, y - 1) == kBlack;
            }
    EXPECT_GT(diagonal, stripes * 3 / 4);
}

TEST_F(FrameTest, CancelledOrEmptyDepthAnswersDrawWithoutACut)
{
    SelectDisplayItem(2);
    host.lines = {"Par(10,20,30); Fusion;"};
    for (const PreparedAnswer& answer : {PreparedAnswer{false, ""}, PreparedAnswer{true, ""},
                                         PreparedAnswer{true, "50"}}) {
        host.answers = {answer};
        DrawCutView();
        EXPECT_EQ(Hue(530, 300), 4) << answer.text;
    }
}

TEST_F(FrameTest, CutButtonsFollowThePieceStatement)
{
    Draw({"Piece(2); Par(10,20,30); Fusion;"}, 2);
    Draw({"Par(10,20,30); Fusion;"}, 2);
    EXPECT_FALSE(host.cutButtonsEnabled);  // as the previous run left it
    Draw({"Par(10,20,30); Fusion;"}, 2);
    EXPECT_TRUE(host.cutButtonsEnabled);
    // With a Piece statement no depth is asked.
    host.lines = {"Piece(2); Par(10,20,30); Fusion;"};
    DrawCutView();
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FrameTest, ColourModeAsksAboutTheShapesInFrontWithTheObliqueProjection)
{
    gView.cavalier = true;
    host.lines = {"Par(10,20,30); Fusion;"};
    SelectDisplayItem(6);  // "Couleur Cont"
    host.answers = {{true, "5"}, {true, "Oui"}};
    DrawCutView();
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].text, "Dessin des formes en avant du plan de coupe ?");
    EXPECT_EQ(gView.displayMode, kModeColourContour);
}

TEST_F(FrameTest, ThreeViewsLayTheCubeOutAndPutTheViewBack)
{
    gView.cavalier = true;
    const float scale = gView.scale;
    Draw({"Par(10,10,10); Fusion;"}, 2);
    host.lines = {"Par(10,10,10); Fusion;"};
    DrawThreeViews();
    EXPECT_EQ(gView.scale, scale);
    EXPECT_TRUE(gView.cavalier);
    EXPECT_TRUE(gView.singleView);
    EXPECT_EQ(gView.panX, 500);
    // Scale 38: the front view is 380 pixels square, with gaps of 146.7 across and 10 down.
    EXPECT_STREQ(gView.viewName[2], "Gauche");
    EXPECT_EQ(gView.viewPanY[1], 390);
    EXPECT_EQ(gView.viewPanX[1], 147);
    EXPECT_EQ(PaintedRows(147 + 190).first, 10);
    EXPECT_FALSE(IsWhite(147 + 190, 200));          // view 1
    EXPECT_FALSE(IsWhite(147 + 380 + 147 + 190, 200));  // view 2, to its right
    EXPECT_FALSE(IsWhite(147 + 190, 400 + 200));    // view 3, below
    EXPECT_TRUE(IsWhite(147 + 380 + 147 + 190, 400 + 200));
}

// Where a sphere's facets facing the viewer cover a position that its facets facing away miss (at its rim and
// near its poles), the far end is not what an earlier line left in the slot: every line of the drawn sphere,
// filled again over spoilt far ends, gives the same colours.
TEST_F(FrameTest, SphereLinesDoNotReadWhatEarlierLinesLeft)
{
    gView.latitude = ToRadians(5);
    Draw({"Sph(50,50);Fusion;"}, 2);
    FitToWindow(gView.imageWidth, gView.imageHeight);
    int differing = 0;
    for (int line = gDepth.shapeMinLine[1]; line <= gDepth.shapeMaxLine[1]; ++line) {
        uint8_t colours[kPositionSlots];
        FillSlots(line);
        for (int z = -kPositionLimit; z <= kPositionLimit; ++z) colours[PositionIndex(z)] = EvaluatePosition(z);
        for (auto& slot : gDepth.farDepth) std::fill(std::begin(slot), std::end(slot), 1000000000);
        FillSlots(line);
        for (int z = -kPositionLimit; z <= kPositionLimit; ++z) differing += EvaluatePosition(z) != colours[PositionIndex(z)];
    }
    EXPECT_EQ(differing, 0);
}

// Spheres and cones are closed: no background shows inside their outline, in any view of a grid every 15
// degrees in "Rendu Cont" (the two passes drawn at once) and every 45 degrees in the other colour modes. Inside means at least two pixels from the ends of the painted stretch of
// the pixel's row and of its column: the outline itself may be ragged by a pixel, where the depths of the
// last position decide, as it is for any shape. Before the slivers along the silhouettes and round the poles
// were drawn, a sphere of 48 segments had hundreds of such holes, an 11-pixel streak at its pole among them.
TEST_F(FrameTest, SpheresAndConesShowNoHoleInAnyViewOrColourMode)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "thousands of frames: the other frame tests share the lines out among the threads already";
#endif
    struct Case {
        const char* script;
        float scale;  // 0: fitted to the picture
    };
    const Case cases[] = {
        {"NS:=48; Sph(30,30); Fusion;", 0}, {"NS:=64; Sph(60,60); Fusion;", 3}, {"Sph(20,20); Fusion;", 3},
        {"Cone(30,0,60); Fusion;", 3},      {"NS:=48; Cone(0,40,50); Fusion;", 3},
    };
    constexpr uint16_t kWhitePixel = 0xFFFF;
    int rowFirst[kSurfaceHeight], rowLast[kSurfaceHeight], columnFirst[kSurfaceWidth], columnLast[kSurfaceWidth];
    for (const Case& c : cases)
        for (int item = 2; item < kDisplayModeCount - 1; ++item) {
            const int step = item == kRenduContItem ? 15 : 45;
            for (int longitude = 0; longitude < 360; longitude += step)
                for (int latitude = 0; latitude < 360; latitude += step) {
                    if (latitude > 90 && latitude < 270) continue;
                    SetAngles(ToRadians(float(longitude)), ToRadians(float(latitude)), 0);
                    host.lines = {c.script};
                    SelectDisplayItem(item);
                    gView.scale = c.scale;
                    gView.panX = kStartPanX;
                    gView.panY = kStartPanY;
                    if (c.scale == 0) {
                        Relecture();
                        FitView(gView.imageWidth, gView.imageHeight);
                    }
                    changementvue();
                    std::fill_n(rowFirst, kSurfaceHeight, kSurfaceWidth);
                    std::fill_n(rowLast, kSurfaceHeight, -1);
                    std::fill_n(columnFirst, kSurfaceWidth, kSurfaceHeight);
                    std::fill_n(columnLast, kSurfaceWidth, -1);
                    for (int y = 0; y < kSurfaceHeight; ++y)
                        for (int x = 0; x < kSurfaceWidth; ++x) {
                            if (gSurface.pixels[y][x] == kWhitePixel) continue;
                            rowFirst[y] = std::min(rowFirst[y], x);
                            rowLast[y] = x;
                            columnFirst[x] = std::min(columnFirst[x], y);
                            columnLast[x] = y;
                        }
                    int holes = 0;
                    for (int y = 0; y < kSurfaceHeight; ++y)
                        for (int x = rowFirst[y] + 2; x <= rowLast[y] - 2; ++x)
                            holes += gSurface.pixels[y][x] == kWhitePixel && y >= columnFirst[x] + 2 &&
                                     y <= columnLast[x] - 2;
                    EXPECT_EQ(holes, 0) << c.script << " scale " << c.scale << " item " << item << " view "
                                        << longitude << "," << latitude;
                }
        }
}

// The scene and the paired passes' tables are laid out so that what a run and a frame of a usual part touch
// lies on the first large page of each (one page fault where small pages would be hundreds): after a fresh
// start and a two-pass frame of the plate, no page of either record past its first 2 MiB is in memory.
TEST_F(FrameTest, WhatAFrameTouchesLiesOnTheFirstLargePageOfEachRecord)
{
    const auto residentPast = [](const void* record, size_t size) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const auto* start = static_cast<const uint8_t*>(record) + kLargePageSize;
        const size_t pages = (size - kLargePageSize) / page;
        std::vector<unsigned char> resident(pages);
        EXPECT_EQ(mincore(const_cast<uint8_t*>(start), pages * page, resident.data()), 0);
        return std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
    };
    DrawReference(&host, "plaque_percee.CAD", kRenduContItem, Layout::Single);
    EXPECT_GT(gPaired.pairedViews, 0);
    EXPECT_EQ(residentPast(&gScene, sizeof gScene), 0);
    EXPECT_EQ(residentPast(&gPaired, sizeof gPaired), 0);
}

TEST_F(FrameTest, AFrameAllocatesNothing)
{
    std::vector<std::string> plate = {"Par(200,200,10); Fusion;"};
    for (int i = 0; i < 100; ++i)
        plate.push_back("Cyl(3,20); Tx(" + std::to_string(10 + (i % 10) * 20) + "); Ty(" +
                        std::to_string(10 + (i / 10) * 20) + "); Tz(-5); Coupe;");
    for (int item = 0; item < kDisplayModeCount; ++item) {
        Draw(plate, item);  // the host's own records take their room once
        DrawThreeViews();
        allocationCount = 0;
        countAllocations = true;
        changementvue();
        DrawThreeViews();
        countAllocations = false;
        EXPECT_EQ(allocationCount, 0) << kDisplayModes[item].caption;
    }
}

}  // namespace

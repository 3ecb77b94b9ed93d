// Tests of the wire frame: where the lines of each kind of shape fall on the picture, the pen colour, the
// odd shapes a Face statement can make, the axes glyph at every zoom and pan, and the whole frame.
#include "render/wireframe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/surface.h"
#include "tests/test_support.h"

namespace {
constexpr uint32_t kBlue = 0x00FF0000;
constexpr float kQuarter = 1.5707964f;

using PixelSet = std::set<std::pair<int, int>>;

class WireFrameTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        gView.cavalier = false;
        ClearImage();
    }

    // Runs the script and prepares the view matrix for drawing, as a redraw does.
    void RunScript(const std::string& script, float longitude = 0, float latitude = 0)
    {
        SetAngles(longitude, latitude, 0);
        ASSERT_TRUE(Run({script})) << script;
    }

    static uint32_t At(int x, int y) { return FromRgb565(gSurface.pixels[y][x]); }

    static PixelSet Inked()
    {
        PixelSet inked;
        for (int y = 0; y < kSurfaceHeight; ++y)
            for (int x = 0; x < kSurfaceWidth; ++x)
                if (At(x, y) != kWhite) inked.insert({x, y});
        return inked;
    }

    // Whether some pixel of the colour lies within one pixel of (x, y).
    static bool Near(double x, double y, uint32_t colour)
    {
        const int cx = static_cast<int>(std::lround(x));
        const int cy = static_cast<int>(std::lround(y));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(cx + dx, cy + dy) == colour) return true;
        return false;
    }
};

TEST_F(WireFrameTest, BoxFromTheFrontCoversItsProjection)
{
    // Par(10,20,30) at scale 3 from pan (500, 350): columns 500..560 and rows 260..350.
    RunScript("Par(10,20,30); Fusion;");
    DrawShapeWire(1);
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (const auto& [x, y] : Inked()) {
        ASSERT_EQ(At(x, y), kBlue) << x << "," << y;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    EXPECT_EQ(left, 500);
    EXPECT_EQ(right, 560);
    EXPECT_EQ(top, 260);
    EXPECT_EQ(bottom, 350);
    for (const auto& [x, y] : {std::pair{530, 260}, {530, 350}, {500, 300}, {560, 300}})
        EXPECT_EQ(At(x, y), kBlue) << x << "," << y;
    EXPECT_EQ(At(530, 300), kWhite);
}

TEST_F(WireFrameTest, BoxWithTheObliqueProjectionShowsItsLateralEdges)
{
    // The near top corners (10, y, 30) are 30 pixels deep: 10.6 pixels further left and lower.
    gView.cavalier = true;
    RunScript("Par(10,20,30); Fusion;");
    DrawShapeWire(1);
    for (const auto& [x, y] : {std::pair{489, 271}, {549, 271}, {560, 260}, {500, 260}})
        EXPECT_EQ(At(x, y), kBlue) << "top corner " << x << "," << y;
    // The lateral edge from (489, 271) runs 90 pixels down to the bottom face's corner.
    for (int y = 271; y <= 361; ++y) EXPECT_EQ(At(489, y), kBlue) << y;
    EXPECT_EQ(At(489, 362), kWhite);
}

TEST_F(WireFrameTest, CylinderFromTheSideShowsItsOutlineGenerators)
{
    // Cyl(10,20): the widest diameter of the end face runs along Y, columns 470 and 530.
    RunScript("Cyl(10,20); Fusion;");
    DrawShapeWire(1);
    for (int y = 290; y <= 350; ++y) {
        EXPECT_EQ(At(470, y), kBlue) << y;
        EXPECT_EQ(At(530, y), kBlue) << y;
    }
    EXPECT_EQ(At(500, 320), kWhite);
}

TEST_F(WireFrameTest, CylinderAlongItsAxisShowsOneCircle)
{
    // Seen from above without the oblique projection the end faces coincide and the generators have no
    // length: every pixel lies on the circle of radius 30 around the origin.
    RunScript("Cyl(10,20); Fusion;", 0, kQuarter);
    DrawShapeWire(1);
    const PixelSet inked = Inked();
    EXPECT_GT(inked.size(), 150u);
    for (const auto& [x, y] : inked) {
        const double r = std::hypot(x - 500, y - 350);
        EXPECT_TRUE(r > 28.5 && r < 31.5) << x << "," << y;
    }
}

TEST_F(WireFrameTest, CylinderAlongItsAxisObliqueDrawsGeneratorsAcrossTheRecedingDirection)
{
    // The top face, 60 pixels deep, is drawn 21.2 pixels left and lower than the bottom face. The generators
    // join the ends of the diameter perpendicular to that shift, 30 pixels to either side of the centres.
    gView.cavalier = true;
    RunScript("Cyl(10,20); Fusion;", 0, kQuarter);
    DrawShapeWire(1);
    const double shift = 60 * 0.5 * std::cos(kPiExtended / 4);
    const double side = 30 * std::cos(kPiExtended / 4);
    const double topX = 500 - shift, topY = 350 + shift;
    EXPECT_TRUE(Near(topX - 30, topY, kBlue));
    EXPECT_TRUE(Near(470, 350, kBlue));
    for (const double t : {0.25, 0.5, 0.75})
        for (const double sign : {-1.0, 1.0}) {
            const double x = topX + t * shift + sign * side;
            const double y = topY - t * shift + sign * side;
            EXPECT_TRUE(Near(x, y, kBlue)) << "generator at " << x << "," << y;
        }
}

TEST_F(WireFrameTest, ManualShapeDrawsEveryFacet)
{
    RunScript(
        "Manu; Pt(0,0,0); Pt(0,20,0); Pt(0,20,10); Pt(0,0,10); Face(1,2,3); Face(1,3,4); Face(1); Face(1,2); "
        "Fusion;");
    DrawShapeWire(1);
    // Both triangles, the shared diagonal included.
    for (const auto& [x, y] : {std::pair{530, 350}, {560, 335}, {530, 320}, {500, 335}, {530, 335}})
        EXPECT_EQ(At(x, y), kBlue) << x << "," << y;
    EXPECT_EQ(At(540, 340), kWhite);
}

TEST_F(WireFrameTest, PenColourIsTheShapesOwnColour)
{
    RunScript("Piece(1,2); Couleur(1); Par(10,20,30); Fusion;");
    DrawShapeWire(1);
    EXPECT_EQ(At(530, 260), 0x000000FFu);
    // A shape no combination reached keeps colour 0; it is drawn in black.
    gScene.ShapeColour[1] = 0;
    DrawShapeWire(1);
    EXPECT_EQ(At(530, 260), kBlack);
}

TEST_F(WireFrameTest, EveryKindStaysWithinItsProjectedShape)
{
    const char* scripts[] = {
        "Cyl(10,20); Ry(30); Fusion;",
        "Par(10,20,30); Rz(20); Rx(10); Fusion;",
        "Pt(0,0); Pt(20,0); Pt(20,5); Pt(5,5); Pt(5,20); Pt(0,20); EtiZ(0,10,1); Fusion;",
        "Borgne(6,20); Rx(30); Coupe;",
        "Arbre(10,50,2,45,3,30); Ry(-20); Fusion;",
        "Cone(10,4,20); Rx(60); Fusion;",
        "Sph(20,10); Rz(45); Ry(45); Fusion;",
        "Pt(5,0); Pt(15,0); Pt(15,10); Pt(5,10); RevZ; Fusion;",
        "Pt(0,0); Pt(20,0); Pt(10,20); PyrZ(15,10,10,1); Fusion;",
    };
    for (const bool cavalier : {false, true})
        for (const char* script : scripts) {
            gView.cavalier = cavalier;
            ClearImage();
            RunScript(script, 0.4f, 0.3f);
            // The box of the projected vertices, one pixel wider for the rounding.
            long left = LONG_MAX, right = LONG_MIN, top = LONG_MAX, bottom = LONG_MIN;
            for (int f = gScene.ShapeFirstFacet[1]; f <= gScene.ShapeLastFacet[1]; ++f)
                for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k) {
                    const Point3 v = MatrixTimesPoint(gView.viewMatrix, FacetVertices(f)[k]);
                    left = std::min(left, 500 + RoundHalfEven(v.y) - 1);
                    right = std::max(right, 500 + RoundHalfEven(v.y) + 1);
                    top = std::min(top, 350 - RoundHalfEven(v.z) - 1);
                    bottom = std::max(bottom, 350 - RoundHalfEven(v.z) + 1);
                }
            DrawShapeWire(1);
            const PixelSet inked = Inked();
            EXPECT_GT(inked.size(), 100u) << script;
            for (const auto& [x, y] : inked)
                ASSERT_TRUE(x >= left && x <= right && y >= top && y <= bottom)
                    << script << " cavalier " << cavalier << " at " << x << "," << y;
        }
}

TEST_F(WireFrameTest, ShapesWithFacetsAppendedByFaceDrawSafely)
{
    // Face adds facets to the last shape opened, so a kind's rule can meet end faces it does not expect:
    // facets of one or two vertices, or a last facet too small to step through the bands.
    const char* scripts[] = {
        "Cyl(10,20); Pt(0,0,0); Pt(0,40,0); Pt(0,40,40); Face(1,2,3); Fusion;",
        "Cyl(10,20); Pt(0,0,0); Pt(0,40,0); Face(1,2); Face(1); Fusion;",
        "Par(10,20,30); Pt(0,0,0); Pt(0,40,0); Face(1); Face(2); Fusion;",
        "Cone(10,4,20); Pt(0,0,0); Pt(0,40,0); Pt(0,40,40); Face(1,2,3); Fusion;",
        "Sph(10,10); Pt(0,0,0); Face(1); Fusion;",
        "Manu; Pt(0,0,0); Face(1); Fusion;",
    };
    for (const bool cavalier : {false, true})
        for (const char* script : scripts) {
            gView.cavalier = cavalier;
            RunScript(script);
            DrawShapeWire(1);
        }
    // The triangle appended to the cylinder is drawn: its long side runs from (0, 40, 0) to (0, 40, 40).
    gView.cavalier = false;
    ClearImage();
    RunScript(scripts[0]);
    DrawShapeWire(1);
    EXPECT_EQ(At(620, 290), kBlue);
}

TEST_F(WireFrameTest, AxesGlyphKeepsItsSizeAndFollowsThePan)
{
    // The axes from the front: Z up column 500, Y right along row 350, X seen end-on.
    SetView(0, 0, 0, gView.scale);
    AxesGlyph();
    for (int y = 251; y <= 350; ++y) EXPECT_EQ(At(500, y), kBlack) << y;
    for (int x = 500; x <= 599; ++x) EXPECT_EQ(At(x, 350), kBlack) << x;
    EXPECT_EQ(At(500, 250), kWhite);
    EXPECT_EQ(At(600, 351), kWhite);
    const auto inkIn = [this](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (At(x, y) != kWhite) return true;
        return false;
    };
    EXPECT_TRUE(inkIn(610, 351, 616, 359)) << "letter Y";
    EXPECT_TRUE(inkIn(510, 250, 516, 259)) << "letter Z";

    // With the oblique projection the X axis and its arrow show; zoom and pan only move the glyph.
    gView.cavalier = true;
    ClearImage();
    SetView(0, 0, 0, gView.scale);
    AxesGlyph();
    const PixelSet before = Inked();
    EXPECT_TRUE(Near(500 - 35.36, 350 + 35.36, kBlack)) << "X axis end";
    EXPECT_TRUE(Near(500 - 70.71, 350 + 70.71, kBlack)) << "arrow tip";

    gView.scale = 17;
    gView.panX = 620;
    gView.panY = 300;
    ClearImage();
    SetView(0, 0, 0, gView.scale);
    AxesGlyph();
    PixelSet shifted;
    for (const auto& [x, y] : before) shifted.insert({x + 120, y - 50});
    EXPECT_EQ(Inked(), shifted);
}

TEST_F(WireFrameTest, WireFrameDrawsAfterASuccessfulRunOnly)
{
    PutPixel(5, 5, kRed);
    host.lines = {"Par(10,0,30); Fusion;"};
    Relecture();
    ASSERT_FALSE(gRun.scriptOk);
    WireFrame();
    EXPECT_EQ(Inked(), (PixelSet{{5, 5}}));

    // The glyph is drawn whatever the "Repère" box says.
    gView.showAxes = false;
    RunScript("Par(10,20,30); Fusion;");
    WireFrame();
    EXPECT_EQ(At(5, 5), kWhite);
    EXPECT_EQ(At(530, 260), kBlue);
    EXPECT_EQ(At(500, 300), kBlack);
}

TEST_F(WireFrameTest, ThreeHundredShapesAreAllDrawn)
{
    // A 20 x 15 grid of small boxes, each with the middle of its top edge at column 23 + 54i, row 774 - 36j.
    std::vector<std::string> lines;
    for (int j = 0; j < 15; ++j)
        for (int i = 0; i < 20; ++i)
            lines.push_back("Par(1,2,2); Ty(" + std::to_string(18 * i) + "); Tz(" + std::to_string(12 * j) +
                            "); Fusion;");
    gView.panX = 20;
    gView.panY = 780;
    ASSERT_TRUE(Run(lines));
    ASSERT_EQ(gScene.ShapeCount, 300);
    WireFrame();
    for (int j = 0; j < 15; ++j)
        for (int i = 0; i < 20; ++i) EXPECT_EQ(At(23 + 54 * i, 774 - 36 * j), kBlue) << i << "," << j;
}
}  // namespace

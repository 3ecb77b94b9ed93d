// Tests of the ViewState: the start-up view, the view matrix of the standard views and of the oblique
// projection, the projection of the scene in place, the saved view, and the fitting to a window.
#include "render/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/test_support.h"

namespace {
// The fixture switches the oblique projection off, so the view matrix is only a rotation and a
// scale unless a test turns the shear on itself.
class ViewTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // ResetViewState turns the oblique projection on, and the expected points below assume no
        // shear.
        gView.cavalier = false;
    }

    // The matrix is built from float sines and cosines, so components are compared within 1e-4
    // rather than exactly. The "what" text names the failing case.
    static void ExpectNear(const Point3& actual, const Point3& expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
    }
};

TEST_F(ViewTest, StartUpStateIsTheMainWindowsOne)
{
    // The untouched view checked here, scale 3 with pan (500, 350), is what the save, restore and
    // fit tests below expect when nothing has moved it.
    ResetViewState();
    EXPECT_EQ(gView.longitude, 0);
    EXPECT_EQ(gView.scale, 3.0f);
    EXPECT_EQ(gView.panX, 500);
    EXPECT_EQ(gView.panY, 350);
    EXPECT_TRUE(gView.cavalier);
    EXPECT_EQ(gView.cavalierK, 0.5f);
    // π/4 is worked out in long double and narrowed to float once, so exact equality holds only
    // for that same conversion.
    EXPECT_EQ(gView.cavalierAlpha, static_cast<float>(kPiExtended / 4));
    EXPECT_EQ(gView.displayMode, 2);
    EXPECT_FALSE(gView.solidMode);
    EXPECT_TRUE(gView.showAxes);
    EXPECT_TRUE(gView.singleView);
    EXPECT_FALSE(gView.cutView);
    EXPECT_EQ(gView.viewTurn[2], 90);
    EXPECT_EQ(gView.viewTurn[3], 90);
    EXPECT_EQ(gView.lightDir.x, 39);
    EXPECT_EQ(gView.lightDir.y, 260);
    EXPECT_EQ(gView.lightDir.z, 108);
    EXPECT_EQ(gView.historyPiece, 0);
    EXPECT_EQ(gView.imageWidth, 1200);
    EXPECT_EQ(gView.imageHeight, 800);
}

TEST_F(ViewTest, StandardViewsLookFromTheirSide)
{
    // v = (depth towards the viewer, right, up) of a model point, at scale 2.
    const struct {
        StandardView view;
        Point3 point;
        Point3 expected;
        const char* what;
    } cases[] = {
        {StandardView::Face, {0, 10, 5}, {0, 20, 10}, "Face: +Y right, +Z up"},
        {StandardView::Face, {1, 0, 0}, {2, 0, 0}, "Face: viewer on +X"},
        {StandardView::Droite, {-1, 0, 0}, {0, 2, 0}, "Droite: -X right"},
        {StandardView::Droite, {0, 1, 0}, {2, 0, 0}, "Droite: viewer on +Y"},
        {StandardView::Gauche, {0, -1, 0}, {2, 0, 0}, "Gauche: viewer on -Y"},
        {StandardView::Gauche, {1, 0, 0}, {0, 2, 0}, "Gauche: +X right"},
        {StandardView::Dessus, {-1, 0, 0}, {0, 0, 2}, "Dessus: -X up"},
        {StandardView::Dessus, {0, 0, 1}, {2, 0, 0}, "Dessus: viewer above"},
        {StandardView::Dessous, {0, 0, -1}, {2, 0, 0}, "Dessous: viewer below"},
        {StandardView::Dessous, {1, 0, 0}, {0, 0, 2}, "Dessous: +X up"},
        {StandardView::Derriere, {-1, 0, 0}, {2, 0, 0}, "Derriere: viewer on -X"},
        {StandardView::Derriere, {0, 1, 0}, {0, -2, 0}, "Derriere: +Y left"},
    };
    for (const auto& c : cases) {
        const ViewAngles angles = StandardViewAngles(c.view);
        // Scale 2 doubles every displacement, so Face maps (0, 10, 5) to (0, 20, 10) and a unit
        // depth to 2.
        SetView(angles.longitude, angles.latitude, angles.roll, 2);
        ExpectNear(MatrixTimesPoint(gView.viewMatrix, c.point), c.expected, c.what);
    }
    // These are the float-rounded quarter, half and three-quarter turns, compared exactly.
    EXPECT_EQ(StandardViewAngles(StandardView::Dessus).latitude, 1.5707964f);
    EXPECT_EQ(StandardViewAngles(StandardView::Derriere).longitude, 3.1415927f);
    EXPECT_EQ(StandardViewAngles(StandardView::Gauche).longitude, 4.712389f);
}

TEST_F(ViewTest, AnglesComposeLongitudeThenLatitudeThenRoll)
{
    const float quarter = 1.5707964f;
    const struct {
        float longitude, latitude, roll;
        Point3 point;
        Point3 expected;
        const char* what;
    } cases[] = {
        // Turned to show +Y, then tilted to look from above: +Y, the former depth, now points down.
        {quarter, quarter, 0, {0, 1, 0}, {0, 0, -1}, "longitude before latitude"},
        {0, 0, quarter, {0, 0, 1}, {0, 1, 0}, "roll turns +Z to the right"},
        {0, quarter, quarter, {-1, 0, 0}, {0, 1, 0}, "roll after latitude"},
    };
    for (const auto& c : cases) {
        // Scale 1 keeps the results pure rotations, so each expected point is a unit vector.
        SetView(c.longitude, c.latitude, c.roll, 1);
        ExpectNear(MatrixTimesPoint(gView.viewMatrix, c.point), c.expected, c.what);
    }
}

TEST_F(ViewTest, SetAnglesStoresTheThreeAngles)
{
    // The angles are stored as given: -2 is not wrapped to a positive angle and 7.5 is not reduced
    // below 2π.
    SetAngles(1, -2, 7.5f);
    EXPECT_EQ(gView.longitude, 1);
    EXPECT_EQ(gView.latitude, -2);
    EXPECT_EQ(gView.roll, 7.5f);
}

// A point 10 deep with K 0.5 and alpha 45 degrees shifts by 10*0.5*cos 45° ≈ 3.5355, both left and
// down. Its depth x is unchanged.
TEST_F(ViewTest, CavalierDrawsNearerPointsLeftAndLower)
{
    SetView(0, 0, 0, 1);
    const Point3 flat = MatrixTimesPoint(gView.viewMatrix, {10, 0, 0});
    gView.cavalier = true;
    SetView(0, 0, 0, 1);
    const Point3 oblique = MatrixTimesPoint(gView.viewMatrix, {10, 0, 0});
    EXPECT_EQ(oblique.x, flat.x);
    EXPECT_NEAR(oblique.y - flat.y, -3.5355, 1e-3);
    EXPECT_NEAR(oblique.z - flat.z, -3.5355, 1e-3);

    // The shear follows K and alpha, and leaves the depth alone.
    gView.cavalierK = 1;
    gView.cavalierAlpha = ToRadians(90);
    SetView(0, 0, 0, 2);
    // At scale 2 the depth becomes 20. Alpha 90 gives no sideways shift, so y is just 3*2 = 6, and
    // the downward shift is 20*1*sin 90° = 20.
    ExpectNear(MatrixTimesPoint(gView.viewMatrix, {10, 3, 0}), {20, 6, -20}, "K 1, alpha 90");
}

TEST_F(ViewTest, TransformSceneMovesOnlyTheCountedFacets)
{
    ASSERT_TRUE(Run({"Par(10,20,30); Tx(-4); Fusion;"}));
    const int count = gScene.FacetCount;
    ASSERT_EQ(count, 6);
    // The vector is indexed from 1 so that facet numbers serve directly as indices. Slot 0 stays
    // empty.
    std::vector<std::vector<Point3>> before(count + 1);
    for (int f = 1; f <= count; ++f)
        before[f].assign(FacetVertices(f), FacetVertices(f) + gScene.FacetTable[f].VertexCount);
    // The end-of-run cutting box lies beyond FacetCount.
    const Point3 boxVertex = FacetVertices(count + 1)[0];

    // Arbitrary non-zero angles and a non-unit scale make any facet missed by TransformScene show
    // up as a mismatch.
    SetView(0.3f, 0.2f, 0.1f, 2.5f);
    TransformScene();
    for (int f = 1; f <= count; ++f)
        for (size_t k = 0; k < before[f].size(); ++k) {
            const Point3 expected = MatrixTimesPoint(gView.viewMatrix, before[f][k]);
            const Point3 actual = FacetVertices(f)[k];
            // The comparison is exact, so TransformScene must produce bit-identical results to
            // MatrixTimesPoint on the same matrix.
            EXPECT_EQ(actual.x, expected.x);
            EXPECT_EQ(actual.y, expected.y);
            EXPECT_EQ(actual.z, expected.z);
        }
    // Facet 0 is left as it was, with its first vertex still at x 100 and y 0. The facet just past
    // FacetCount keeps its vertex too.
    EXPECT_EQ(FacetVertices(0)[0].x, 100);
    EXPECT_EQ(FacetVertices(0)[0].y, 0);
    EXPECT_EQ(FacetVertices(count + 1)[0].x, boxVertex.x);
    EXPECT_EQ(FacetVertices(count + 1)[0].y, boxVertex.y);
    EXPECT_EQ(FacetVertices(count + 1)[0].z, boxVertex.z);
}

TEST_F(ViewTest, RestoreViewPutsBackScalePanAndCavalier)
{
    gView.cavalier = true;
    const SavedView saved = SaveView();
    gView.scale = 38;
    gView.panX = -7;
    gView.panY = 12;
    gView.cavalier = false;
    gView.longitude = 2;
    // The saved view holds scale, pan and the oblique flag only, so the longitude set after saving
    // survives the restore.
    RestoreView(saved);
    EXPECT_EQ(gView.scale, 3.0f);
    EXPECT_EQ(gView.panX, 500);
    EXPECT_EQ(gView.panY, 350);
    EXPECT_TRUE(gView.cavalier);
    EXPECT_EQ(gView.longitude, 2);
}

TEST_F(ViewTest, SceneExtentMeasuresFusionShapesAtScaleOne)
{
    // SceneExtent reads host.lines itself, without a prior Run. Only the Fusion box counts: its y
    // spans -30..70 and its z spans 4..54. The Coupe box far below is ignored.
    host.lines = {"Par(10,100,50); Ty(-30); Tz(4); Fusion;", "Par(5,500,500); Tz(-900); Coupe;"};
    gView.scale = 7;
    const SceneExtentBox box = SceneExtent();
    EXPECT_EQ(box.minU, -30);
    EXPECT_EQ(box.maxU, 70);
    EXPECT_EQ(box.minW, 4);
    EXPECT_EQ(box.maxW, 54);
    // The extent is measured with a unit-scale matrix, which is left in viewMatrix, while
    // gView.scale keeps its 7.
    EXPECT_EQ(gView.viewMatrix.m[1][1], 1);
    EXPECT_EQ(gView.scale, 7);

    // Turned to "Droite", u measures -X.
    SetAngles(1.5707964f, 0, 0);
    const SceneExtentBox turned = SceneExtent();
    EXPECT_EQ(turned.minU, -10);
    EXPECT_EQ(turned.maxU, 0);

    host.lines = {"Par(5,5,5); Coupe;"};
    // With no Fusion shape, the bounds keep their starting values ±300000, with each min above its
    // max.
    const SceneExtentBox empty = SceneExtent();
    EXPECT_EQ(empty.minU, 300000);
    EXPECT_EQ(empty.maxU, -300000);
    EXPECT_EQ(empty.minW, 300000);
    EXPECT_EQ(empty.maxW, -300000);
}

TEST_F(ViewTest, FitToWindowFillsTheAreaWithMargins)
{
    const struct {
        const char* script;
        int width, height;
        float scale;
        int panX, panY;
    } cases[] = {
        // Extent 100 x 50: the width limits. panX = (1200 - 1143) div 2 + 15, panY = 571 + (800 - 571) div 2.
        {"Par(10,100,50); Fusion;", 1200, 800, static_cast<float>(1200 / 105.0L), 43, 685},
        // Extent 20 x 100 from (-50, 30): the height limits, and the origin sits right of the picture.
        {"Par(10,20,100); Ty(-50); Tz(30); Fusion;", 1200, 800, static_cast<float>(800 / 105.0L), 920, 1009},
        // Odd leftovers are halved towards zero: (300 - 286) div 2 = 7, (101 - 95) div 2 = 3.
        {"Par(1,30,10); Fusion;", 300, 101, static_cast<float>(300 / 31.5L), 22, 98},
    };
    // The expected scale is the limiting window side over 1.05 times the extent, for example
    // 1200/(100*1.05) for the first case. In the second case 800/105 is smaller than 1200/21, so
    // the height limits.
    for (const auto& c : cases) {
        ASSERT_TRUE(Run({c.script})) << c.script;
        FitToWindow(c.width, c.height);
        EXPECT_EQ(gView.scale, c.scale) << c.script;
        EXPECT_EQ(gView.panX, c.panX) << c.script;
        EXPECT_EQ(gView.panY, c.panY) << c.script;
    }
}

TEST_F(ViewTest, FitToWindowLeavesTheViewWhenNothingCanBeFitted)
{
    const struct {
        std::vector<std::string> script;
        int width, height;
        const char* what;
    } cases[] = {
        {{"Manu; Pt(0,5,0); Pt(10,5,0); Pt(10,5,10); Face(1,2,3); Fusion;"}, 1200, 800, "a facet seen edge-on"},
        {{"Manu; Pt(0,0,0); Pt(0,10,0); Pt(5,10,0); Face(1,2,3); Fusion;"}, 1200, 800, "flat from the front"},
        {{"Par(10,10,10); Coupe;"}, 1200, 800, "no Fusion shape"},
        {{""}, 1200, 800, "an empty script"},
        {{"Par(10,10,10); Fusion;"}, 0, 800, "no width"},
        {{"Par(10,10,10); Fusion;"}, 1200, -40, "a negative height"},
    };
    for (const auto& c : cases) {
        // Each case starts from the reset view so that a case which did move it cannot hide the
        // next one. The shear goes off again because the reset turns it on.
        ResetViewState();
        gView.cavalier = false;
        ASSERT_TRUE(Run(c.script)) << c.what;
        FitToWindow(c.width, c.height);
        EXPECT_EQ(gView.scale, 3.0f) << c.what;
        EXPECT_EQ(gView.panX, 500) << c.what;
        EXPECT_EQ(gView.panY, 350) << c.what;
    }
}

TEST_F(ViewTest, FitToWindowAfterAFailedRunDoesNothingEvenIfTheTextIsNowGood)
{
    // The run fails on the zero side, and FitToWindow then leaves the view alone even though
    // host.lines now holds a valid box.
    EXPECT_FALSE(Run({"Par(10,0,50); Fusion;"}));
    host.lines = {"Par(10,100,50); Fusion;"};
    FitToWindow(1200, 800);
    EXPECT_EQ(gView.scale, 3.0f);
    EXPECT_EQ(gView.panX, 500);
    EXPECT_EQ(gView.panY, 350);
}

TEST_F(ViewTest, FitToWindowSurvivesHugeExtents)
{
    // Vertices far beyond the int range are clamped when rounded.
    ASSERT_TRUE(Run({"Par(10,10^30,10^30); Ty(-10^30); Fusion;"}));
    // The resulting scale stays positive but tiny, and the pan still lands inside the 1200-wide
    // window.
    FitToWindow(1200, 800);
    EXPECT_GT(gView.scale, 0);
    EXPECT_LT(gView.scale, 1e-6f);
    EXPECT_GT(gView.panX, 0);
    EXPECT_LT(gView.panX, 1200);
}
}  // namespace

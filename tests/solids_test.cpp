// Tests of the standard solids (Cyl, Cone, Par, Sph, Arbre, Borgne and the box builder): facet counts and
// order, tags, extents, the argument checks, and that every facet of every solid faces outwards.
#include "model/solids.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "model/profile.h"
#include "tests/solid_check.h"
#include "tests/test_support.h"

namespace {
// Uses Closure::NotChecked for every solid, since revolutions close their seam and discs only up
// to float rounding. The shape number and the label are added to any failure message.
void ExpectConvexAndOutward(int shape, const std::string& label)
{
    EXPECT_EQ(ConvexSolidFault(shape, Closure::NotChecked), "") << label << ", shape " << shape;
}

// Measures distance from the Z axis in double, so the float coordinates are widened before
// squaring.
double Radius(const Point3& p) { return std::hypot(double(p.x), double(p.y)); }

// The smallest and largest distance from the Z axis over a facet's vertices.
void RadiusRange(int f, double* low, double* high)
{
    *low = 1e30;
    *high = -1e30;
    // A facet with no vertices would leave the range at 1e30 and -1e30, so callers only use it on
    // real facets.
    for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k) {
        *low = std::min(*low, Radius(FacetVertices(f)[k]));
        *high = std::max(*high, Radius(FacetVertices(f)[k]));
    }
}

// Requires exact float equality, with no tolerance, so a builder must put the plane's coordinate
// on every vertex exactly. Any axis letter other than 'x' or 'y' selects z.
bool AllOnPlane(int f, char axis, float value)
{
    for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k) {
        const Point3& p = FacetVertices(f)[k];
        if ((axis == 'x' ? p.x : axis == 'y' ? p.y : p.z) != value) return false;
    }
    return true;
}
}  // namespace

// Each script must leave exactly one shape, checked as shape 1. The test therefore expects each
// Run to start from an empty scene. The mirrored cases check that a builder placed after a
// symmetry still yields outward facets.
TEST_F(CoreTest, EveryStandardSolidIsConvexAndFacesOutwards)
{
    const char* scripts[] = {
        "Cyl(5,10);Fusion;",
        "Par(10,20,30);Fusion;",
        "Cone(5,0,10);Fusion;",
        "Cone(0,3,10);Fusion;",
        "Cone(2,7,4);Fusion;",
        "Sph(10,5);Fusion;",
        "NS:=8;Sph(3,9);Fusion;",
        "Arbre(10,50,1,45,0,0);Fusion;",
        "Arbre(10,50,0,0,3,30);Fusion;",
        "Arbre(10,50,2,60,3,30);Fusion;",
        "Borgne(6,20);Coupe;",
        // Placed solids must still face outwards; a mirror reverses each facet's vertex order.
        "Par(10,20,30);SymXY;Fusion;",
        "Cyl(5,10);SymYZ;Fusion;",
        "Sph(10,5);Tx(3);SymZX;Fusion;",
        "Borgne(6,20);Euler(30,45,60);SymXY;Coupe;",
    };
    for (const char* script : scripts) {
        ASSERT_TRUE(Run({script})) << script;
        ASSERT_EQ(gScene.ShapeCount, 1) << script;
        ExpectConvexAndOutward(1, script);
    }
}

// With the default 32 segments, facets 1 to 32 are the wall quads, all at radius 5 and sharing one
// positive tag. Facet 33 is the top disc of 32 vertices at z 10 and facet 34 the bottom disc at z
// 0. The two discs have distinct negative tags.
TEST_F(CoreTest, CylIsThirtyTwoSmoothWallsWithTwoCaps)
{
    ASSERT_TRUE(Run({"Cyl(5,10);Fusion;"}));
    ASSERT_EQ(gScene.ShapeCount, 1);
    EXPECT_EQ(gScene.ShapeKind[1], kKindCylinder);
    EXPECT_EQ(gScene.ShapeFirstFacet[1], 1);
    ASSERT_EQ(gScene.ShapeLastFacet[1], 34);
    const int wallTag = gScene.FacetTable[1].Tag;
    EXPECT_GT(wallTag, 0);
    for (int f = 1; f <= 32; ++f) {
        EXPECT_EQ(gScene.FacetTable[f].VertexCount, 4);
        EXPECT_EQ(gScene.FacetTable[f].Tag, wallTag);
        double low, high;
        RadiusRange(f, &low, &high);
        EXPECT_NEAR(low, 5, 1e-5);
        EXPECT_NEAR(high, 5, 1e-5);
    }
    EXPECT_EQ(gScene.FacetTable[33].VertexCount, 32);
    EXPECT_TRUE(AllOnPlane(33, 'z', 10));
    EXPECT_TRUE(AllOnPlane(34, 'z', 0));
    EXPECT_LT(gScene.FacetTable[33].Tag, 0);
    EXPECT_LT(gScene.FacetTable[34].Tag, 0);
    EXPECT_NE(gScene.FacetTable[33].Tag, gScene.FacetTable[34].Tag);
    // The x extent comes out exactly ±5, so vertices must fall at angle 0 and at angle pi, which
    // is segment 16 of 32.
    EXPECT_FLOAT_EQ(MaxCoordinate(1, 'x'), 5);
    EXPECT_FLOAT_EQ(MinCoordinate(1, 'x'), -5);
}

// Facets come in the order x = 10, y = 20, x = 0, y = 0, z = 30, z = 0. Each facet has a negative
// tag of its own, six in all.
TEST_F(CoreTest, ParIsSixFacesOfTheirOwnInTheStatedOrder)
{
    ASSERT_TRUE(Run({"Par(10,20,30);Fusion;"}));
    ASSERT_EQ(gScene.ShapeCount, 1);
    EXPECT_EQ(gScene.ShapeKind[1], kKindBox);
    ASSERT_EQ(gScene.ShapeLastFacet[1], 6);
    const struct {
        char axis;
        float value;
    } planes[] = {{'x', 10}, {'y', 20}, {'x', 0}, {'y', 0}, {'z', 30}, {'z', 0}};
    std::set<int> tags;
    for (int f = 1; f <= 6; ++f) {
        EXPECT_TRUE(AllOnPlane(f, planes[f - 1].axis, planes[f - 1].value)) << "facet " << f;
        EXPECT_LT(gScene.FacetTable[f].Tag, 0);
        tags.insert(gScene.FacetTable[f].Tag);
    }
    EXPECT_EQ(tags.size(), 6u);
    EXPECT_EQ(MinCoordinate(1, 'x'), 0);
    EXPECT_EQ(MaxCoordinate(1, 'x'), 10);
    EXPECT_EQ(MaxCoordinate(1, 'y'), 20);
    EXPECT_EQ(MaxCoordinate(1, 'z'), 30);
}

// Calls the builder directly, so scriptOk must be set and a shape opened first. With own faces
// false, the four side facets share one positive tag, and only the top and bottom keep negative
// tags. Facet 1 lies at x 1100, facet 3 at x 0 and facet 5 at z 2500.
TEST_F(CoreTest, BuildBoxWithoutOwnFacesSharesOneWallTag)
{
    gRun.scriptOk = true;
    ASSERT_TRUE(OpenShape(kKindBox));
    BuildBox(1100, 2500, 2500, false);
    ASSERT_EQ(gScene.FacetCount, 6);
    for (int f = 2; f <= 4; ++f) EXPECT_EQ(gScene.FacetTable[f].Tag, gScene.FacetTable[1].Tag);
    EXPECT_GT(gScene.FacetTable[1].Tag, 0);
    EXPECT_TRUE(AllOnPlane(1, 'x', 1100));
    EXPECT_TRUE(AllOnPlane(3, 'x', 0));
    EXPECT_TRUE(AllOnPlane(5, 'z', 2500));
    EXPECT_LT(gScene.FacetTable[5].Tag, 0);
    EXPECT_LT(gScene.FacetTable[6].Tag, 0);
}

// The tip at z 10 is a disc of radius 0.05 rather than a point, so the facet keeps a nonzero area
// and passes the solid check's flat-facet test.
TEST_F(CoreTest, ConeIsOneBandBetweenItsRadiiWithAPointedTipAsASmallDisc)
{
    ASSERT_TRUE(Run({"Cone(5,0,10);Fusion;"}));
    ASSERT_EQ(gScene.ShapeCount, 1);
    EXPECT_EQ(gScene.ShapeKind[1], kKindCone);
    ASSERT_EQ(gScene.ShapeLastFacet[1], 34);
    double low, high;
    RadiusRange(33, &low, &high);  // bottom disc
    EXPECT_NEAR(low, 5, 1e-5);
    EXPECT_TRUE(AllOnPlane(33, 'z', 0));
    RadiusRange(34, &low, &high);  // tip
    EXPECT_NEAR(low, 0.05, 1e-6);
    EXPECT_NEAR(high, 0.05, 1e-6);
    EXPECT_TRUE(AllOnPlane(34, 'z', 10));
    for (int f = 1; f <= 32; ++f) EXPECT_EQ(gScene.FacetTable[f].Tag, gScene.FacetTable[1].Tag);
}

// NS:=8 sets the segment count, giving 8 bands of 8 quads, that is 64 facets sharing one tag. Two
// pole discs of 8 vertices and radius 0.05 close the shape. The semi-axes are 10 in x and 5 in z.
TEST_F(CoreTest, SphWithEightSegmentsIsEightBandsOfEightClosedByPoleDiscs)
{
    ASSERT_TRUE(Run({"NS:=8;Sph(10,5);Fusion;"}));
    ASSERT_EQ(gScene.ShapeCount, 1);
    EXPECT_EQ(gScene.ShapeKind[1], kKindEllipsoid);
    ASSERT_EQ(gScene.ShapeLastFacet[1], 66);
    for (int f = 1; f <= 64; ++f) {
        EXPECT_EQ(gScene.FacetTable[f].VertexCount, 4);
        EXPECT_EQ(gScene.FacetTable[f].Tag, gScene.FacetTable[1].Tag);  // one smooth surface
    }
    EXPECT_GT(gScene.FacetTable[1].Tag, 0);
    for (int f = 65; f <= 66; ++f) {
        EXPECT_EQ(gScene.FacetTable[f].VertexCount, 8);
        EXPECT_LT(gScene.FacetTable[f].Tag, 0);
        double low, high;
        RadiusRange(f, &low, &high);
        EXPECT_NEAR(high, 0.05, 1e-6);
    }
    EXPECT_NEAR(MaxCoordinate(1, 'x'), 10, 1e-5);
    EXPECT_NEAR(MinCoordinate(1, 'x'), -10, 1e-5);
    EXPECT_NEAR(MaxCoordinate(1, 'z'), 5, 1e-5);
    EXPECT_NEAR(MinCoordinate(1, 'z'), -5, 1e-5);
}

// Each chamfer adds one band of 32 facets to the straight band, and two end discs follow. The end
// radius is the full radius less depth times tan(angle). For example, 1 at 45° gives 10 − 1 = 9,
// and 2 at 30° gives 10 − 2·0.57735 ≈ 8.845.
TEST_F(CoreTest, ArbreChamfersShrinkTheEndsAndEachBandIsASurfaceOfItsOwn)
{
    const struct {
        const char* script;
        int bands;
        double bottomRadius, topRadius;
    } cases[] = {
        {"Arbre(10,50,1,45,0,0);Fusion;", 2, 9, 10},
        {"Arbre(10,50,0,0,2,30);Fusion;", 2, 10, 10 - 2 * std::tan(std::numbers::pi / 6)},
        {"Arbre(10,50,1,45,2,30);Fusion;", 3, 9, 10 - 2 * std::tan(std::numbers::pi / 6)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Run({c.script})) << c.script;
        ASSERT_EQ(gScene.ShapeCount, 1);
        EXPECT_EQ(gScene.ShapeKind[1], kKindShaft);
        const int bandFacets = 32 * c.bands;
        ASSERT_EQ(gScene.ShapeLastFacet[1], bandFacets + 2) << c.script;
        std::set<int> bandTags;
        // Samples the first facet of each band by stepping 32, so each band must carry a tag of
        // its own.
        for (int f = 1; f <= bandFacets; f += 32) bandTags.insert(gScene.FacetTable[f].Tag);
        EXPECT_EQ(bandTags.size(), size_t(c.bands)) << c.script;
        double low, high;
        RadiusRange(bandFacets + 1, &low, &high);
        EXPECT_NEAR(low, c.bottomRadius, 1e-5) << c.script;
        EXPECT_TRUE(AllOnPlane(bandFacets + 1, 'z', 0));
        RadiusRange(bandFacets + 2, &low, &high);
        EXPECT_NEAR(low, c.topRadius, 1e-5) << c.script;
        EXPECT_TRUE(AllOnPlane(bandFacets + 2, 'z', 50));
    }
    // The bottom chamfer climbs one unit from radius 9 to the full radius.
    ASSERT_TRUE(Run({"Arbre(10,50,1,45,0,0);Fusion;"}));
    // The first wall facet's second vertex sits at z 1, the top of a chamfer of depth 1.
    EXPECT_FLOAT_EQ(FacetVertices(1)[1].z, 1);
}

// Calls the statements without Run, so the segment count is set by hand. No Fusion or Coupe
// statement follows, so each solid must record its own operation.
TEST_F(CoreTest, ArbreAndBorgneSetTheirOwnCombination)
{
    gRun.scriptOk = true;
    SetSegmentCount(32);
    ArbreStatement(10, 50, 1, 45, 0, 0);
    BorgneStatement(6, 20);
    ASSERT_TRUE(gRun.scriptOk);
    ASSERT_EQ(gScene.ShapeCount, 2);
    EXPECT_EQ(gScene.ShapeOps[1], kOpFusion);
    EXPECT_EQ(gScene.ShapeOps[2], kOpCoupe);
}

// The 66 facets are two bands of 32 and two discs. The depth 20 is the cylinder, and the cone adds
// 3 more, giving the maximum z of 23 and a tip of radius 0.05.
TEST_F(CoreTest, BorgneIsACylinderEndingInAShortCone)
{
    ASSERT_TRUE(Run({"Borgne(6,20);Coupe;"}));
    ASSERT_EQ(gScene.ShapeCount, 1);
    EXPECT_EQ(gScene.ShapeKind[1], kKindBlindHole);
    ASSERT_EQ(gScene.ShapeLastFacet[1], 66);
    EXPECT_FLOAT_EQ(MaxCoordinate(1, 'z'), 23);
    EXPECT_FLOAT_EQ(MinCoordinate(1, 'z'), 0);
    double low, high;
    RadiusRange(66, &low, &high);
    EXPECT_NEAR(high, 0.05, 1e-6);
    // Facet 1 starts the cylinder band and facet 33 the cone band, and their tags must differ.
    EXPECT_NE(gScene.FacetTable[1].Tag, gScene.FacetTable[33].Tag);  // the cylinder's edge is drawn
}

// Clearing the messages before each case makes Errors hold only that case's error, which must be
// the single expected one. The Arbre cases follow the rule depth times tan(angle): for example, 5
// at 80° would narrow radius 10 by about 28.
TEST_F(CoreTest, StandardSolidChecksRefuseBadArgumentsAtTheRightMoment)
{
    // shapes: how many shapes the failing statement left (Par and Arbre open theirs before the check).
    const struct {
        const char* script;
        const char* message;
        int shapes;
    } cases[] = {
        {"Cyl(0,10);", "Rayon et Hauteur >0", 0},
        {"Cyl(5,-1);", "Rayon et Hauteur >0", 0},
        {"Borgne(6,0);", "Rayon et Hauteur >0", 0},
        {"Borgne(-6,20);", "Rayon et Hauteur >0", 0},
        {"Cone(0,0,10);", "Paramètres invalides", 0},
        {"Cone(5,10);", "Paramètres invalides", 0},
        {"Cone(5,0,10,1);", "Paramètres invalides", 0},
        {"Cone(5,0,0);", "Paramètres invalides", 0},
        {"Par(0,20,30);", "Dimensions strictement positives", 1},
        {"Par(10,20,-30);", "Dimensions strictement positives", 1},
        {"Arbre(10,50,0,0,0,0);", "Paramètres invalides", 1},
        {"Arbre(10,50,5,80,0,0);", "Paramètres invalides", 1},
        {"Arbre(10,50,0,0,5,80);", "Paramètres invalides", 1},
        {"Arbre(0,50,1,45,0,0);", "Paramètres invalides", 1},
        {"Arbre(10,0,1,45,0,0);", "Paramètres invalides", 1},
        {"Arbre(10,50,10,45,0,0);", "Paramètres invalides", 1},
        {"Arbre(10,50,0,0,10,45);", "Paramètres invalides", 1},
        {"Arbre(10,50,1,90,0,0);", "Paramètres invalides", 1},
        {"Arbre(10,50,0,0,1,90);", "Paramètres invalides", 1},
    };
    for (const auto& c : cases) {
        host.messages.clear();
        EXPECT_FALSE(Run({c.script, "Fusion;"})) << c.script;
        EXPECT_EQ(Errors(), std::vector<std::string>{c.message}) << c.script;
        EXPECT_EQ(gScene.ShapeCount, c.shapes) << c.script;
        if (c.shapes == 1) {
            // A script's first letter tells Par, which leaves a box, from Arbre, which leaves a
            // shaft.
            EXPECT_EQ(gScene.ShapeKind[1], c.script[0] == 'P' ? kKindBox : kKindShaft);
        }
    }
}

// Collects every vertex's x over all facets in order, then checks that Pt points given before a
// solid change none of them.
TEST_F(CoreTest, StandardSolidsIgnoreAPrecedingProfile)
{
    const auto abscissas = [] {
        std::vector<float> xs;
        for (int f = 1; f <= gScene.FacetCount; ++f)
            for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k) xs.push_back(FacetVertices(f)[k].x);
        return xs;
    };
    for (const char* solid :
         {"Cyl(5,10);", "Cone(5,2,10);", "Par(1,2,3);", "Sph(4,6);", "Arbre(5,9,1,30,1,30);", "Borgne(2,8);"}) {
        ASSERT_TRUE(Run({std::string(solid) + "Fusion;"})) << solid;
        const std::vector<float> alone = abscissas();
        ASSERT_TRUE(Run({std::string("Pt(1,1);Pt(2,3);Pt(0,7);") + solid + "Fusion;"})) << solid;
        EXPECT_EQ(abscissas(), alone) << solid;
    }
}

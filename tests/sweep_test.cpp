// Swept solids: extrusions and pyramids through scripts, the cutting of non-convex Profiles into convex
// pieces, the cleaning of close and collinear points, the axis placement and the pyramid checks. Every solid
// is checked to be closed, convex and to have its facets turning counter-clockwise seen from outside.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/solid_check.h"
#include "tests/test_support.h"

namespace {

struct Vec {
    double x, y, z;
};
Vec ToVec(const Point3& p) { return {p.x, p.y, p.z}; }

using Point2 = std::pair<double, double>;

Vec Vertex(int facet, int k) { return ToVec(FacetVertices(facet)[k]); }
int VertexCountOf(int facet) { return gScene.FacetTable[facet].VertexCount; }

double PolygonArea(const std::vector<Point2>& points)
{
    double twice = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        const Point2& a = points[k];
        const Point2& b = points[(k + 1) % points.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    return twice / 2;
}

// The area of an extrusion's top cap (the facet before its last), seen from +Z.
double TopCapArea(int m)
{
    const int top = gScene.ShapeLastFacet[m] - 1;
    std::vector<Point2> points;
    for (int k = 0; k < VertexCountOf(top); ++k) points.emplace_back(Vertex(top, k).x, Vertex(top, k).y);
    return PolygonArea(points);
}

std::string PointStatements(const std::vector<Point2>& points)
{
    std::string text;
    char buffer[64];
    for (const Point2& p : points) {
        std::snprintf(buffer, sizeof(buffer), "Pt(%g,%g);", p.first, p.second);
        text += buffer;
    }
    return text;
}

struct Box {
    float xMin, xMax, yMin, yMax, zMin, zMax;
};

class SweepTest : public CoreTest {
protected:
    void ExpectBox(int m, const Box& box, float tolerance = 1e-4f)
    {
        SCOPED_TRACE(testing::Message() << "shape " << m);
        EXPECT_NEAR(MinCoordinate(m, 'x'), box.xMin, tolerance);
        EXPECT_NEAR(MaxCoordinate(m, 'x'), box.xMax, tolerance);
        EXPECT_NEAR(MinCoordinate(m, 'y'), box.yMin, tolerance);
        EXPECT_NEAR(MaxCoordinate(m, 'y'), box.yMax, tolerance);
        EXPECT_NEAR(MinCoordinate(m, 'z'), box.zMin, tolerance);
        EXPECT_NEAR(MaxCoordinate(m, 'z'), box.zMax, tolerance);
    }

    void ExpectSoundShapes(uint8_t kind)
    {
        for (int m = 1; m <= gScene.ShapeCount; ++m) {
            EXPECT_EQ(ConvexSolidFault(m), "") << "shape " << m;
            EXPECT_EQ(gScene.ShapeKind[m], kind) << "shape " << m;
            EXPECT_EQ(gScene.ShapeGroup[m], 1) << "shape " << m;
            EXPECT_EQ(gScene.ShapeOps[m], kOpFusion) << "shape " << m;
            if (m > 1) {
                EXPECT_EQ(gScene.ShapeFirstFacet[m], gScene.ShapeLastFacet[m - 1] + 1);
            }
        }
    }
};

const std::vector<Point2> kRectangle = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};

TEST_F(SweepTest, TheHelpExampleIsOneDShapeWithFacesOfTheirOwn)
{
    ASSERT_TRUE(Run({"Pt(0,20);Pt(0,0);Cercle(10,10,10,-90,90,0);   EtiZ(-5,8,1);", "Fusion;"}));
    ASSERT_EQ(gScene.ShapeCount, 1);
    EXPECT_EQ(gScene.ShapeFirstFacet[1], 1);
    EXPECT_EQ(gScene.ShapeLastFacet[1], 21);
    EXPECT_EQ(gScene.FacetCount, 21);
    EXPECT_NE(host.caption.find("1 Formes, 21 facettes"), std::string::npos) << host.caption;
    ExpectSoundShapes(kKindExtrusion);
    ExpectBox(1, {0, 20, 0, 20, -5, 8});
    std::set<int> tags;
    for (int f = 1; f <= 19; ++f) {
        EXPECT_EQ(VertexCountOf(f), 4) << "wall " << f;
        EXPECT_LT(gScene.FacetTable[f].Tag, 0) << "wall " << f;
        tags.insert(gScene.FacetTable[f].Tag);
    }
    for (int f : {20, 21}) {
        EXPECT_EQ(VertexCountOf(f), 19);
        EXPECT_LT(gScene.FacetTable[f].Tag, 0);
        tags.insert(gScene.FacetTable[f].Tag);
    }
    EXPECT_EQ(tags.size(), 21u);
    for (int k = 0; k < 19; ++k) {
        EXPECT_EQ(FacetVertices(20)[k].z, 8);
        EXPECT_EQ(FacetVertices(21)[k].z, -5);
    }
    // The walls follow the Profile: the first runs from (0, 20) down to (0, 0).
    EXPECT_EQ(Vertex(1, 0).y, 20);
    EXPECT_EQ(Vertex(1, 1).y, 0);
}

TEST_F(SweepTest, OnlyAFlagOfExactlyOneGivesWallsOfTheirOwn)
{
    struct Case {
        const char* statement;
        bool ownFaces;
    };
    const Case cases[] = {{"EtiZ(0,5,1);", true}, {"EtiZ(0,5,0);", false}, {"EtiZ(0,5,2);", false},
                          {"EtiZ(0,5,0.5);", false}, {"EtiZ(0,5);", false}, {"Etir(5,1);", true},
                          {"Etir(5);", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_TRUE(Run({PointStatements(kRectangle) + c.statement + "Fusion;"}));
        ASSERT_EQ(gScene.ShapeCount, 1);
        ASSERT_EQ(gScene.FacetCount, 6);
        std::set<int> tags;
        for (int f = 1; f <= 4; ++f) tags.insert(gScene.FacetTable[f].Tag);
        if (c.ownFaces) {
            EXPECT_EQ(tags.size(), 4u);
            EXPECT_LT(*tags.rbegin(), 0);
        } else {
            EXPECT_EQ(tags.size(), 1u);
            EXPECT_GT(*tags.begin(), 0);
        }
        EXPECT_LT(gScene.FacetTable[5].Tag, 0);
        EXPECT_LT(gScene.FacetTable[6].Tag, 0);
        EXPECT_NE(gScene.FacetTable[5].Tag, gScene.FacetTable[6].Tag);
        ExpectSoundShapes(kKindExtrusion);
    }
}

TEST_F(SweepTest, NonConvexProfilesAreCutIntoConvexPiecesLargestFirst)
{
    struct Case {
        const char* name;
        std::vector<Point2> points;
        std::vector<Box> pieces;  // in the order they are cut off
    };
    const Box low{0, 20, 0, 10, 0, 5}, tall{0, 10, 0, 30, 0, 5};
    const std::vector<Case> cases = {
        // Both pieces have two points between their ends: the earlier start wins the tie.
        {"L from the corner", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}, {low, tall}},
        {"L from the inner corner", {{10, 10}, {10, 30}, {0, 30}, {0, 0}, {20, 0}, {20, 10}}, {tall, low}},
        // From point 1 only a triangle is valid; the piece from point 3 has more points.
        {"L from the top", {{10, 30}, {0, 30}, {0, 0}, {20, 0}, {20, 10}, {10, 10}}, {low, tall}},
        // Given clockwise, the Profile is reversed first and then cut as the first case.
        {"L clockwise", {{0, 30}, {10, 30}, {10, 10}, {20, 10}, {20, 0}, {0, 0}}, {low, tall}},
        {"U",
         {{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 10}, {10, 10}, {10, 20}, {0, 20}},
         {{20, 30, 0, 20, 0, 5}, {0, 10, 0, 20, 0, 5}, {0, 30, 0, 10, 0, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Run({PointStatements(c.points) + "EtiZ(0,5,0);Fusion;"}));
        ASSERT_EQ(gScene.ShapeCount, static_cast<int>(c.pieces.size()));
        ExpectSoundShapes(kKindExtrusion);
        double area = 0;
        for (int m = 1; m <= gScene.ShapeCount; ++m) {
            ExpectBox(m, c.pieces[m - 1]);
            area += TopCapArea(m);
        }
        EXPECT_NEAR(area, std::fabs(PolygonArea(c.points)), 1e-3);
    }
}

TEST_F(SweepTest, AStarOfTheLargestProfileIsCutIntoPiecesThatTileIt)
{
    std::vector<Point2> star;
    std::vector<std::string> lines;
    for (int k = 0; k < kMaxProfilePoints; ++k) {
        const double angle = k * 2 * 3.141592653589793 / kMaxProfilePoints, r = k % 2 == 0 ? 100 : 60;
        // Three decimals, written exactly; adding 0 turns a rounded -0 into 0.
        star.emplace_back(std::round(r * std::cos(angle) * 1000) / 1000 + 0.0,
                          std::round(r * std::sin(angle) * 1000) / 1000 + 0.0);
        lines.push_back(PointStatements({star.back()}));
    }
    lines.push_back("EtiZ(0,1,0); Fusion;");
    ASSERT_TRUE(Run(lines));
    ASSERT_GT(gScene.ShapeCount, 1);
    ExpectSoundShapes(kKindExtrusion);
    double area = 0;
    for (int m = 1; m <= gScene.ShapeCount; ++m) area += TopCapArea(m);
    EXPECT_NEAR(area, PolygonArea(star), 1e-5 * area);
}

TEST_F(SweepTest, CloseAndCollinearPointsAreDroppedBeforeCutting)
{
    struct Case {
        const char* name;
        std::vector<Point2> points;
        int walls;
    };
    const std::vector<Case> cases = {
        {"a point on an edge", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 4},
        {"a point on the closing edge", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, 4},
        {"a point 0.14 after its predecessor", {{0, 0}, {10, 0}, {10, 10}, {9.9, 10.1}, {0, 10}}, 4},
        {"a point 0.21 after its predecessor", {{0, 0}, {10, 0}, {10, 10}, {9.85, 10.15}, {0, 10}}, 5},
        {"a last point close to the one before", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0.1, 10.1}}, 4},
        {"a last point close to the first", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0.1, 0.1}}, 4},
        {"a repeated point", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Run({PointStatements(c.points) + "EtiZ(0,1,1);Fusion;"}));
        ASSERT_EQ(gScene.ShapeCount, 1);
        EXPECT_EQ(gScene.FacetCount, c.walls + 2);
        ExpectSoundShapes(kKindExtrusion);
    }
}

TEST_F(SweepTest, ClockwiseProfilesStillFaceOutwards)
{
    const char* const profiles[] = {
        "Pt(0,0);Pt(0,10);Pt(10,10);Pt(10,0);",
        "Cercle(5,0,0,0,360,1);",  // a whole turn clockwise: six walls
        "Pt(0,0);Pt(3,8);Pt(6,1);",
    };
    for (const char* profile : profiles) {
        SCOPED_TRACE(profile);
        ASSERT_TRUE(Run({std::string(profile) + "Etir(3,1);Fusion;"}));
        ASSERT_EQ(gScene.ShapeCount, 1);
        ExpectSoundShapes(kKindExtrusion);
        EXPECT_GT(TopCapArea(1), 0);
    }
    EXPECT_EQ(gScene.FacetCount, 3 + 2);
}

TEST_F(SweepTest, ExtrusionsArePlacedAlongTheirAxisBetweenTheirBounds)
{
    struct Case {
        const char* statement;
        Box box;
    };
    const Case cases[] = {
        {"EtiZ(1,3,0);", {0, 4, 0, 2, 1, 3}},   {"EtiZ(3,1,0);", {0, 4, 0, 2, 1, 3}},
        {"EtiZ(-5,-1,1);", {0, 4, 0, 2, -5, -1}}, {"Etir(5,0);", {0, 4, 0, 2, 0, 5}},
        // EtiX: first coordinate along Y, second along Z; EtiY: first along Z, second along X.
        {"EtiX(1,3,0);", {1, 3, 0, 4, 0, 2}},   {"EtiX(3,-1,1);", {-1, 3, 0, 4, 0, 2}},
        {"EtiY(1,3,0);", {0, 2, 1, 3, 0, 4}},   {"EtiY(0,-2,0);", {0, 2, -2, 0, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_TRUE(Run({PointStatements(kRectangle) + c.statement + "Fusion;"}));
        ASSERT_EQ(gScene.ShapeCount, 1);
        ExpectSoundShapes(kKindExtrusion);
        ExpectBox(1, c.box);
    }

    // Every piece of a cut Profile moves with the group.
    ASSERT_TRUE(Run({"Pt(0,0);Pt(20,0);Pt(20,10);Pt(10,10);Pt(10,30);Pt(0,30);EtiX(-2,7,0);Fusion;"}));
    ASSERT_EQ(gScene.ShapeCount, 2);
    ExpectSoundShapes(kKindExtrusion);
    ExpectBox(1, {-2, 7, 0, 20, 0, 10});
    ExpectBox(2, {-2, 7, 0, 10, 0, 30});
}

TEST_F(SweepTest, PyramidsRiseToTheirApexOverTheirBase)
{
    struct Case {
        const char* statement;
        Vec apex;
        char baseAxis;  // the coordinate that is 0 over the base
        bool ownFaces;
    };
    const Case cases[] = {
        {"PyrZ(1,2,5,0);", {1, 2, 5}, 'z', false}, {"PyrZ(1,2,5);", {1, 2, 5}, 'z', false},
        {"PyrZ(1,2,5,1);", {1, 2, 5}, 'z', true},  {"PyrZ(1,2,5,2);", {1, 2, 5}, 'z', false},
        {"Pyra(7,-3,0.5,1);", {7, -3, 0.5}, 'z', true},
        {"PyrX(1,2,5,1);", {5, 1, 2}, 'x', true},  {"PyrY(1,2,5,0);", {2, 5, 1}, 'y', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_TRUE(Run({PointStatements(kRectangle) + c.statement + "Fusion;"}));
        ASSERT_EQ(gScene.ShapeCount, 1);
        ASSERT_EQ(gScene.FacetCount, 5);
        ExpectSoundShapes(kKindPyramid);
        std::set<int> tags;
        for (int f = 1; f <= 4; ++f) {
            ASSERT_EQ(VertexCountOf(f), 3);
            const Vec apex = Vertex(f, 0);
            EXPECT_NEAR(apex.x, c.apex.x, 1e-5);
            EXPECT_NEAR(apex.y, c.apex.y, 1e-5);
            EXPECT_NEAR(apex.z, c.apex.z, 1e-5);
            tags.insert(gScene.FacetTable[f].Tag);
        }
        EXPECT_EQ(tags.size(), c.ownFaces ? 4u : 1u);
        EXPECT_EQ(*tags.begin() < 0, c.ownFaces);
        ASSERT_EQ(VertexCountOf(5), 4);
        EXPECT_LT(gScene.FacetTable[5].Tag, 0);
        EXPECT_EQ(tags.count(gScene.FacetTable[5].Tag), 0u);
        for (int k = 0; k < 4; ++k) {
            const Point3 v = FacetVertices(5)[k];
            EXPECT_NEAR(c.baseAxis == 'x' ? v.x : c.baseAxis == 'y' ? v.y : v.z, 0, 1e-5);
        }
    }

    // A cut Profile gives one pyramid per piece, all with the same apex.
    ASSERT_TRUE(Run({"Pt(0,0);Pt(20,0);Pt(20,10);Pt(10,10);Pt(10,30);Pt(0,30);PyrZ(5,5,10,1);Fusion;"}));
    ASSERT_EQ(gScene.ShapeCount, 2);
    ExpectSoundShapes(kKindPyramid);
    for (int m = 1; m <= 2; ++m) EXPECT_EQ(MaxCoordinate(m, 'z'), 10);
}

TEST_F(SweepTest, APyramidNeedsAnApexAboveItsBase)
{
    const char* const statements[] = {"PyrZ(0,0,-5,1);", "PyrZ(0,0,0);", "PyrZ(0,0);", "PyrX(1,1,-1);"};
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        host.messages.clear();
        EXPECT_FALSE(Run({PointStatements(kRectangle) + statement}));
        EXPECT_EQ(Errors(), std::vector<std::string>{"Paramètres invalides"});
        EXPECT_NE(host.lines[0].find(">>>>"), std::string::npos);
        // The shape was opened before the check, and got nothing.
        EXPECT_EQ(gScene.ShapeCount, 1);
        EXPECT_EQ(gScene.FacetCount, 0);
    }
}


TEST_F(SweepTest, ProfilesWithoutAValidPieceAreShownAsInvalid)
{
    struct Case {
        const char* name;
        std::string script;
        int shapes;  // opened before the fault
    };
    const std::vector<Case> cases = {
        // After the first triangle the rest turns clockwise and holds no valid piece.
        {"a bow tie", "Pt(0,0);Pt(10,10);Pt(10,0);Pt(0,10);EtiZ(0,1,0);", 1},
        {"collinear points", "Pt(0,0);Pt(5,0);Pt(10,0);EtiZ(0,1);", 0},
        {"a last point dropped as too close", "Pt(0,0);Pt(10,0);Pt(10,0.1);Etir(1);", 0},
        {"a pyramid over two points", "Pt(0,0);Pt(5,0);PyrZ(0,0,5);", 0},
        {"a pyramid over one point", "Pt(1,1);PyrZ(0,0,5);", 0},
        {"a pyramid over one point with a bad apex", "Pt(1,1);PyrZ(0,0,-5);", 0},
        {"a pyramid over nothing", "PyrX(0,0,5);", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        EXPECT_FALSE(Run({c.script, "Fusion;"}));
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Contour invalide"), std::string::npos) << errors[0];
        // Shown by the invalid-profile display, which does not mark the line.
        EXPECT_EQ(host.lines[0].find(">>>>"), std::string::npos);
        EXPECT_EQ(gScene.ShapeCount, c.shapes);
    }
}

}  // namespace

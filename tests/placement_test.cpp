// Tests of the placement transforms: the direction of the rotations, transforms by zero, the mirror's vertex
// reordering, the targeting of the current group, of a piece and of all facets, and the orders of Euler and
// ROTA.
#include "model/placement.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/solids.h"
#include "tests/test_support.h"

namespace {
// Vertices come in facet order and, within a facet, in stored order, so comparisons also catch
// reordering.
std::vector<Point3> AllVertices()
{
    std::vector<Point3> vertices;
    for (int f = 1; f <= gScene.FacetCount; ++f)
        for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k) vertices.push_back(FacetVertices(f)[k]);
    return vertices;
}

bool SameBits(const std::vector<Point3>& a, const std::vector<Point3>& b)
{
    // memcmp compares bytes, so -0 and +0, which == treats as equal, count as different; the sizes
    // are checked first.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Point3)) == 0;
}

// A new shape holding one facet with the given vertices.
void MakeShape(const std::vector<Point3>& vertices)
{
    // The vertices are staged in VertexStaging, and AppendFacet builds the new facet from the
    // first count of them with a negated fresh tag.
    ASSERT_TRUE(OpenShape(kKindManual));
    for (size_t k = 0; k < vertices.size(); ++k) gScene.VertexStaging[k] = vertices[k];
    ASSERT_TRUE(AppendFacet(int(vertices.size()), -NextTag()));
    // Closes the shape's facet range at the new facet; transforms given a shape number pick facets
    // by this range.
    gScene.ShapeLastFacet[gScene.ShapeCount] = gScene.FacetCount;
}

void ExpectNear(const Point3& actual, const Point3& expected, const std::string& label)
{
    // Uses an absolute tolerance of 1e-6 per coordinate.
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << label;
    EXPECT_NEAR(actual.z, expected.z, 1e-6) << label;
}
}  // namespace

class PlacementTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Each test starts with scriptOk set, which the zero-transform test reads after calling
        // SphStatement directly.
        gRun.scriptOk = true;
        // A fixed 32 segments make every generated solid the same in each test.
        SetSegmentCount(32);
    }

    // The model's vertices after running a script.
    std::vector<Point3> VerticesAfter(const std::vector<std::string>& script)
    {
        // script[0] names the failing script in the message.
        EXPECT_TRUE(Run(script)) << script[0];
        return AllVertices();
    }
};

TEST_F(PlacementTest, RotationsAreRightHandedAboutTheFixedAxes)
{
    // Right-handed means a positive angle turns counterclockwise when seen from the positive axis;
    // lower-case axis letters turn the same way. For X by 30: y = 0·cos30 − 2·sin30 = −1 and z =
    // 0·sin30 + 2·cos30 ≈ 1.7320508.
    const struct {
        char axis;
        float degrees;
        Point3 from, to;
    } cases[] = {
        {'Z', 90, {1, 0, 0}, {0, 1, 0}},    {'X', 90, {0, 1, 0}, {0, 0, 1}},           {'Y', 90, {0, 0, 1}, {1, 0, 0}},
        {'z', -90, {0, 1, 0}, {1, 0, 0}},   {'x', 90, {0, 0, 1}, {0, -1, 0}},          {'y', -90, {1, 0, 0}, {0, 0, 1}},
        {'Z', 180, {1, 2, 3}, {-1, -2, 3}}, {'X', 30, {7, 0, 2}, {7, -1, 1.7320508f}},
    };
    for (const auto& c : cases) {
        ResetModel();
        // Only the first vertex is checked; the other two make up a three-vertex facet.
        MakeShape({c.from, {0, 0, 0}, {1, 1, 1}});
        RotateShape(c.axis, 1, c.degrees);
        ExpectNear(FacetVertices(1)[0], c.to, std::string(1, c.axis) + std::to_string(c.degrees));
    }
}

TEST_F(PlacementTest, RotationsUseTheSineAndCosineOfTheAngleRoundedToFloat)
{
    for (int degrees = 1; degrees < 360; ++degrees) {
        ResetModel();
        MakeShape({{3, 7, 0}, {0, 0, 0}, {1, 1, 1}});
        RotateShape('Z', 1, float(degrees));
        // The angle is rounded to float before sin and cos, which are taken in Extended and
        // rounded to float again. The products are summed in Extended before the last rounding,
        // and EXPECT_EQ demands exactly this sequence.
        const float radians = static_cast<float>(degrees * kPiExtended / 180);
        const Extended c = static_cast<float>(std::cos(Extended(radians)));
        const Extended s = static_cast<float>(std::sin(Extended(radians)));
        // At 90 degrees the float angle's cosine is about −4.4e−8, not 0, so x comes out near −7
        // rather than exactly −7.
        EXPECT_EQ(FacetVertices(1)[0].x, static_cast<float>(3 * c - 7 * s)) << degrees;
        EXPECT_EQ(FacetVertices(1)[0].y, static_cast<float>(3 * s + 7 * c)) << degrees;
    }
}

TEST_F(PlacementTest, TransformsByZeroLeaveEveryBitUnchanged)
{
    // SphStatement builds the sphere directly, without Fusion, so the shape's last facet is set by
    // hand below.
    SphStatement(10, 5);
    ASSERT_TRUE(gRun.scriptOk);
    gScene.ShapeLastFacet[1] = gScene.FacetCount;
    const std::vector<Point3> before = AllVertices();
    // Each axis gets a translation by 0 and rotations by +0 and −0. SameBits then requires the
    // vertices to be untouched bit for bit, signed zeros included.
    for (char axis : {'X', 'Y', 'Z'}) {
        TranslateShape(axis, 1, 0);
        RotateShape(axis, 1, 0);
        RotateShape(axis, 1, -0.0f);
    }
    EXPECT_TRUE(SameBits(AllVertices(), before));
    // The same must hold when the zero transforms come from a script.
    EXPECT_TRUE(SameBits(VerticesAfter({"Cyl(5,10);Tx(0);Ry(0);Rz(0);Fusion;"}), VerticesAfter({"Cyl(5,10);Fusion;"})));
}

TEST_F(PlacementTest, TranslationsMoveOneCoordinate)
{
    ASSERT_TRUE(Run({"Par(10,20,30);Tx(5);Ty(-1.5);Tz(100);Fusion;"}));
    // Par(10,20,30) spans 0..10, 0..20 and 0..30 before the moves. Tx(5) then gives x from 5 to
    // 15, and Ty(-1.5) gives y from −1.5 to 18.5.
    EXPECT_EQ(MinCoordinate(1, 'x'), 5);
    EXPECT_EQ(MaxCoordinate(1, 'x'), 15);
    EXPECT_EQ(MinCoordinate(1, 'y'), -1.5);
    EXPECT_EQ(MaxCoordinate(1, 'y'), 18.5);
    EXPECT_EQ(MinCoordinate(1, 'z'), 100);
    EXPECT_EQ(MaxCoordinate(1, 'z'), 130);
}

TEST_F(PlacementTest, MirrorNegatesOneCoordinateAndReordersTheVertices)
{
    // Vertex k starts as (k, 10k, 100k); expected: the old vertex numbers in their new order.
    const struct {
        char axis;
        std::vector<int> order;
    } cases[] = {
        {'z', {1, 3, 2}},
        {'x', {2, 1, 4, 3}},
        {'y', {3, 2, 1, 5, 4}},
        {'z', {5, 4, 3, 2, 1, 7, 6}},
    };
    // Every expected order puts the first n−2 old vertices in reverse and then swaps the last two:
    // 7 vertices give 5,4,3,2,1 then 7,6.
    for (const auto& c : cases) {
        ResetModel();
        std::vector<Point3> vertices;
        // The coordinates k, 10k and 100k identify each old vertex on every axis, even after one
        // of them is negated.
        for (int k = 1; k <= int(c.order.size()); ++k) vertices.push_back({float(k), 10.0f * k, 100.0f * k});
        MakeShape(vertices);
        // The axis letter names the coordinate that is negated.
        MirrorShape(c.axis, 1);
        for (size_t k = 0; k < c.order.size(); ++k) {
            const float old = float(c.order[k]);
            const Point3 expected{c.axis == 'x' ? -old : old, c.axis == 'y' ? -10 * old : 10 * old,
                                  c.axis == 'z' ? -100 * old : 100 * old};
            ExpectNear(FacetVertices(1)[k], expected, std::to_string(c.order.size()) + " vertices");
        }
    }
}

TEST_F(PlacementTest, MirroringTwiceRestoresCoordinatesAndOrder)
{
    const std::vector<Point3> box = VerticesAfter({"Par(10,20,30);Fusion;"});
    for (const char* mirror : {"SymXY", "SymYZ", "SymZX(0)"}) {
        const std::string twice = std::string("Par(10,20,30);") + mirror + ";" + mirror + ";Fusion;";
        // Two equal mirrors must restore the exact bits and the vertex order; a single mirror must
        // not.
        EXPECT_TRUE(SameBits(VerticesAfter({twice}), box)) << twice;
        const std::string once = std::string("Par(10,20,30);") + mirror + ";Fusion;";
        EXPECT_FALSE(SameBits(VerticesAfter({once}), box)) << once;
    }
}

TEST_F(PlacementTest, PieceNumbersTargetEveryShapeOfThePieceAtAnyTime)
{
    const std::vector<std::string> twoPieces = {"Piece(2);Par(1,1,1);Fusion;", "Piece(3);Par(1,1,1);Fusion;"};
    const struct {
        const char* statement;
        float piece2X, piece3X;  // the smallest x of each piece's box afterwards
    } cases[] = {
        {"Tx(5,2);", 5, 0},            // only the shapes of that piece
        {"Tx(5,258);", 5, 0},          // piece numbers are taken modulo 256
        {"Tx(5,3.4);", 0, 5},          // and rounded
        {"Tx(5,7);", 0, 0},            // no shape of that piece
        {"Tx(5,2,1);", 0, 0},          // a third argument disables the statement
        {"SymYZ(3);", 0, -1},          // mirrors,
        {"Rz(180,2);", -1, 0},         // rotations
        {"Euler(0,0,180,3);", 0, -1},  // and Euler target pieces alike
    };
    for (const auto& c : cases) {
        std::vector<std::string> script = twoPieces;
        script.push_back(c.statement);
        // ASSERT stops the loop at the first script that fails.
        ASSERT_TRUE(Run(script)) << c.statement;
        // Shape 1 is piece 2's box and shape 2 is piece 3's. A unit box at 0..1 that is mirrored,
        // or turned 180° about z, ends at −1..0, hence the −1 entries.
        EXPECT_NEAR(MinCoordinate(1, 'x'), c.piece2X, 1e-6) << c.statement;
        EXPECT_NEAR(MinCoordinate(2, 'x'), c.piece3X, 1e-6) << c.statement;
    }
}

TEST_F(PlacementTest, TransformsWithoutPieceNeedAnOpenGroup)
{
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"Tx(5);", "Pas de La_Facette en cours"},
        {"Par(1,1,1);Fusion;Tx(5);", "Pas de La_Facette en cours"},
        {"Par(1,1,1);Fusion;Rz(5);", "Pas de La_Facette en cours"},
        {"Par(1,1,1);Fusion;SymXY;", "Pas de Solide en cours"},
        {"Par(1,1,1);Fusion;Euler(1,2,3);", "Pas de Solide en cours"},
        {"SymZX;", "Pas de Solide en cours"},
    };
    // Each script must fail with exactly its one message. The translations and rotations name a
    // different missing object from the mirrors and Euler.
    for (const auto& c : cases) {
        host.messages.clear();
        EXPECT_FALSE(Run({c.script})) << c.script;
        EXPECT_EQ(Errors(), std::vector<std::string>{c.message}) << c.script;
    }
    // ROTA has no such check: it turns the group of the last primitive.
    ASSERT_TRUE(Run({"Par(1,1,1);Fusion;ROTA(0,0,90);"}));
    EXPECT_NEAR(MinCoordinate(1, 'y'), -1, 1e-6);
}

TEST_F(PlacementTest, EulerAndRotaAreFixedSequencesOfRotations)
{
    const struct {
        std::vector<std::string> combined, sequence;
    } cases[] = {
        {{"Par(1,2,3);Euler(30,45,60);Fusion;"}, {"Par(1,2,3);Rz(60);Rx(45);Rz(30);Fusion;"}},
        {{"Par(1,2,3);ROTA(10,20,30);Fusion;"}, {"Par(1,2,3);Rx(30);Ry(-20);Rz(10);Fusion;"}},
        {{"Piece(4);Par(1,2,3);Fusion;Euler(30,45,60,4);"}, {"Piece(4);Par(1,2,3);Fusion;Rz(60,4);Rx(45,4);Rz(30,4);"}},
    };
    // Euler(a,b,c) must match Rz(c), Rx(b), Rz(a), and ROTA(a,b,c) must match Rx(c), Ry(−b),
    // Rz(a), bit for bit, so the combined statements take the same float steps in that order. A
    // piece number passes through to each step.
    for (const auto& c : cases)
        EXPECT_TRUE(SameBits(VerticesAfter(c.combined), VerticesAfter(c.sequence))) << c.combined[0];
}

TEST_F(PlacementTest, ShapeZeroStandsForAllFacetsAndOtherNumbersForOneShape)
{
    // There are 257 one-facet shapes, so shape m owns facet m and shape numbers run past 255.
    for (int m = 1; m <= 257; ++m) MakeShape({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    // Shape 256 is turned by itself, its number not wrapped, so only its first vertex reaches
    // (0,1,0).
    RotateShape('Z', 256, 90);
    for (int m = 1; m <= 257; ++m)
        ExpectNear(FacetVertices(m)[0], m == 256 ? Point3{0, 1, 0} : Point3{1, 0, 0}, std::to_string(m));

    // Shape 0's range is zeroed first; the translation must set it to every facet, 1 to 257, and
    // lift every third vertex's z from 0 to 2.
    gScene.ShapeFirstFacet[0] = gScene.ShapeLastFacet[0] = 0;
    TranslateShape('Z', 0, 2);
    EXPECT_EQ(gScene.ShapeFirstFacet[0], 1);
    EXPECT_EQ(gScene.ShapeLastFacet[0], 257);
    for (int f = 1; f <= 257; ++f) EXPECT_EQ(FacetVertices(f)[2].z, 2);

    // A group is every shape from its first one to the last.
    gScene.GroupStart = 255;
    // The group is shapes 255 to 257, and each second vertex (2,0,0) moves to x 12. In shape 256
    // the rotation left that vertex at x near 0, so it ends near 10 and is compared with a
    // tolerance. Shape 254 keeps x 2.
    ApplyToGroup(Placement::Translate, 'x', 10);
    EXPECT_EQ(FacetVertices(254)[1].x, 2);
    EXPECT_EQ(FacetVertices(255)[1].x, 12);
    EXPECT_NEAR(FacetVertices(256)[1].x, 10, 1e-6);
    EXPECT_EQ(FacetVertices(257)[1].x, 12);
}

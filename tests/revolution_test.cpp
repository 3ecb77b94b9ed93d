// Tests of the solids of revolution: the revolve builder's bands, discs and tags, the driver's monotony
// passes and reversal, its cutting into overlapping convex parts, the X and Y placements and the limits.
#include "model/revolution.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "script/scanner.h"
#include "tests/solid_check.h"
#include "tests/test_support.h"

namespace {
using Meridian = std::vector<std::pair<float, float>>;

void ExpectConvexAndOutward(int shape, const std::string& label)
{
    EXPECT_EQ(ConvexSolidFault(shape, Closure::NotChecked), "") << label << ", shape " << shape;
}

double MaxRadius(int f)
{
    double r = 0;
    for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k)
        r = std::max(r, std::hypot(double(FacetVertices(f)[k].x), double(FacetVertices(f)[k].y)));
    return r;
}

// Everything a revolution stored, vertex bits and tags included, for comparing two runs.
struct Snapshot {
    std::vector<int> shapeFacets;
    std::vector<int> tags;
    std::vector<Point3> vertices;

    bool operator==(const Snapshot& other) const
    {
        return shapeFacets == other.shapeFacets && tags == other.tags && vertices.size() == other.vertices.size() &&
               std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(Point3)) == 0;
    }
};

Snapshot TakeSnapshot()
{
    Snapshot snapshot;
    for (int m = 1; m <= gScene.ShapeCount; ++m)
        snapshot.shapeFacets.push_back(gScene.ShapeLastFacet[m] - gScene.ShapeFirstFacet[m] + 1);
    for (int f = 1; f <= gScene.FacetCount; ++f) {
        snapshot.tags.push_back(gScene.FacetTable[f].Tag);
        for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k) snapshot.vertices.push_back(FacetVertices(f)[k]);
    }
    return snapshot;
}

std::string Describe(const Meridian& meridian)
{
    std::string text;
    for (const auto& [r, h] : meridian) text += "(" + std::to_string(r) + "," + std::to_string(h) + ")";
    return text;
}
}  // namespace

class RevolutionTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        StartRun();
    }

    // The state a run is in when its first statement starts.
    void StartRun()
    {
        ResetModel();
        SetSegmentCount(32);
        gRun.scriptOk = true;
        host.messages.clear();
    }

    // Fills the Profile as Pt statements would and runs the statement as the runner does.
    void Revolution(const Meridian& meridian, char axis = 'Z')
    {
        gScene.PointCount = 0;
        for (const auto& [r, h] : meridian) gScene.ProfilePoints[++gScene.PointCount] = {r, h, 0};
        gScene.GroupStart = gScene.ShapeCount + 1;
        gRun.KeywordCode = axis == 'X' ? kRevX : axis == 'Y' ? kRevY : kRevZ;
        RevolutionStatement(axis);
        if (gScene.ShapeCount > 0) gScene.ShapeLastFacet[gScene.ShapeCount] = gScene.FacetCount;
    }

    Snapshot RevolvedAlone(const Meridian& meridian)
    {
        StartRun();
        Revolution(meridian);
        return TakeSnapshot();
    }
};

TEST_F(RevolutionTest, TwoPointsGiveACylinderWithATagPerBandAndTheLastPointsTagUnused)
{
    Revolution({{5, 0}, {5, 10}});
    ASSERT_TRUE(gRun.scriptOk);
    ASSERT_EQ(gScene.ShapeCount, 1);
    EXPECT_EQ(gScene.ShapeKind[1], kKindRevolution);
    ASSERT_EQ(gScene.FacetCount, 34);
    // Tags: 2 shared (unused with one tag per band), 3 for the band, 4 for the last point, then the discs.
    for (int f = 1; f <= 32; ++f) EXPECT_EQ(gScene.FacetTable[f].Tag, 3);
    EXPECT_EQ(gScene.FacetTable[33].Tag, -5);
    EXPECT_EQ(gScene.FacetTable[34].Tag, -6);
    EXPECT_NEAR(MaxRadius(33), 5, 1e-5);
    EXPECT_FLOAT_EQ(MinCoordinate(1, 'z'), 0);
    EXPECT_FLOAT_EQ(MaxCoordinate(1, 'z'), 10);
    // The seam lies in the half-plane y = 0, x > 0 and the first quadrilateral starts one step past it.
    const Point3* wall = FacetVertices(1);
    EXPECT_FLOAT_EQ(wall[3].x, 5);
    EXPECT_EQ(wall[3].y, 0);
    EXPECT_GT(wall[0].y, 0);

    StartRun();
    Revolution({{5, 0}, {6, 4}, {5, 10}});
    ASSERT_EQ(gScene.FacetCount, 66);
    EXPECT_EQ(gScene.FacetTable[1].Tag, 3);
    EXPECT_EQ(gScene.FacetTable[33].Tag, 4);
    EXPECT_EQ(gScene.FacetTable[65].Tag, -6);
    EXPECT_EQ(gScene.FacetTable[66].Tag, -7);
}

TEST_F(RevolutionTest, EquivalentMeridiansGiveBitIdenticalSolids)
{
    const struct {
        Meridian given;
        Meridian same;
    } cases[] = {
        {{{5, 10}, {5, 0}}, {{5, 0}, {5, 10}}},    // given from the top down
        {{{-5, 0}, {-5, 10}}, {{5, 0}, {5, 10}}},  // radii are absolute
        {{{-5, 10}, {5, 0}}, {{5, 0}, {5, 10}}},
        {{{5, 0}, {5, 10}, {3, 9.94f}}, {{5, 0}, {5, 10}, {3, 10}}},  // a drop within 0.07 is flattened
        // Reversal starts again from the points as received, not from the flattened ones.
        {{{3, 10}, {5, 9.96f}, {5, 0}}, {{5, 0}, {5, 9.96f}, {3, 10}}},
        // The reversed chain is flattened within 0.05; the flat start then loses its first point.
        {{{3, 10}, {5, 0}, {5, 0.04f}}, {{5, 0.04f}, {3, 10}}},
        {{{5, 0}, {4, 0}, {3, 10}}, {{4, 0}, {3, 10}}},
    };
    for (const auto& c : cases) {
        const Snapshot expected = RevolvedAlone(c.same);
        ASSERT_FALSE(expected.vertices.empty());
        EXPECT_TRUE(RevolvedAlone(c.given) == expected) << Describe(c.given);
        EXPECT_TRUE(gRun.scriptOk) << Describe(c.given);
    }
}

TEST_F(RevolutionTest, MeridiansAreCutAtEveryWaistIntoOverlappingConvexShapes)
{
    struct Part {
        float low, high;
        int facets;
    };
    const struct {
        Meridian meridian;
        std::vector<Part> parts;
    } cases[] = {
        // One part: convex chains, collinear points and a double cone with small discs at its tips.
        {{{5, 0}, {5, 10}}, {{0, 10, 34}}},
        {{{5, 0}, {5, 5}, {5, 10}}, {{0, 10, 66}}},
        {{{0, 0}, {5, 5}, {0, 10}}, {{0, 10, 66}}},
        // A waist: the lower part reaches 0.3 (long upper edge) or 0.1 (short one) into the upper part, and
        // its bottom is lowered by 0.05.
        {{{5, 0}, {2, 5}, {5, 10}}, {{-0.05f, 5.3f, 34}, {5, 10, 34}}},
        {{{5, 0}, {2, 5}, {5, 6}}, {{-0.05f, 5.1f, 34}, {5, 6, 34}}},
        // A flat step at the cut: the lower part loses it, the upper part starts lower by 0.3 or 0.1.
        {{{5, 0}, {5, 5}, {3, 5}, {2, 6}, {5, 10}}, {{-0.05f, 5, 34}, {4.65f, 6.3f, 34}, {6, 10, 34}}},
        {{{5, 4}, {5, 5}, {3, 5}, {2, 6}, {5, 10}}, {{3.95f, 5, 34}, {4.85f, 6.3f, 34}, {6, 10, 34}}},
        // A flat step just above the cut: the overlap is measured to the point after it...
        {{{5, 0}, {2, 5}, {4, 5}, {5, 10}}, {{-0.05f, 5.3f, 34}, {5, 10, 34}}},
        // ...and when nothing follows the step, the step is dropped and nothing overlaps.
        {{{5, 0}, {2, 5}, {4, 5}}, {{-0.05f, 5, 34}}},
        // Nothing to revolve: one point, or two at the same height.
        {{{5, 0}}, {}},
        {{{5, 0}, {3, 0}}, {}},
    };
    for (const auto& c : cases) {
        const std::string label = Describe(c.meridian);
        StartRun();
        Revolution(c.meridian);
        EXPECT_TRUE(gRun.scriptOk) << label;
        EXPECT_TRUE(host.messages.empty()) << label;
        ASSERT_EQ(gScene.ShapeCount, int(c.parts.size())) << label;
        for (int m = 1; m <= gScene.ShapeCount; ++m) {
            const Part& part = c.parts[m - 1];
            EXPECT_EQ(gScene.ShapeKind[m], kKindRevolution);
            EXPECT_EQ(gScene.ShapeLastFacet[m] - gScene.ShapeFirstFacet[m] + 1, part.facets) << label << " part " << m;
            EXPECT_NEAR(MinCoordinate(m, 'z'), part.low, 1e-5) << label << " part " << m;
            EXPECT_NEAR(MaxCoordinate(m, 'z'), part.high, 1e-5) << label << " part " << m;
            ExpectConvexAndOutward(m, label);
        }
    }
    // The double cone's tips are discs of radius 0.05.
    StartRun();
    Revolution({{0, 0}, {5, 5}, {0, 10}});
    EXPECT_NEAR(MaxRadius(65), 0.05, 1e-6);
    EXPECT_NEAR(MaxRadius(66), 0.05, 1e-6);
}

TEST_F(RevolutionTest, ALongZigzagMeridianBecomesManyConvexShapes)
{
    Meridian zigzag;
    for (int k = 0; k < kMaxProfilePoints; ++k) zigzag.push_back({k % 2 == 0 ? 7.0f : 5.0f, float(k)});
    Revolution(zigzag);
    ASSERT_TRUE(gRun.scriptOk);
    EXPECT_GT(gScene.ShapeCount, 100);
    for (int m = 1; m <= gScene.ShapeCount; ++m) ExpectConvexAndOutward(m, "zigzag");
    EXPECT_NEAR(MaxCoordinate(gScene.ShapeCount, 'z'), kMaxProfilePoints - 1, 1e-4);
}

TEST_F(RevolutionTest, RevXAndRevYTurnTheAxisOntoXAndY)
{
    const struct {
        char axis;
        char along;
        char across;
    } cases[] = {{'X', 'x', 'y'}, {'Y', 'y', 'z'}, {'Z', 'z', 'x'}};
    for (const auto& c : cases) {
        StartRun();
        Revolution({{5, 0}, {3, 10}}, c.axis);
        ASSERT_TRUE(gRun.scriptOk);
        EXPECT_NEAR(MinCoordinate(1, c.along), 0, 1e-5) << c.axis;
        EXPECT_NEAR(MaxCoordinate(1, c.along), 10, 1e-5) << c.axis;
        EXPECT_NEAR(MaxCoordinate(1, c.across), 5, 1e-5) << c.axis;
        EXPECT_NEAR(MinCoordinate(1, c.across), -5, 1e-5) << c.axis;
        ExpectConvexAndOutward(1, std::string(1, c.axis));
    }
}

TEST_F(RevolutionTest, FullTablesStopTheStatementAtOnce)
{
    // 239 bands of 96 facets fit once; the second solid passes the facet limit.
    SetSegmentCount(96);
    Meridian tall;
    for (int k = 0; k < kMaxProfilePoints; ++k) tall.push_back({5, float(k)});
    Revolution(tall);
    ASSERT_TRUE(gRun.scriptOk);
    ASSERT_EQ(gScene.FacetCount, 239 * 96 + 2);
    Revolution(tall, 'X');
    EXPECT_FALSE(gRun.scriptOk);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Trop de facettes : 32767"});
    EXPECT_EQ(gScene.FacetCount, kMaxFacetNumber);
    EXPECT_EQ(gScene.ShapeCount, 2);
    EXPECT_LE(MaxCoordinate(2, 'x'), 5.0001f);  // not placed along X

    // A waist needs two shapes where only one is left.
    StartRun();
    gScene.ShapeCount = kShapeLimit - 2;
    Revolution({{5, 0}, {2, 5}, {5, 10}});
    EXPECT_FALSE(gRun.scriptOk);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Trop de formes"});
    EXPECT_EQ(gScene.ShapeCount, kShapeLimit - 1);
    EXPECT_EQ(gScene.FacetCount, 34);
}

TEST_F(RevolutionTest, UnusableMeridiansAreShownAndOpenNoShape)
{
    const struct {
        Meridian meridian;
        const char* message;
    } cases[] = {
        {{{5, 0}, {5, 10}, {3, 9.92f}}, "Contour invalide"},         // a drop beyond 0.07 up, and beyond 0.05 down
        {{{3, 10}, {5, 0}, {5, 0.06f}}, "Contour invalide"},         // reversed, a drop beyond 0.05 remains
        {{{7, 0}, {5, 0}, {3, 0}, {4, 5}}, "Paramètres invalides"},  // the cut leaves a lower part of one point
    };
    for (const auto& c : cases) {
        const std::string label = Describe(c.meridian);
        StartRun();
        Revolution(c.meridian);
        EXPECT_FALSE(gRun.scriptOk) << label;
        ASSERT_EQ(Errors().size(), 1u) << label;
        EXPECT_NE(Errors()[0].find(c.message), std::string::npos) << label << ": " << Errors()[0];
        EXPECT_EQ(gScene.ShapeCount, 0) << label;
        EXPECT_EQ(gScene.FacetCount, 0) << label;
        // The display draws the Profile as the statement received it.
        ASSERT_EQ(gScene.BackupCount, int(c.meridian.size())) << label;
        EXPECT_EQ(gScene.ProfileBackup[1].y, c.meridian[0].second) << label;
    }
}

TEST_F(RevolutionTest, TheStatementsRevolveTheScriptsProfileAboutTheirAxis)
{
    const struct {
        const char* script;
        int shapes;
        char along;  // the coordinate that runs along the axis
        float low, high;
        uint8_t op;
    } cases[] = {
        {"Pt(5,0);Pt(3,10);RevZ;Fusion;", 1, 'z', 0, 10, kOpFusion},
        {"Pt(5,0);Pt(3,10);Revo;Fusion;", 1, 'z', 0, 10, kOpFusion},
        {"Pt(5,0);Pt(3,10);RevX;Fusion;", 1, 'x', 0, 10, kOpFusion},
        {"Pt(5,0);Pt(3,10);RevY;Fusion;", 1, 'y', 0, 10, kOpFusion},
        // Every part of the group is placed and combined.
        {"Pt(5,0);Pt(2,5);Pt(5,10);RevX;Coupe;", 2, 'x', -0.05f, 10, kOpCoupe},
        {"Pt(5,0);RevZ;Fusion;", 0, 'z', 0, 0, kOpFusion},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Run({c.script})) << c.script;
        ASSERT_EQ(gScene.ShapeCount, c.shapes) << c.script;
        EXPECT_TRUE(host.messages.empty()) << c.script;
        if (c.shapes == 0) continue;
        float low = MinCoordinate(1, c.along), high = MaxCoordinate(1, c.along);
        for (int m = 1; m <= c.shapes; ++m) {
            EXPECT_EQ(gScene.ShapeOps[m], c.op) << c.script;
            low = std::min(low, MinCoordinate(m, c.along));
            high = std::max(high, MaxCoordinate(m, c.along));
            ExpectConvexAndOutward(m, c.script);
        }
        EXPECT_NEAR(low, c.low, 1e-5) << c.script;
        EXPECT_NEAR(high, c.high, 1e-5) << c.script;
    }

    EXPECT_FALSE(Run({"RevZ;"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Contour invalide"});
}

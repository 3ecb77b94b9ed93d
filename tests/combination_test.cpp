// Tests of the per-position combination of the depth buffer's slots (union, difference, intersection, piece
// groups, the depth tolerance, the interval list's capacity), of the sampling of a line and of pictures of
// small scripts seen through the whole scan conversion.
#include <initializer_list>
#include <string>
#include <vector>

#include "render/depth_buffer.h"
#include "tests/test_support.h"

namespace {
constexpr int kPosition = 7;

struct SlotAt {
    uint8_t op, piece;
    int32_t nearDepth, farDepth;
    uint8_t colour;
};

// Slots that cover kPosition only, in order.
void LoadSlots(const std::vector<SlotAt>& slots)
{
    DepthBuffer& b = gDepth;
    b.slotCount = 0;
    for (const SlotAt& s : slots) {
        const int i = ++b.slotCount;
        b.slotOp[i] = s.op;
        b.slotPiece[i] = s.piece;
        for (uint8_t& c : b.surfaceColour[i]) c = 0;
        b.surfaceColour[i][PositionIndex(kPosition)] = s.colour;
        b.nearDepth[i][PositionIndex(kPosition)] = s.nearDepth;
        b.farDepth[i][PositionIndex(kPosition)] = s.farDepth;
    }
}

uint8_t& Result(int position) { return gDepth.resultLine[PositionIndex(position)]; }

constexpr uint8_t F = kOpFusion;
constexpr uint8_t C = kOpCoupe;
constexpr uint8_t I = kOpInter;

class CombinationTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        gDepth.depthEpsilon = 10;
    }
};

TEST_F(CombinationTest, SlotsCombineIntoIntervalsPieceByPiece)
{
    struct Case {
        const char* name;
        std::vector<SlotAt> slots;
        uint8_t colour;
        int intervals;
    };
    const Case cases[] = {
        {"one shape", {{F, 1, 100, 0, 5}}, 5, 1},
        {"uncovered slot", {{F, 1, 100, 0, 0}}, 0, 0},
        {"no thicker than e", {{F, 1, 10, 0, 5}}, 0, 1},
        {"just thicker than e", {{F, 1, 11, 0, 5}}, 5, 1},
        {"union overlapping from the front", {{F, 1, 100, 0, 5}, {F, 1, 150, 50, 6}}, 6, 1},
        {"union overlapping from behind", {{F, 1, 100, 0, 5}, {F, 1, 50, -50, 6}}, 5, 1},
        {"union touching from the front", {{F, 1, 100, 0, 5}, {F, 1, 200, 100, 6}}, 6, 1},
        {"union entirely in front", {{F, 1, 100, 0, 5}, {F, 1, 300, 200, 6}}, 6, 2},
        {"union entirely behind", {{F, 1, 100, 0, 5}, {F, 1, -200, -300, 6}}, 5, 2},
        {"cut of the front part", {{F, 1, 100, 0, 5}, {C, 1, 200, 50, 7}}, 7, 1},
        {"cut just touching from the front", {{F, 1, 100, 0, 5}, {C, 1, 200, 100, 7}}, 7, 1},
        {"cut just touching from behind", {{F, 1, 100, 0, 5}, {C, 1, 0, -100, 7}}, 5, 1},
        {"cut just missing in front", {{F, 1, 100, 0, 5}, {C, 1, 200, 101, 7}}, 5, 1},
        {"cut of the back part", {{F, 1, 100, 0, 5}, {C, 1, 50, -50, 7}}, 5, 1},
        {"cut inside splits", {{F, 1, 100, 0, 5}, {C, 1, 60, 30, 7}}, 5, 2},
        {"cut leaving a sliver in front", {{F, 1, 100, 0, 5}, {C, 1, 95, 30, 7}}, 7, 2},
        {"cut of the whole", {{F, 1, 100, 0, 5}, {C, 1, 110, -10, 7}}, 0, 0},
        {"cut with nothing earlier in its piece", {{F, 1, 100, 0, 5}, {C, 2, 200, -200, 7}}, 5, 1},
        {"intersection keeps the common part", {{F, 1, 100, 0, 5}, {I, 1, 80, -50, 8}}, 8, 1},
        {"intersection removes what it misses", {{F, 1, 100, 0, 5}, {F, 1, 300, 200, 6}, {I, 1, 350, 150, 8}}, 6, 1},
        {"intersection cutting two", {{F, 1, 100, 0, 5}, {F, 1, 300, 200, 6}, {I, 1, 250, 50, 8}}, 8, 2},
        {"intersection not reaching the position", {{F, 1, 100, 0, 5}, {I, 1, kEmptyDepth, kEmptyDepth, 1}}, 0, 0},
        {"intersection of another piece", {{F, 1, 100, 0, 5}, {I, 2, kEmptyDepth, kEmptyDepth, 1}}, 5, 1},
        {"interleaved pieces", {{F, 1, 100, 0, 5}, {F, 2, -50, -100, 6}, {C, 1, 200, -10, 7}}, 5, 2},
        {"pieces in turn", {{F, 1, 100, 0, 5}, {C, 1, 200, -10, 7}, {F, 2, -50, -100, 6}}, 6, 1},
        {"nearest thick interval wins", {{F, 1, 100, 0, 5}, {F, 2, 300, 295, 6}, {F, 3, 200, 150, 7}}, 7, 3},
        {"equally near: the earlier candidate", {{F, 1, 100, 0, 5}, {F, 2, 100, 50, 6}}, 5, 2},
        {"thin first interval", {{F, 1, 400, 395, 5}, {F, 2, 100, 0, 6}, {F, 3, 50, -50, 7}}, 6, 3},
        // Fills widen each shape by e at both ends: a gap of 2e between two shapes closes, a wider one stays.
        {"gap of 2e", {{F, 1, 110, -10, 5}, {F, 1, -10, -130, 6}}, 5, 1},
        {"gap wider than 2e", {{F, 1, 110, -10, 5}, {F, 1, -11, -131, 6}}, 5, 2},
    };
    for (const Case& c : cases) {
        LoadSlots(c.slots);
        EXPECT_EQ(EvaluatePosition(kPosition), c.colour) << c.name;
        EXPECT_EQ(gDepth.intervalCount, c.intervals) << c.name;
    }
}

TEST_F(CombinationTest, IntervalEndsAfterEachOperation)
{
    struct Case {
        const char* name;
        std::vector<SlotAt> slots;
        int32_t nearDepth, farDepth;  // of interval 1
    };
    const Case cases[] = {
        {"front overlap", {{F, 1, 100, 0, 5}, {F, 1, 150, 50, 6}}, 150, 0},
        {"back overlap", {{F, 1, 100, 0, 5}, {F, 1, 50, -50, 6}}, 100, -50},
        {"front cut", {{F, 1, 100, 0, 5}, {C, 1, 200, 50, 7}}, 50, 0},
        {"front touch", {{F, 1, 100, 0, 5}, {C, 1, 200, 100, 7}}, 100, 0},
        {"back touch", {{F, 1, 100, 0, 5}, {C, 1, 0, -100, 7}}, 100, 0},
        {"back cut", {{F, 1, 100, 0, 5}, {C, 1, 50, -50, 7}}, 100, 50},
        {"split", {{F, 1, 100, 0, 5}, {C, 1, 60, 30, 7}}, 100, 60},
        {"intersection", {{F, 1, 100, 0, 5}, {I, 1, 80, -50, 8}}, 80, 0},
    };
    for (const Case& c : cases) {
        LoadSlots(c.slots);
        EvaluatePosition(kPosition);
        EXPECT_EQ(gDepth.intervalNear[1], c.nearDepth) << c.name;
        EXPECT_EQ(gDepth.intervalFar[1], c.farDepth) << c.name;
    }
    LoadSlots({{F, 1, 100, 0, 5}, {C, 1, 60, 30, 7}});
    EvaluatePosition(kPosition);
    EXPECT_EQ(gDepth.intervalNear[2], 30);  // the back part of the split, seen through the cut's far wall
    EXPECT_EQ(gDepth.intervalFar[2], 0);
    EXPECT_EQ(gDepth.intervalColour[2], 7);
}

// Cuts that each split two overlapping intervals would need far more than the list holds.
TEST_F(CombinationTest, SplitsStopAtTheCapacityOfTheIntervalList)
{
    std::vector<SlotAt> slots;
    for (int j = 1; j <= 60; ++j) slots.push_back({F, 1, 100 * j + 50, 100 * j, 5});
    slots.push_back({F, 1, 100000, 0, 6});  // joins the first interval, which then overlaps all others
    for (int j = 2; j <= 60; ++j) slots.push_back({C, 1, 100 * j + 20, 100 * j + 10, 7});
    ASSERT_LE(slots.size(), size_t(kDepthSlots));
    LoadSlots(slots);
    gDepth.intervalFar[0] = 4242;
    EXPECT_EQ(EvaluatePosition(kPosition), 6);
    EXPECT_EQ(gDepth.intervalCount, kIntervalSlots - 1);
    EXPECT_EQ(gDepth.intervalNear[1], 100000);
    EXPECT_EQ(gDepth.intervalFar[1], 6020);
    EXPECT_EQ(gDepth.intervalFar[0], 4242);
    EXPECT_EQ(gDepth.intervalColour[0], 0);
}

// A single slot of piece 1 with the given colour runs at depths 100..0.
void LoadLine(const std::vector<std::pair<int, uint8_t>>& runs)
{
    LoadSlots({{F, 1, 100, 0, 0}});
    for (int z = -kPositionLimit; z <= kPositionLimit; ++z) {
        uint8_t colour = 0;
        for (const auto& [from, c] : runs)
            if (z >= from) colour = c;
        gDepth.surfaceColour[1][PositionIndex(z)] = colour;
        gDepth.nearDepth[1][PositionIndex(z)] = 100;
        gDepth.farDepth[1][PositionIndex(z)] = 0;
    }
}

TEST_F(CombinationTest, SamplingFindsEveryChangeFourPositionsApart)
{
    // Changes at every offset from the sampled positions, at least four positions apart.
    LoadLine({{-900, 3}, {-896, 4}, {-892, 0}, {-600, 5}, {-13, 6}, {-9, 5}, {2, 7}, {501, 3}, {506, 0}, {1011, 9}});
    for (uint8_t& r : gDepth.resultLine) r = 99;
    gDepth.rangeLow = -1012;
    gDepth.rangeHigh = 1012;
    SampleLine();
    EXPECT_EQ(Result(-1012), 0);
    for (int z = -1011; z <= 1012; ++z) EXPECT_EQ(Result(z), EvaluatePosition(z)) << z;
    EXPECT_EQ(Result(1013), 99);  // past the last sampled position

    // A single different position inside a uniform run is not sampled.
    LoadLine({{-1013, 5}, {-1006, 9}, {-1005, 5}});
    gDepth.rangeLow = -1012;
    SampleLine();
    EXPECT_EQ(EvaluatePosition(-1006), 9);
    EXPECT_EQ(Result(-1006), 5);
}

TEST_F(CombinationTest, SamplingStaysWithinThePositions)
{
    LoadLine({{-1013, 5}});
    for (uint8_t& r : gDepth.resultLine) r = 99;
    gDepth.rangeLow = 1000;
    gDepth.rangeHigh = 1014;  // a span that reached the last position
    SampleLine();
    EXPECT_EQ(Result(1000), 0);
    for (int z = 1001; z <= 1012; ++z) EXPECT_EQ(Result(z), 5) << z;
    EXPECT_EQ(Result(1013), 99);
    EXPECT_EQ(gDepth.resultLine[kPositionSlots - 1], 99);

    gDepth.rangeLow = -5000;
    gDepth.rangeHigh = -900;
    SampleLine();
    EXPECT_EQ(Result(-kPositionLimit), 0);
    for (int z = -1012; z <= -901; ++z) EXPECT_EQ(Result(z), 5) << z;
}

TEST_F(CombinationTest, AdvanceLineKeepsTheResultsAndTakesTheSpanRange)
{
    for (int z = -kPositionLimit; z <= kPositionLimit; ++z) {
        gDepth.previousLine[PositionIndex(z)] = 1;
        Result(z) = uint8_t(z & 0x7F);
    }
    gDepth.spanLow = -40;
    gDepth.spanHigh = 300;
    AdvanceLine();
    EXPECT_EQ(gDepth.rangeLow, -40);
    EXPECT_EQ(gDepth.rangeHigh, 301);
    for (int z : {-kPositionLimit, 0, 55, kPositionLimit}) {
        EXPECT_EQ(gDepth.lineBeforePrevious[PositionIndex(z)], 1) << z;
        EXPECT_EQ(gDepth.previousLine[PositionIndex(z)], z & 0x7F) << z;
    }
}

// Pictures through the whole scan conversion, with the view matrix applied by hand.
class CombinedPictureTest : public CoreTest {
protected:
    // Runs the script and prepares a frame seen with the given angles at scale 4, cavalier off; the facets of
    // shape s get the colour code 10 s.
    void Prepare(const std::vector<std::string>& script, float longitude, float latitude)
    {
        ASSERT_TRUE(Run(script));
        gView.cavalier = false;
        SetView(longitude, latitude, 0, 4);
        for (int s = 1; s <= gScene.ShapeCount; ++s)
            for (int f = gScene.ShapeFirstFacet[s]; f <= gScene.ShapeLastFacet[s]; ++f)
                gScene.FacetTable[f].Tag = 10 * s;
        for (int f = 1; f <= gScene.FacetCount; ++f)
            for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k)
                FacetVertices(f)[k] = MatrixTimesPoint(gView.viewMatrix, FacetVertices(f)[k]);
        SceneBox();
        FacingPass();
        PrepareFacets(-1100);
        ShapeLineRanges();
    }

    // The colour of the pixel where the model point lies.
    uint8_t ColourAt(Point3 model)
    {
        const Point3 v = MatrixTimesPoint(gView.viewMatrix, model);
        FillSlots(static_cast<int>(RoundHalfEven(v.y)));
        return EvaluatePosition(static_cast<int>(RoundHalfEven(v.z) + 1012 - gView.panY));
    }
};

TEST_F(CombinedPictureTest, CutsAndIntersectionsSeenFromAbove)
{
    const float above = 1.5707964f;  // "Dessus"
    struct Case {
        const char* name;
        std::vector<std::string> script;
        Point3 point;
        uint8_t colour;
    };
    const Case cases[] = {
        {"box", {"Par(20,20,10);Fusion;"}, {10, 10, 0}, 10},
        {"beside the box", {"Par(20,20,10);Fusion;"}, {10, 30, 0}, 0},
        // Inside a blind hole the cutting cylinder's bottom is seen, in its own colour.
        {"blind hole", {"Par(20,20,10);Fusion;", "Cyl(5,20);Tx(10);Ty(10);Tz(5);Coupe;"}, {10, 10, 0}, 20},
        {"beside the hole", {"Par(20,20,10);Fusion;", "Cyl(5,20);Tx(10);Ty(10);Tz(5);Coupe;"}, {2, 2, 0}, 10},
        {"through hole", {"Par(20,20,10);Fusion;", "Cyl(5,30);Tx(10);Ty(10);Tz(-10);Coupe;"}, {10, 10, 0}, 0},
        {"box and sphere", {"Par(20,20,20);Fusion;", "Sph(8,8);Tx(10);Ty(10);Tz(10);Inter;"}, {10, 10, 0}, 20},
        {"box outside the sphere", {"Par(20,20,20);Fusion;", "Sph(8,8);Tx(10);Ty(10);Tz(10);Inter;"}, {1, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        Prepare(c.script, 0, above);
        EXPECT_EQ(ColourAt(c.point), c.colour) << c.name;
    }
}

TEST_F(CombinedPictureTest, BoxesOneBehindTheOtherJoinWhenTheGapIsWithinTwiceTheTolerance)
{
    // Seen from the front at scale 4, a gap of g model units is 4 g view units; the tolerance is 0.05.
    struct Case {
        const char* far;  // the second box ends a gap before the first one's back
        int intervals;
    };
    for (const Case c : {Case{"-10.01", 1}, Case{"-10.1", 2}}) {
        Prepare({"Par(10,10,10);Fusion;", std::string("Par(10,10,10);Tx(") + c.far + ");Fusion;"}, 0, 0);
        EXPECT_EQ(ColourAt({0, 5, 5}), 10) << c.far;
        EXPECT_EQ(gDepth.intervalCount, c.intervals) << c.far;
    }
}
}  // namespace

// Profiles: Pt, the arcs of Cercle and their segment counts, Oblong, Ellipse, Poly, NS and the circle points,
// called directly on a fresh Profile and, for their messages, through scripts.
#include <cmath>

#include "model/profile.h"
#include "tests/test_support.h"

namespace {

// Tolerance for every coordinate compared by ExpectPoint; the expected values are computed in
// float from angles rounded to seven digits.
constexpr float kTolerance = 1e-4f;

class ProfileTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        gRun.scriptOk = true;  // as inside a run, so that errors are reported
    }

    // Profile points are read from index 1 up to PointCount, so ProfilePoints[PointCount] is the
    // last point stored; every figure tested here lies in the plane z = 0.
    static void ExpectPoint(int k, float x, float y)
    {
        EXPECT_NEAR(gScene.ProfilePoints[k].x, x, kTolerance) << "point " << k;
        EXPECT_NEAR(gScene.ProfilePoints[k].y, y, kTolerance) << "point " << k;
        EXPECT_EQ(gScene.ProfilePoints[k].z, 0) << "point " << k;
    }

    // Appends count copies of the point (1, 2, 3): args[0] is skipped, because PtStatement reads
    // its values from index 1 on, as the next test shows.
    static void AddPoints(int count)
    {
        const float args[] = {0, 1, 2, 3};
        for (int k = 0; k < count; ++k) PtStatement(args, 3);
    }
};

TEST_F(ProfileTest, PtAppendsThePointWithItsOptionalThirdValue)
{
    const float withThird[] = {0, 1.5f, -2, 7};
    const float withoutThird[] = {0, 4, 5, 99};  // beyond the argument count
    PtStatement(withThird, 3);
    PtStatement(withoutThird, 2);
    ASSERT_EQ(gScene.PointCount, 2);
    EXPECT_EQ(gScene.ProfilePoints[1].x, 1.5f);
    EXPECT_EQ(gScene.ProfilePoints[1].y, -2);
    EXPECT_EQ(gScene.ProfilePoints[1].z, 7);
    EXPECT_EQ(gScene.ProfilePoints[2].x, 4);
    EXPECT_EQ(gScene.ProfilePoints[2].z, 0);
}

// Worked from the cases: a full turn with NS 32 uses 32 div 2 = 16 steps of 22.5 degrees
// (0.3926991 rad), so the last counted point is at step 15; a quarter with NS 96 uses 96 div 3 =
// 32 steps of 2.8125 degrees, giving 33 points; with NS 8 a quarter of radius 10 gets 8 div 3 = 2
// steps of 45 degrees, but radius 1 still gets 6 steps of 15 degrees.
TEST_F(ProfileTest, ArcSegmentCountsAndEnds)
{
    struct Case {
        float radius, a0, a1, tri;
        int segments;           // NS
        int points;             // added to the Profile
        float lastX, lastY;     // the last counted point, centre (0, 0)
        float secondX, secondY; // point 2, which shows the direction
    };
    const float r45 = 3 * std::sqrt(0.5f);
    const Case cases[] = {
        // full circles: the closing point is not counted; an end angle of 0 means 360
        {5, 0, 360, 0, 32, 16, 5 * std::cos(15 * 0.3926991f), 5 * std::sin(15 * 0.3926991f), 4.6193976f, 1.9134172f},
        {5, 0, 0, 0, 32, 16, 5 * std::cos(15 * 0.3926991f), 5 * std::sin(15 * 0.3926991f), 4.6193976f, 1.9134172f},
        // clockwise from 0 through 270 degrees to 90: at most 6 segments
        {3, 0, 90, 1, 32, 7, 0, 3, r45, -r45},
        // a quarter: SegmentCount div 3, bounded by 10 below radius 5, and 6 at radius 1 or less
        {10, 0, 90, 0, 32, 11, 0, 10, 10 * std::cos(0.15707964f), 10 * std::sin(0.15707964f)},
        {10, 0, 90, 0, 96, 33, 0, 10, 10 * std::cos(0.04908739f), 10 * std::sin(0.04908739f)},
        {4, 0, 90, 0, 96, 11, 0, 4, 4 * std::cos(0.15707964f), 4 * std::sin(0.15707964f)},
        {1, 0, 90, 0, 8, 7, 0, 1, std::cos(0.2617994f), std::sin(0.2617994f)},
        {0.5f, 0, 90, 0, 96, 7, 0, 0.5f, 0.5f * std::cos(0.2617994f), 0.5f * std::sin(0.2617994f)},
        {10, 0, 90, 0, 8, 3, 0, 10, 10 * std::cos(0.7853982f), 10 * std::sin(0.7853982f)},
        // half a turn or more: SegmentCount div 2
        {10, 0, 180, 0, 32, 17, -10, 0, 10 * std::cos(0.19634955f), 10 * std::sin(0.19634955f)},
        // an end before the start goes on round: 90 to 45 is 315 degrees; 0 to 400 is 40 degrees
        {10, 90, 45, 0, 32, 17, 10 * std::sqrt(0.5f), 10 * std::sqrt(0.5f), 10 * std::cos(1.9144081f),
         10 * std::sin(1.9144081f)},
        {10, 0, 400, 0, 32, 11, 10 * std::cos(0.6981317f), 10 * std::sin(0.6981317f), 10 * std::cos(0.06981317f),
         10 * std::sin(0.06981317f)},
        // a start of 360 means 0
        {10, 360, 90, 0, 32, 11, 0, 10, 10 * std::cos(0.15707964f), 10 * std::sin(0.15707964f)},
        // a whole turn clockwise: 6 segments running the other way
        {5, 0, 360, 1, 32, 6, 5 * std::cos(1.0471976f), 5 * std::sin(1.0471976f), 2.5f, -4.3301270f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Cercle(" << c.radius << ",0,0," << c.a0 << "," << c.a1 << "," << c.tri
                                        << ") with NS " << c.segments);
        // PointCount is reset before each case so that the arc starts at point 1 and the point
        // counts are those of the arc alone.
        SetSegmentCount(c.segments);
        gScene.PointCount = 0;
        CercleStatement(c.radius, 0, 0, c.a0, c.a1, c.tri);
        ASSERT_EQ(gScene.PointCount, c.points);
        // The first point always sits on the start angle, with 360 read as 0; only the second
        // point shows which way the arc turns, e.g. a clockwise quarter from 0 reaches its second
        // point at -45 degrees.
        ExpectPoint(1, c.radius * std::cos(ToRadians(c.a0 == 360 ? 0 : c.a0)),
                    c.radius * std::sin(ToRadians(c.a0 == 360 ? 0 : c.a0)));
        ExpectPoint(2, c.secondX, c.secondY);
        ExpectPoint(c.points, c.lastX, c.lastY);
    }
    // Every case, including the clockwise and wrapped ones, is accepted without an error.
    EXPECT_TRUE(gRun.scriptOk);
}

// Points 1 and 2 come first; the 17 arc points (16 steps of 11.25 degrees) then run from (10, 0)
// at -90 degrees, through (20, 10) at 0, to (10, 20) at 90.
TEST_F(ProfileTest, CercleAppendsAroundItsCentreAfterEarlierPoints)
{
    // The help's D shape: two points, then the right half circle of centre (10, 10) from the bottom up.
    const float a[] = {0, 0, 20}, b[] = {0, 0, 0};
    PtStatement(a, 2);
    PtStatement(b, 2);
    CercleStatement(10, 10, 10, -90, 90, 0);
    ASSERT_EQ(gScene.PointCount, 19);
    ExpectPoint(1, 0, 20);
    ExpectPoint(3, 10, 0);
    ExpectPoint(11, 20, 10);
    ExpectPoint(19, 10, 20);
}

// Together the cases put the limit at 240 places: 223 + 17 fits and 224 + 17 does not, and 223 +
// 16 plus the closing point fits while 224 does not.
TEST_F(ProfileTest, AnArcThatWouldPassTheLimitStoresNothing)
{
    // A half circle needs 17 places, a full circle 16 plus its uncounted closing point.
    struct Case {
        int before;
        float end;
        bool fits;
    };
    const Case cases[] = {{223, 180, true}, {224, 180, false}, {223, 360, true}, {224, 360, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " points, arc to " << c.end);
        gRun.scriptOk = true;
        host.messages.clear();
        gScene.PointCount = 0;
        AddPoints(c.before);
        CercleStatement(5, 0, 0, 0, c.end, 0);
        EXPECT_EQ(gRun.scriptOk, c.fits);
        if (c.fits) {
            EXPECT_EQ(gScene.PointCount, c.before + (c.end == 360 ? 16 : 17));
        } else {
            EXPECT_EQ(gScene.PointCount, c.before);
            EXPECT_EQ(Errors(), std::vector<std::string>{"Trop de points"});
        }
    }
}

// Oblong(6, 10) is read from the points as radius 6 round the centres (0, 5) and (0, -5): the
// upper half circle runs from (6, 5) through (0, 11) to (-6, 5), the lower one from (-6, -5)
// through (0, -11) to (6, -5), each 17 points.
TEST_F(ProfileTest, OblongIsTwoHalfCirclesRoundItsCentres)
{
    const float a[] = {0, 100, 100};
    PtStatement(a, 2);  // kept: Oblong appends
    OblongStatement(6, 10);
    ASSERT_EQ(gScene.PointCount, 1 + 17 + 17);
    ExpectPoint(2, 6, 5);
    ExpectPoint(10, 0, 11);
    ExpectPoint(18, -6, 5);
    ExpectPoint(19, -6, -5);
    ExpectPoint(27, 0, -11);
    ExpectPoint(35, 6, -5);

    // The arcs' radius rule: at most 10 segments below radius 5, and 6 at radius 1.
    gScene.PointCount = 0;
    OblongStatement(3, 10);
    // Radius 3 gives two arcs of 10 segments, 11 points each; radius 1 gives two of 6 segments, 7
    // points each.
    EXPECT_EQ(gScene.PointCount, 22);
    gScene.PointCount = 0;
    OblongStatement(1, 4);
    EXPECT_EQ(gScene.PointCount, 14);
}

TEST_F(ProfileTest, EllipseAndPolyReplaceTheProfile)
{
    AddPoints(5);
    // The five earlier points are dropped: 32 points, 8 per quarter, from (4, 0) round through the
    // ends of both half axes.
    EllipseStatement(4, 2);
    ASSERT_EQ(gScene.PointCount, 32);
    ExpectPoint(1, 4, 0);
    ExpectPoint(9, 0, 2);
    ExpectPoint(17, -4, 0);
    ExpectPoint(25, 0, -2);

    struct Case {
        float count;
        int points;
    };
    // The count is rounded to the nearest whole number with halves going to the even one (2.5
    // gives 2, 3.5 gives 4); the range check in the refusal test sees the value before rounding,
    // since 2 and 40 are refused while 2.4 and 39.6 give 2 and 40 points.
    const Case cases[] = {{2.4f, 2}, {2.5f, 2}, {3, 3}, {3.5f, 4}, {6, 6}, {39.6f, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Poly(10, " << c.count << ")");
        AddPoints(3);
        PolyStatement(10, c.count);
        ASSERT_EQ(gScene.PointCount, c.points);
        ExpectPoint(1, 10, 0);
        const double angle = 2 * 3.141592653589793 / c.points;
        ExpectPoint(2, static_cast<float>(10 * std::cos(angle)), static_cast<float>(10 * std::sin(angle)));
    }
}

// Each refused figure sets scriptOk to false, reports exactly one message, and keeps the two
// points already there instead of replacing or appending.
TEST_F(ProfileTest, OutOfRangeFiguresAreRefusedAndLeaveTheProfile)
{
    struct Case {
        void (*statement)(float, float);
        float a, b;
    };
    const Case cases[] = {
        {PolyStatement, 10, 2},     {PolyStatement, 10, 40},   {PolyStatement, 10, -5},
        {EllipseStatement, 0, 3},   {EllipseStatement, 3, -1}, {OblongStatement, 0, 4},
        {OblongStatement, 3, -1},   {OblongStatement, -3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "arguments " << c.a << ", " << c.b);
        gRun.scriptOk = true;
        host.messages.clear();
        gScene.PointCount = 0;
        AddPoints(2);
        c.statement(c.a, c.b);
        EXPECT_FALSE(gRun.scriptOk);
        EXPECT_EQ(Errors(), std::vector<std::string>{"Paramètres invalides"});
        EXPECT_EQ(gScene.PointCount, 2);
    }
}

TEST_F(ProfileTest, NsSetsTheSegmentCountAndItsTables)
{
    struct Case {
        float value;
        int segments;
    };
    // A value outside the accepted range (7, 100, -3) falls back to 96; accepted values round
    // halves to even, as 8.5 gives 8 and 9.5 gives 10.
    const Case cases[] = {{7, 96}, {100, 96}, {-3, 96}, {8, 8}, {8.4f, 8}, {8.5f, 8}, {9.5f, 10}, {96, 96}, {47.6f, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "NS " << c.value);
        NsStatement(c.value);
        ASSERT_EQ(gScene.SegmentCount, c.segments);
        // The tables hold SegmentCount + 1 entries, the last closing the turn at angle 2π, and
        // entry k is at k times 2π / SegmentCount.
        EXPECT_NEAR(gScene.CosTable[c.segments], 1, 1e-6);
        EXPECT_NEAR(gScene.SinTable[c.segments], 0, 1e-6);
        EXPECT_NEAR(gScene.CosTable[1], std::cos(2 * 3.141592653589793 / c.segments), 1e-6);
    }
}

TEST_F(ProfileTest, CirclePointsEndOnThePositiveFirstAxis)
{
    // The 50 earlier points are replaced: with NS 12 point k is at k times 30 degrees, so point 3
    // is at 90, point 6 at 180 and point 12 back at 0.
    AddPoints(50);
    SetSegmentCount(12);
    CirclePoints(2);
    ASSERT_EQ(gScene.PointCount, 12);
    ExpectPoint(3, 0, 2);
    ExpectPoint(6, -2, 0);
    ExpectPoint(12, 2, 0);
}

using ProfileRunTest = CoreTest;

TEST_F(ProfileRunTest, ProfileStatementsReportTheirErrorsInARun)
{
    struct Case {
        const char* line;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {"Pt(0,0,5); Cercle(5,0,0,0,360,1); Oblong(2,3); Fusion;", nullptr},
        {"Ellipse(3,0);", "Paramètres invalides"},
        {"Poly(7,40);", "Paramètres invalides"},
        {"Poly(10,2.4); Fusion;", nullptr},
        {"Oblong(0,3);", "Paramètres invalides"},
    };
    // Run returns true only when the whole line is accepted; a refused line leaves exactly one
    // message, and the refusals match those of the direct calls above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        host.messages.clear();
        EXPECT_EQ(Run({c.line}), c.error == nullptr);
        if (c.error != nullptr) {
            EXPECT_EQ(Errors(), std::vector<std::string>{c.error});
        }
    }
}

}  // namespace

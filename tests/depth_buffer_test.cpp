// Tests of the depth buffer's scan conversion: facing, the integer view coordinates and render words of the
// facets, the slots a line opens, span fills and their clipping, slot merging and the saturation message.
#include "render/depth_buffer.h"

#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {
// Vertex k (from 0) of facet f once PrepareFacets has made it integer.
IntVertex VertexOf(int f, int k) { return ReadIntVertex(FacetVertices(f)[k]); }

int AddShape(uint8_t op, uint8_t piece)
{
    gScene.CurrentPiece = piece;
    EXPECT_TRUE(OpenShape(kKindManual));
    gScene.ShapeOps[gScene.ShapeCount] = op;
    return gScene.ShapeCount;
}

// Appends a facet, vertices in view coordinates, to the last shape.
int AddFacet(std::initializer_list<Point3> vertices, int tag)
{
    int k = 0;
    for (const Point3& p : vertices) gScene.VertexStaging[k++] = p;
    EXPECT_TRUE(AppendFacet(k, tag));
    gScene.ShapeLastFacet[gScene.ShapeCount] = gScene.FacetCount;
    return gScene.FacetCount;
}

// A box in view coordinates (depth, line, position), its faces counter-clockwise seen from outside; the face
// towards the viewer is the first.
int AddBox(uint8_t op, uint8_t piece, Point3 a, Point3 b, int tag)
{
    const int s = AddShape(op, piece);
    AddFacet({{b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}}, tag);
    AddFacet({{a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}}, tag);
    AddFacet({{a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}}, tag);
    AddFacet({{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}}, tag);
    AddFacet({{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}}, tag);
    AddFacet({{a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z}}, tag);
    return s;
}

void TransformByHand()
{
    for (int f = 1; f <= gScene.FacetCount; ++f)
        for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k)
            FacetVertices(f)[k] = MatrixTimesPoint(gView.viewMatrix, FacetVertices(f)[k]);
}

// The frame driver's steps before its first line.
void PrepareFrame(int firstLine = -1100)
{
    SceneBox();
    FacingPass();
    PrepareFacets(firstLine);
    ShapeLineRanges();
}

int32_t& Near(int slot, int position) { return gDepth.nearDepth[slot][PositionIndex(position)]; }
int32_t& Far(int slot, int position) { return gDepth.farDepth[slot][PositionIndex(position)]; }
uint8_t& Colour(int slot, int position) { return gDepth.surfaceColour[slot][PositionIndex(position)]; }

// Depth along the facet's outward normal, by Newell's formula in view coordinates.
double NormalDepth(int f)
{
    const Point3* v = FacetVertices(f);
    const int n = gScene.FacetTable[f].VertexCount;
    double x = 0;
    for (int k = 0; k < n; ++k) {
        const Point3& a = v[k];
        const Point3& b = v[(k + 1) % n];
        x += (double(a.y) - b.y) * (double(a.z) + b.z);
    }
    return x;
}

class DepthBufferTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        gView.panY = 1012;  // positions are then the rounded heights
    }
};

TEST_F(DepthBufferTest, FacingIsTheSideOfTheFaceTowardsTheViewer)
{
    struct Case {
        float longitude, latitude;
    };
    for (const Case c : {Case{30, 20}, Case{200, -40}, Case{120, 60}, Case{300, 75}}) {
        ASSERT_TRUE(Run({"Par(10,20,30);Fusion;"}));
        gView.cavalier = false;
        SetView(ToRadians(c.longitude), ToRadians(c.latitude), 0, 2);
        TransformByHand();
        FacingPass();
        int facing = 0;
        for (int f = 1; f <= gScene.FacetCount; ++f) {
            const int32_t expected = NormalDepth(f) > 0 ? kFacesViewer : 0;
            EXPECT_EQ(gScene.FacetTable[f].RenderWork[kFacing], expected) << c.longitude << " " << c.latitude;
            facing += gScene.FacetTable[f].RenderWork[kFacing] == kFacesViewer;
        }
        EXPECT_EQ(facing, 3);
    }
}

TEST_F(DepthBufferTest, BoxSeenFromTheFrontAndTheDepthScale)
{
    AddBox(kOpFusion, 1, {-40, 0, 0}, {10, 20, 30}, 5);
    FacingPass();
    EXPECT_EQ(gScene.FacetTable[1].RenderWork[kFacing], kFacesViewer);  // x = 10, nearest
    EXPECT_EQ(gScene.FacetTable[2].RenderWork[kFacing], 0);             // x = -40
    EXPECT_EQ(gDepth.maxAbsDepth, 40);
    EXPECT_EQ(gDepth.depthScale, 2500000);
    EXPECT_EQ(gDepth.depthEpsilon, 125000);

    // A scene nearer than one unit keeps the scale of one unit.
    ResetModel();
    AddBox(kOpFusion, 1, {-0.25f, 0, 0}, {0.5f, 1, 1}, 5);
    FacingPass();
    EXPECT_EQ(gDepth.maxAbsDepth, 1);
    EXPECT_EQ(gDepth.depthScale, 100000000);
    EXPECT_EQ(gDepth.depthEpsilon, 5000000);
}

TEST_F(DepthBufferTest, VerticesBecomeIntegerViewCoordinates)
{
    gView.panY = 350;
    AddShape(kOpFusion, 1);
    const int f = AddFacet({{2.5f, 10.5f, 20.4f}, {-5, 11.5f, -0.5f}, {1, -3.2f, 7.6f}}, 0);
    const int g = AddFacet({{1, 0, 0}, {1, 4, 0}, {1, 4, 4}}, -7);
    FacingPass();
    ASSERT_EQ(gDepth.depthScale, 20000000);
    PrepareFacets(-100);

    struct Expected {
        int32_t d, l, z;
    };
    const Expected expected[] = {{50000000, 10, 682}, {-100000000, 12, 662}, {20000000, -3, 670}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(VertexOf(f, k).d, expected[k].d) << k;
        EXPECT_EQ(VertexOf(f, k).l, expected[k].l) << k;  // 10.5 rounds to the even 10
        EXPECT_EQ(VertexOf(f, k).z, expected[k].z) << k;
    }
    EXPECT_EQ(VertexOf(f, 3).d, expected[0].d);  // the closing copy of vertex 1
    EXPECT_EQ(VertexOf(f, 3).l, expected[0].l);
    EXPECT_EQ(VertexOf(f, 3).z, expected[0].z);
    EXPECT_EQ(gScene.FacetTable[f].RenderWork[kMinLine], -3);
    EXPECT_EQ(gScene.FacetTable[f].RenderWork[kMaxLine], 12);
    EXPECT_EQ(gScene.FacetTable[f].Tag, 113);
    EXPECT_EQ(gScene.FacetTable[g].Tag, -7);
}

TEST_F(DepthBufferTest, CoordinatesFarOutsideThePictureAreHeldInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AddShape(kOpFusion, 1);
    const int f = AddFacet({{1e30f, -1e30f, 3e20f}, {-2e30f, 1e12f, -1e25f}, {0, nan, nan}}, 9);
    AddBox(kOpFusion, 1, {0, -2e9f, -2e9f}, {1, 2e9f, 2e9f}, 4);
    PrepareFrame();
    for (int k = 0; k <= 3; ++k) {
        const IntVertex v = VertexOf(f, k);
        EXPECT_LE(std::abs(v.d), 100000000) << k;
        EXPECT_LE(std::abs(v.l), 1000000) << k;
        EXPECT_LE(std::abs(v.z), 1000000) << k;
    }
    // Lines through such facets fill without overflow; the huge box covers every position.
    for (int line : {-1, 0, 1}) FillSlots(line);
    EXPECT_EQ(gDepth.spanLow, -1013);
    EXPECT_EQ(gDepth.spanHigh, 1013);
}

TEST_F(DepthBufferTest, DepthSlopeOfATiltedFacetAndFacetsSeenEdgeOn)
{
    AddShape(kOpFusion, 1);
    // Depth rises by half a unit per position; 50 units of depth make the scale 2e6 per unit.
    const int tilted = AddFacet({{0, 0, 0}, {0, 10, 0}, {50, 10, 100}, {50, 0, 100}}, 3);
    const int reversed = AddFacet({{50, 0, 100}, {50, 10, 100}, {0, 10, 0}, {0, 0, 0}}, 3);
    const int edgeOn = AddFacet({{0, 5, 0}, {10, 5, 0}, {10, 5, 40}}, 3);   // one line
    const int flat = AddFacet({{0, 0, 20}, {0, 10, 20}, {10, 10, 20}}, 3);  // one position on every line
    FacingPass();
    PrepareFacets(-7);
    // The two crossings of the middle line are positions 0 and 100 at depths 0 and 1e8; the step divides by
    // the 101 positions of the span.
    EXPECT_EQ(gScene.FacetTable[tilted].RenderWork[kDepthSlope], 990099);
    EXPECT_EQ(gScene.FacetTable[reversed].RenderWork[kDepthSlope], 990099);
    EXPECT_EQ(gScene.FacetTable[tilted].RenderWork[kMaxLine], 10);
    for (int f : {edgeOn, flat}) {
        EXPECT_EQ(gScene.FacetTable[f].RenderWork[kMaxLine], -9) << f;
        EXPECT_EQ(gScene.FacetTable[f].RenderWork[kDepthSlope], 0) << f;
    }
}

TEST_F(DepthBufferTest, ShapeLineRangesStartFromTheSceneBox)
{
    AddBox(kOpFusion, 1, {0, -10, 0}, {5, 30, 5}, 4);
    AddBox(kOpCoupe, 1, {0, 50, 0}, {5, 60, 5}, 4);  // beyond the Fusion shapes
    AddBox(kOpInter, 1, {0, 0, 0}, {5, 10, 5}, 4);   // inside them
    PrepareFrame();
    EXPECT_EQ(gDepth.sceneMin.y, -10);
    EXPECT_EQ(gDepth.sceneMax.y, 30);
    EXPECT_EQ(gDepth.shapeMinLine[1], -10);
    EXPECT_EQ(gDepth.shapeMaxLine[1], 30);
    EXPECT_EQ(gDepth.shapeMinLine[2], 30);
    EXPECT_EQ(gDepth.shapeMaxLine[2], 60);
    EXPECT_EQ(gDepth.shapeMinLine[3], 0);
    EXPECT_EQ(gDepth.shapeMaxLine[3], 10);
}

TEST_F(DepthBufferTest, ASpanFillsItsDepthsOnePastItsEnd)
{
    AddShape(kOpFusion, 1);
    const int f = AddFacet({{0, 0, 0}, {0, 10, 0}, {50, 10, 100}, {50, 0, 100}}, 0x1203);
    AddShape(kOpFusion, 2);  // another piece, or the slot that shows nothing would be joined to the first
    AddFacet({{50, 0, 100}, {50, 10, 100}, {0, 10, 0}, {0, 0, 0}}, 8);  // the same plane, facing away
    PrepareFrame();
    const int32_t slope = gScene.FacetTable[f].RenderWork[kDepthSlope];
    const int32_t e = gDepth.depthEpsilon;
    for (int slot : {1, 2})
        for (int z = -kPositionLimit; z <= kPositionLimit + 1; ++z) Near(slot, z) = Far(slot, z) = 777;

    FillSlots(5);
    ASSERT_EQ(gDepth.slotCount, 2);
    for (int z = 0; z <= 101; ++z) {
        EXPECT_EQ(Near(1, z), e + z * slope) << z;
        EXPECT_EQ(Far(2, z), -e + z * slope) << z;
    }
    for (int z = 0; z <= 100; ++z) EXPECT_EQ(Colour(1, z), 0x03) << z;  // the Tag's low byte
    for (int z : {-1, 102}) {
        EXPECT_EQ(Near(1, z), 777) << z;
        EXPECT_EQ(Far(2, z), 777) << z;
    }
    EXPECT_EQ(Colour(1, -1), 0);
    EXPECT_EQ(Colour(1, 101), 0);
    // The facet facing the viewer sets only the near end; where nothing sets the far end, it lies at the back.
    EXPECT_EQ(Far(1, 50), kEmptyDepth);
    EXPECT_EQ(Near(2, 50), 777);
    EXPECT_EQ(Colour(2, 50), 0);  // and only it gives colour
    EXPECT_EQ(gDepth.spanLow, 0);
    EXPECT_EQ(gDepth.spanHigh, 100);
}

TEST_F(DepthBufferTest, SpansAreClippedToThePositionsOfALine)
{
    struct Case {
        float low, high;  // positions of the facet's ends
        bool drawn;
    };
    const Case cases[] = {
        {-1500, 1500, true}, {-1500, -100, true}, {1100, 1200, false}, {1013, 1200, false}, {-1200, -1013, false},
    };
    for (const Case& c : cases) {
        ResetModel();
        AddShape(kOpFusion, 1);
        // Depth follows the position: a hundredth of a unit per position.
        const int f = AddFacet(
            {{c.low / 100, -5, c.low}, {c.low / 100, 5, c.low}, {c.high / 100, 5, c.high}, {c.high / 100, -5, c.high}},
            6);
        PrepareFrame();
        FillSlots(0);
        ASSERT_EQ(gDepth.slotCount, 1);
        const int lo = std::max(int(c.low), -kPositionLimit);
        const int hi = std::min(int(c.high), kPositionLimit);
        int covered = 0;
        for (int z = -kPositionLimit; z <= kPositionLimit; ++z) covered += Colour(1, z) != 0;
        if (!c.drawn) {
            EXPECT_EQ(covered, 0) << c.low << " " << c.high;
            continue;
        }
        EXPECT_EQ(covered, hi - lo + 1) << c.low << " " << c.high;
        EXPECT_EQ(Colour(1, lo), 6);
        EXPECT_EQ(Colour(1, hi), 6);
        // A span that starts below the first position starts there with its depth carried on by the slope.
        const int64_t slope = gScene.FacetTable[f].RenderWork[kDepthSlope];
        const int64_t start = VertexOf(f, 0).d + (lo - int64_t(c.low)) * slope + gDepth.depthEpsilon;
        EXPECT_EQ(Near(1, lo), start) << c.low;
        EXPECT_EQ(Near(1, hi + 1), start + (hi + 1 - lo) * slope) << c.low;
        EXPECT_EQ(gDepth.spanLow, lo);
        EXPECT_EQ(gDepth.spanHigh, hi);
    }
}

// Facets of one shape that overlap on a line (Face statements, or a shape that is not convex): at every
// position the last of them that reaches it gives the colour, and the depths one past its span's end too.
TEST_F(DepthBufferTest, WhereFacetsOfAShapeOverlapTheLastOneStays)
{
    struct Span {
        int lo, hi;
    };
    std::vector<Span> many;  // more separate spans than a line follows, under one that covers them all
    many.push_back({-400, 400});
    for (int k = 0; k < 100; ++k) many.push_back({-390 + 9 * k, -386 + 9 * k});
    many.push_back({-100, 50});
    const std::vector<std::vector<Span>> cases = {
        {{0, 100}, {20, 30}},           // a later one inside an earlier one
        {{20, 30}, {0, 100}},           // an earlier one inside a later one
        {{0, 50}, {50, 90}, {40, 60}},  // ends shared and overlapped
        {{0, 10}, {11, 20}, {30, 40}, {21, 29}, {5, 35}},
        {{62, 66}, {15, 45}, {10, 20}, {40, 70}},  // one joining two later ones, and one under them
        {{0, 100}, {0, 100}, {0, 100}},            // the same facet again and again
        many,
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        ResetModel();
        AddShape(kOpFusion, 1);
        const std::vector<Span>& spans = cases[c];
        std::vector<int> facets;
        for (size_t k = 0; k < spans.size(); ++k) {
            const float depth = 10 + static_cast<float>(k);  // flat: one depth along the span
            const float lo = static_cast<float>(spans[k].lo);
            const float hi = static_cast<float>(spans[k].hi);
            facets.push_back(AddFacet({{depth, -5, lo}, {depth, 5, lo}, {depth, 5, hi}, {depth, -5, hi}},
                                      static_cast<int>(1 + k % 200)));
        }
        PrepareFrame();
        FillSlots(0);
        ASSERT_EQ(gDepth.slotCount, 1);
        for (int z = -kPositionLimit; z <= kPositionLimit; ++z) {
            int colourOf = -1;
            int depthOf = -1;
            for (size_t k = 0; k < spans.size(); ++k) {
                if (z >= spans[k].lo && z <= spans[k].hi) colourOf = static_cast<int>(k);
                if (z >= spans[k].lo && z <= spans[k].hi + 1) depthOf = static_cast<int>(k);
            }
            ASSERT_EQ(Colour(1, z), colourOf < 0 ? 0 : 1 + colourOf % 200) << z;
            if (depthOf >= 0) {
                ASSERT_EQ(Near(1, z), VertexOf(facets[depthOf], 0).d + gDepth.depthEpsilon) << z;
            }
        }
    }
}

TEST_F(DepthBufferTest, SlotsOpenedOnALine)
{
    AddBox(kOpCoupe, 1, {0, 0, 0}, {10, 10, 10}, 4);  // first: nothing to cut
    AddBox(kOpFusion, 1, {0, 0, 0}, {10, 10, 10}, 5);
    AddBox(kOpInter, 1, {0, 20, 0}, {10, 30, 10}, 6);  // opened on every line
    AddBox(kOpCoupe, 2, {0, 0, 0}, {5, 10, 5}, 7);
    AddBox(kOpFusion, 2, {0, 40, 0}, {10, 50, 10}, 8);  // not on line 5
    PrepareFrame();

    FillSlots(5);
    ASSERT_EQ(gDepth.slotCount, 3);
    EXPECT_EQ(gDepth.slotOp[1], kOpFusion);
    EXPECT_EQ(gDepth.slotOp[2], kOpInter);
    EXPECT_EQ(gDepth.slotOp[3], kOpCoupe);
    EXPECT_EQ(gDepth.slotPiece[3], 2);
    for (int z : {-kPositionLimit, 5, kPositionLimit}) {
        EXPECT_EQ(Colour(2, z), 1) << z;
        EXPECT_EQ(Near(2, z), kEmptyDepth) << z;
        EXPECT_EQ(Far(2, z), kEmptyDepth) << z;
    }
    EXPECT_EQ(Colour(1, 5), 5);
    // A Coupe slot shows its far side's colour and is nearest on its near side.
    EXPECT_EQ(Colour(3, 2), 7);
    EXPECT_GT(Near(3, 2), Far(3, 2));

    FillSlots(25);
    ASSERT_EQ(gDepth.slotCount, 1);
    EXPECT_EQ(gDepth.slotOp[1], kOpInter);
    EXPECT_EQ(Colour(1, 5), 6);

    // A history step on piece 2 opens the slots of piece 1 but leaves them empty.
    gView.historyPiece = 2;
    FillSlots(5);
    ASSERT_EQ(gDepth.slotCount, 3);
    EXPECT_EQ(Colour(1, 5), 0);
    EXPECT_EQ(Colour(3, 2), 7);
}

TEST_F(DepthBufferTest, CoupeAloneOnItsLinesOpensNoSlot)
{
    AddBox(kOpCoupe, 1, {0, 0, 0}, {10, 10, 10}, 4);
    AddBox(kOpFusion, 1, {0, 20, 0}, {10, 30, 10}, 5);
    PrepareFrame();
    FillSlots(5);
    EXPECT_EQ(gDepth.slotCount, 0);
    EXPECT_EQ(gDepth.spanLow, 1012);
    EXPECT_EQ(gDepth.spanHigh, -1012);
}

TEST_F(DepthBufferTest, MergeSlotsJoinsTheFirstPairThatDoesNotOverlap)
{
    struct SlotShape {
        uint8_t op, piece;
        int from, to;  // covered positions
    };
    struct Case {
        const char* name;
        SlotShape slots[3];
        int merged;  // first slot of the merged pair, 0 for none
    };
    const Case cases[] = {
        {"disjoint", {{1, 1, -1013, -1}, {1, 1, 0, 1013}, {2, 1, 0, 5}}, 1},
        {"one shared position", {{1, 1, -10, 0}, {1, 1, 0, 10}, {2, 1, 0, 5}}, 0},
        {"other piece", {{1, 1, -10, -1}, {1, 2, 0, 10}, {1, 1, 20, 30}}, 0},
        {"other op", {{1, 1, -10, -1}, {2, 1, 0, 10}, {3, 1, 20, 30}}, 0},
        {"second pair", {{3, 1, -10, 10}, {2, 1, -10, -1}, {2, 1, 0, 10}}, 2},
    };
    for (const Case& c : cases) {
        gDepth.slotCount = 3;
        gDepth.mergeChecked = 0;
        for (int i = 1; i <= 3; ++i) {
            const SlotShape& s = c.slots[i - 1];
            gDepth.slotOp[i] = s.op;
            gDepth.slotPiece[i] = s.piece;
            gDepth.colourLow[i] = static_cast<int16_t>(PositionIndex(s.from));
            gDepth.colourHigh[i] = static_cast<int16_t>(PositionIndex(s.to));
            for (int z = -kPositionLimit; z <= kPositionLimit; ++z) {
                const bool covered = z >= s.from && z <= s.to;
                Colour(i, z) = covered ? uint8_t(10 * i) : 0;
                Near(i, z) = covered ? 1000 * i : -1;
                Far(i, z) = covered ? -1000 * i : -1;
            }
        }
        EXPECT_EQ(MergeSlots(), c.merged != 0) << c.name;
        if (c.merged == 0) {
            EXPECT_EQ(gDepth.slotCount, 3) << c.name;
            for (int i = 1; i <= 3; ++i) EXPECT_EQ(Colour(i, c.slots[i - 1].from), 10 * i) << c.name;
            continue;
        }
        ASSERT_EQ(gDepth.slotCount, 2) << c.name;
        const int i = c.merged;
        const SlotShape& first = c.slots[i - 1];
        const SlotShape& second = c.slots[i];
        EXPECT_EQ(Colour(i, first.from), 10 * i) << c.name;
        EXPECT_EQ(Colour(i, second.from), 10 * (i + 1)) << c.name;
        EXPECT_EQ(Near(i, second.to), 1000 * (i + 1)) << c.name;
        EXPECT_EQ(Far(i, second.to), -1000 * (i + 1)) << c.name;
        EXPECT_EQ(Near(i, first.from), 1000 * i) << c.name;
        if (i == 1) {  // the third slot moved down
            EXPECT_EQ(gDepth.slotOp[2], c.slots[2].op) << c.name;
            EXPECT_EQ(Colour(2, c.slots[2].from), 30) << c.name;
            EXPECT_EQ(Near(2, c.slots[2].from), 3000) << c.name;
        } else {
            EXPECT_EQ(Colour(1, c.slots[0].from), 10) << c.name;
        }
    }
}

TEST_F(DepthBufferTest, SaturationIsShownOncePerFrameAndTheShapeLeftOut)
{
    for (int piece = 1; piece <= kDepthSlots + 1; ++piece)
        AddBox(kOpFusion, uint8_t(piece), {0, 0, 0}, {10, 10, float(piece)}, piece + 1);
    PrepareFrame();
    FillSlots(5);
    EXPECT_EQ(gDepth.slotCount, kDepthSlots);
    EXPECT_EQ(gDepth.slotPiece[kDepthSlots], kDepthSlots);
    FillSlots(6);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Saturation du buffer de profondeur"});

    gDepth.saturationShown = false;  // a new frame
    FillSlots(5);
    EXPECT_EQ(Errors().size(), 2u);
}

// Pockets along a line share one slot as they come, and each position still shows what its own hole shows.
TEST_F(DepthBufferTest, ShapesSideBySideShareOneSlot)
{
    AddBox(kOpFusion, 1, {0, 0, 0}, {10, 10, 100}, 3);
    for (int k = 0; k < 5; ++k) {
        const float z = float(10 + 20 * k);
        AddBox(kOpCoupe, 1, {5, 2, z}, {15, 8, z + 5}, 10 + k);  // pockets from the viewer's side
    }
    AddBox(kOpCoupe, 1, {3, 2, 12}, {15, 8, 14}, 20);  // deeper, inside the first pocket: a slot of its own
    AddBox(kOpCoupe, 2, {5, 2, 50}, {15, 8, 55}, 21);  // another piece
    PrepareFrame();
    FillSlots(5);
    ASSERT_EQ(gDepth.slotCount, 4);
    EXPECT_EQ(gDepth.slotOp[2], kOpCoupe);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Colour(2, 12 + 20 * k), 10 + k) << k;
        EXPECT_EQ(EvaluatePosition(12 + 20 * k), k == 0 ? 20 : 10 + k) << k;
    }
    EXPECT_EQ(EvaluatePosition(5), 3);
}

TEST_F(DepthBufferTest, ShapesOfOnePieceThatDoNotOverlapAreMergedAndDrawn)
{
    constexpr int kBoxes = kDepthSlots + 1;
    for (int j = 0; j < kBoxes; ++j) {
        const float z = float(8 * j - 1000);
        AddBox(kOpFusion, 1, {0, 0, z}, {10, 10, z + 4}, j + 2);
    }
    PrepareFrame();
    FillSlots(5);
    EXPECT_TRUE(Errors().empty());
    EXPECT_LE(gDepth.slotCount, kDepthSlots);
    for (int j = 0; j < kBoxes; ++j) EXPECT_EQ(EvaluatePosition(8 * j - 998), j + 2) << j;
}
}  // namespace

// Scripts that reach and pass the capacities of the tables, the line and the expressions: each must give its
// message (or none) and leave a model the renderer can trust; then some of them are drawn, up to depth-slot
// saturation and coordinates at the edge of the float range.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/render_support.h"

namespace {

// Statements repeated count times, as many per editor line as fit in the characters a line can hold.
std::vector<std::string> Repeated(const std::string& statement, int count)
{
    std::vector<std::string> lines;
    std::string line;
    for (int i = 0; i < count; ++i) {
        // Flushes the line before a statement that would push it past kLineCapacity, so no
        // statement is split between two editor lines. For example, were the capacity 40, two
        // 18-character statements (36) would share a line and the third would open the next.
        if (line.size() + statement.size() > static_cast<size_t>(kLineCapacity)) {
            lines.push_back(line);
            line.clear();
        }
        line += statement;
    }
    // The last, partly filled line is kept, and a count of 0 gives no lines at all.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// a is taken by value, so the caller's vector is left as it was and the copy, with b appended, is
// returned.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// n points of a convex polygon round the origin (a regular n-gon of radius 100).
std::vector<std::string> PolygonPoints(int n)
{
    std::vector<std::string> statements;
    for (int i = 0; i < n; ++i) {
        // Point i sits at i/n of a full turn, so the points run counterclockwise from (100, 0).
        // For n of 4 they are (100,0), (0,100), (-100,0) and (0,-100), up to the rounding of π.
        const double angle = 2 * M_PI * i / n;
        char text[64];
        // Each coordinate takes at most nine characters, as in -100.0000, so a statement stays
        // within 24 characters, inside the 64-byte buffer.
        std::snprintf(text, sizeof text, "Pt(%.4f,%.4f);", 100 * std::cos(angle), 100 * std::sin(angle));
        statements.push_back(text);
    }
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& s : statements) {
        if (line.size() + s.size() > static_cast<size_t>(kLineCapacity)) {
            lines.push_back(line);
            line.clear();
        }
        line += s;
    }
    // The lines are packed as in Repeated, but this last line is pushed even when empty, so n of 0
    // still gives one empty line.
    lines.push_back(line);
    return lines;
}

// A hand-made shape of count triangles.
std::vector<std::string> Faces(int count)
{
    // Manu starts a shape made by hand with three points numbered 1 to 3. Each Face(1,2,3) adds
    // one triangle on them, so Faces(count) yields one shape of count facets.
    return Joined({"Manu;Pt(0,0);Pt(1,0);Pt(0,1);"}, Repeated("Face(1,2,3);", count));
}

// Gives count operands of 1 joined by '+', whose value is count: Operands(3) is "1+1+1". In the
// 26-operand case Tx moves the cylinder by 26, so its smallest x is 21, that is 26 − 5.
std::string Operands(int count)
{
    std::string text = "1";
    for (int i = 1; i < count; ++i) text += "+1";
    return text;
}

// The text that fills a line: "Face(1,2,...)" with as many point numbers as the line holds, closed by ");".
std::string LongestFace(int* count)
{
    std::string line = "Face(1";
    *count = 1;
    for (int k = 2;; ++k) {
        const std::string next = "," + std::to_string(k);
        // The 2 reserves room for the closing ");", so the result fits in kLineCapacity and falls
        // short of it by less than the length of the next ",k".
        if (line.size() + next.size() + 2 > static_cast<size_t>(kLineCapacity)) break;
        line += next;
        *count = k;
    }
    // *count ends as the highest point number written, and the face case defines that many points.
    return line + ");";
}

class LimitsTest : public RenderTest {
protected:
    // What the renderer relies on after any run, finished or stopped.
    void ExpectConsistentModel(bool ok) const
    {
        const Scene& s = gScene;
        ASSERT_GE(s.ShapeCount, 0);
        // ShapeCount stays below kShapeLimit however a run ends, finished or stopped.
        ASSERT_LE(s.ShapeCount, kShapeLimit - 1);
        ASSERT_GE(s.FacetCount, 0);
        ASSERT_LE(s.FacetCount, kMaxFacetNumber);
        int expectedFirst = 1;
        // Shapes must tile the facet table in order: shape 1 starts at facet 1 and each next shape
        // starts right after the previous one ends.
        for (int m = 1; m <= s.ShapeCount; ++m) {
            ASSERT_EQ(s.ShapeFirstFacet[m], expectedFirst) << "shape " << m;
            // An empty shape is allowed, with its last facet one below its first.
            ASSERT_GE(s.ShapeLastFacet[m], s.ShapeFirstFacet[m] - 1) << "shape " << m;
            ASSERT_LE(s.ShapeLastFacet[m], s.FacetCount) << "shape " << m;
            expectedFirst = s.ShapeLastFacet[m] + 1;
        }
        for (int f = 1; f <= s.FacetCount; ++f) {
            ASSERT_GE(s.FacetTable[f].VertexCount, 1) << "facet " << f;
            // The sign of a tag may be either; only its magnitude is bounded, to 2..255.
            const int tag = std::abs(s.FacetTable[f].Tag);
            ASSERT_TRUE(tag >= 2 && tag <= 255) << "facet " << f << " tag " << s.FacetTable[f].Tag;
        }
        // Only a finished run must have every facet inside some shape; after a stop the test
        // allows facets past the last shape's range.
        if (ok) {
            EXPECT_EQ(s.FacetCount, s.ShapeCount == 0 ? 0 : s.ShapeLastFacet[s.ShapeCount]);
        }
    }
};

// One scripted limit. script builds the editor lines when the case runs, ok is what Run must
// return, and errors is the exact list of error messages in order. check holds further assertions
// and runs only when set.
struct LimitCase {
    const char* name;
    std::function<std::vector<std::string>()> script;
    bool ok;
    std::vector<std::string> errors;
    std::function<void()> check;  // may be empty
};

TEST_F(LimitsTest, ScriptsAtAndPastEveryCapacity)
{
    const std::string huge = "9999999999999999999999999999999999999999";  // 40 digits: past the float range
    const std::string tiny = "0." + std::string(50, '0') + "1";           // rounds to 0
    // LongestFace must run here, before the case table, because the face case captures faceArgs
    // and longestFace by value.
    int faceArgs = 0;
    const std::string longestFace = LongestFace(&faceArgs);
    const std::string nested = [] {
        std::string prefix = "Cyl(5,10);Tx(";
        const std::string suffix = ");Fusion;";
        // Takes the room left after the prefix, the suffix and the single "2", and halves it
        // because each level uses one '(' and one ')'. The line ends at kLineCapacity when that
        // room is even and one short of it when it is odd.
        const int depth = (kLineCapacity - static_cast<int>(prefix.size() + suffix.size()) - 1) / 2;
        return prefix + std::string(depth, '(') + "2" + std::string(depth, ')') + suffix;
    }();

    const LimitCase cases[] = {
        {"240 profile points make one extrusion",
         [] { return Joined(PolygonPoints(240), {"EtiZ(0,10,0);Fusion;"}); }, true, {},
         [] {
             EXPECT_EQ(gScene.ShapeCount, 1);
             EXPECT_EQ(gScene.FacetCount, 242);  // 240 walls and two caps of 240 vertices
             // Facet 241, just past the 240 walls, must be a cap holding all 240 profile points.
             EXPECT_EQ(gScene.FacetTable[241].VertexCount, 240);
         }},
        {"the 241st point",
         [] { return Joined(PolygonPoints(240), {"Pt(0,0);", "EtiZ(0,10,0);Fusion;"}); }, false,
         {"Trop de points"}, [] { EXPECT_EQ(gScene.PointCount, 240); }},
        {"an arc that would pass 240 points",
         [] { return Joined(PolygonPoints(230), {"Cercle(5,0,0,0,360,0);EtiZ(0,1,0);Fusion;"}); }, false,
         {"Trop de points"}, [] { EXPECT_EQ(gScene.PointCount, 230); }},
        {"1 999 boxes leave no room for the cutting box",
         [] { return Repeated("Par(1,1,1);Fusion;", 1999); }, false, {"Trop de formes"},
         [] {
             // The boxes already made survive the refusal: 1 999 shapes of six facets, 11 994
             // facets in all.
             EXPECT_EQ(gScene.ShapeCount, 1999);
             EXPECT_EQ(gScene.FacetCount, 1999 * 6);
         }},
        {"1 998 boxes and the cutting box", [] { return Repeated("Par(1,1,1);Fusion;", 1998); }, true, {},
         [] { EXPECT_EQ(gScene.ShapeCount, 1998); }},
        {"32 760 faces and the cutting box's six",
         [] { return Joined(Faces(32760), {"Fusion;"}); }, true, {},
         [] { EXPECT_EQ(gScene.FacetCount, 32760); }},
        {"32 761 faces: the cutting box is facet 32 767",
         [] { return Joined(Faces(32761), {"Fusion;"}); }, false,
         {"Trop de facettes : 32767"}, [] {
             // 32 761 facets plus the cutting box's six would end at 32 767, the number the
             // message names. The faces shape is kept whole.
             EXPECT_EQ(gScene.ShapeCount, 1);
             EXPECT_EQ(gScene.FacetCount, 32761);
         }},
        {"face 32 767 in the middle of the script",
         [] {
             // The facet numbered 32 767 is refused when Face adds it, so the count stops at 32
             // 766.
             return Joined(Faces(32767),
                           {"Fusion;", "Cyl(1,1);Fusion;"});
         },
         false, {"Trop de facettes : 32767"}, [] { EXPECT_EQ(gScene.FacetCount, 32766); }},
        {"a line cut inside an argument list",
         [] {
             // Spaces bring the line to kLineCapacity − 4 characters, so the four characters of
             // "Par(" are the last ones read and the box's arguments are lost. The cylinder before
             // it stays, as the one shape.
             std::string line = "Cyl(5,10);Fusion;";
             while (line.size() < static_cast<size_t>(kLineCapacity) - 4) line += ' ';
             return std::vector<std::string>{line + "Par(1,1,1);Fusion;"};  // only "Par(" is read
         },
         false, {"Paramètres invalides"}, [] { EXPECT_EQ(gScene.ShapeCount, 1); }},
        {"a line cut right after a statement",
         [] {
             // "Fusion;" has seven characters, so padding to kLineCapacity − 7 makes it end
             // exactly at the capacity. The run succeeds because the unknown statement after it is
             // never read.
             std::string line = "Cyl(5,10);";
             while (line.size() < static_cast<size_t>(kLineCapacity) - 7) line += ' ';
             return std::vector<std::string>{line + "Fusion;Bidule;"};  // "Bidule" lies past the line
         },
         true, {}, nullptr},
        {"a face with as many point numbers as a line holds",
         [faceArgs, longestFace] {
             // PolygonPoints(faceArgs) defines exactly the points 1 to faceArgs that the longest
             // face names.
             return Joined(Joined({"Manu;"}, PolygonPoints(faceArgs)), {longestFace, "Fusion;"});
         },
         true, {},
         [faceArgs] {
             // ASSERT stops the check before FacetTable[1] is read when no facet was made.
             ASSERT_EQ(gScene.FacetCount, 1);
             EXPECT_EQ(gScene.FacetTable[1].VertexCount, faceArgs);
         }},
        {"26 operands", [] { return std::vector<std::string>{"Cyl(5,10);Tx(" + Operands(26) + ");Fusion;"}; },
         true, {}, [this] { EXPECT_FLOAT_EQ(MinCoordinate(1, 'x'), 21); }},
        {"27 operands", [] { return std::vector<std::string>{"Cyl(5,10);Tx(" + Operands(27) + ");Fusion;"}; },
         false, {"Paramètres invalides"}, nullptr},
        {"parentheses nested to the end of the line", [nested] { return std::vector<std::string>{nested}; }, true,
         {}, nullptr},
        {"32! as a height", [] { return std::vector<std::string>{"Cyl(1,32!);Fusion;"}; }, true, {},
         nullptr},
        {"33!", [] { return std::vector<std::string>{"Cyl(1,33!);Fusion;"}; }, false, {"Paramètres invalides"},
         nullptr},
        {"40 digits", [huge] { return std::vector<std::string>{"Cyl(5,10);Tx(" + huge + ");Fusion;"}; }, false,
         {"Paramètres invalides"}, nullptr},
        {"a number that rounds to 0",
         [tiny] { return std::vector<std::string>{"Par(1,1," + tiny + ");Fusion;"}; }, false,
         {"Dimensions strictement positives"}, nullptr},
        {"EXP(1000)", [] { return std::vector<std::string>{"V:=EXP(1000);"}; }, false, {"Paramètres invalides"},
         nullptr},
        {"10^40", [] { return std::vector<std::string>{"Cyl(5,10^40);Fusion;"}; }, false, {"Paramètres invalides"},
         nullptr},
        {"LN(0)", [] { return std::vector<std::string>{"Sph(LN(0),1);Fusion;"}; }, false, {"Paramètres invalides"},
         nullptr},
        {"0^-1", [] { return std::vector<std::string>{"NS:=0^-1;"}; }, false, {"Paramètres invalides"}, nullptr},
        {"Anim with 10^9 frames", [] { return std::vector<std::string>{"Anim(0,1,10^9);Cyl(5,10+U);Fusion;"}; },
         true, {}, nullptr},
        {"Anim with 10^38 frames", [] { return std::vector<std::string>{"Anim(0,1,10^38);Cyl(5,10+U);Fusion;"}; },
         true, {}, nullptr},
        {"NS past 96", [] { return std::vector<std::string>{"NS:=10^38;Cyl(5,10);Fusion;"}; }, true, {},
         [] { EXPECT_EQ(gScene.SegmentCount, 96); }},
        {"NS far below 8", [] { return std::vector<std::string>{"NS:=-10^38;Cyl(5,10);Fusion;"}; }, true, {},
         [] { EXPECT_EQ(gScene.SegmentCount, 96); }},
        {"a cylinder of radius 10^38", [] { return std::vector<std::string>{"Cyl(10^38,3*10^38);Fusion;"}; }, true,
         {}, nullptr},
        {"translations past the float range",
         [] { return std::vector<std::string>{"Par(1,1,1);Tx(3*10^38);Tx(3*10^38);Fusion;"}; }, true, {},
         [] {
             // Each Tx adds 3·10^38, which is itself a float. The sum, 6·10^38, passes the largest
             // float (about 3.4·10^38), so some x must become infinite while the run still
             // succeeds.
             bool infinite = false;
             for (int f = 1; f <= gScene.FacetCount; ++f)
                 for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k)
                     infinite = infinite || std::isinf(FacetVertices(f)[k].x);
             EXPECT_TRUE(infinite);
         }},
    };

    // Every case goes through the same checks in the same order, and SCOPED_TRACE tags each
    // failure with the case name.
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages are cleared first so that Errors() sees only this case's.
        host.messages.clear();
        EXPECT_EQ(Run(c.script()), c.ok);
        EXPECT_EQ(Errors(), c.errors);
        ExpectConsistentModel(c.ok);
        // Cases whose check is nullptr skip this step.
        if (c.check) c.check();
    }
}

TEST_F(LimitsTest, HugeCoordinatesAreDrawnInEveryMode)
{
    // A huge cylinder, a box pushed by two 3·10^38 moves split across lines, and a cut sphere give
    // coordinates at and past the float range. Every display item must draw them without stopping
    // and without any message.
    const std::vector<std::string> script = {"Cyl(10^38,3*10^38);Fusion;", "Piece(2);Par(1,1,1);Tx(3*10^38);",
                                             "Tx(3*10^38);Fusion;", "Sph(5,5);Coupe;"};
    for (int item = 0; item < kDisplayModeCount; ++item) {
        SCOPED_TRACE(kDisplayModes[item].caption);
        host.messages.clear();
        Draw(script, item);
        EXPECT_TRUE(gRun.scriptOk);
        EXPECT_EQ(Errors(), std::vector<std::string>{});
    }
    // DrawThreeViews takes no script; it draws what the last Draw left.
    DrawThreeViews();
    EXPECT_TRUE(gRun.scriptOk);
}

TEST_F(LimitsTest, OverlappingPiecesSaturateTheDepthSlotsOncePerRedraw)
{
    // Sets the segment count to 8, while 200 overlapping spheres, shifted by 0 to 6 in z, pile
    // their facets onto the same pixels.
    std::vector<std::string> script = {"NS:=8;"};
    // piece % 7 cycles the z shift through 1, 2, … 6, 0.
    for (int piece = 1; piece <= 200; ++piece)
        script.push_back("Piece(" + std::to_string(piece) + ");Sph(50,50);Tz(" + std::to_string(piece % 7) +
                         ");Fusion;");
    // Three redraws, the last in display item 0, check that the saturation message comes back on
    // each redraw rather than once per run.
    for (int redraw = 0; redraw < 3; ++redraw) {
        SCOPED_TRACE(redraw);
        host.messages.clear();
        Draw(script, redraw == 2 ? 0 : kRenduContItem);
        EXPECT_TRUE(gRun.scriptOk);
        // Exactly one message is expected, however many depth slots saturate during the redraw.
        EXPECT_EQ(Errors(), std::vector<std::string>{"Saturation du buffer de profondeur"});
        EXPECT_EQ(gScene.ShapeCount, 200);
    }
}

}  // namespace

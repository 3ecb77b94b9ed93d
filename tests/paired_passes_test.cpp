// The two-pass display modes drawn with both passes at once give the very picture the two passes give one
// after the other: every example and scenes made to bring out what the passes do differently (flush faces the
// outline pass moves nearer, cuts whose caps lie in one plane, intersections, pieces, facets of code 0), in
// every layout, with and without the shapes in front of the section plane, on one thread and on several.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "render/animation_sheet.h"
#include "render/paired_passes.h"
#include "render/shading.h"
#include "render/surface.h"
#include "render/workers.h"
#include "tests/reference_support.h"
#include "tests/test_support.h"

namespace {

constexpr int kTwoPassItems[] = {3, 4, 5, 6};  // "Rendu Fac", "Rendu Cont", "Couleur Fac", "Couleur Cont"
constexpr int kCouleurContItem = 6;

struct Scene {
    const char* name;
    std::vector<std::string> lines;
};

// A grid of holes in a plate and of boxes on it: every other one of a height of its own, the others with faces
// in shared planes (flush with the plate, or stacked), so that slots the outline pass moves facets of and
// slots it does not are joined along a line.
std::vector<std::string> MixedHeights()
{
    std::vector<std::string> lines = {"Par(100,100,5);Fusion;"};
    for (int i = 0; i < 36; ++i) {
        const std::string at = "Tx(" + std::to_string(8 + (i % 6) * 16) + ");Ty(" + std::to_string(8 + (i / 6) * 16) + ");";
        const std::string own = std::to_string(1 + i / 2);
        const bool hole = (i / 6) % 2 == 0;
        if (hole && i % 2 == 0) lines.push_back("Cyl(3," + std::to_string(8 + i) + ");" + at + "Tz(-" + own + ");Coupe;");
        if (hole && i % 2 == 1) lines.push_back("Cyl(3,5);" + at + "Coupe;");
        if (!hole && i % 2 == 0) lines.push_back("Par(6,6," + own + ");" + at + "Tz(5);Fusion;");
        if (!hole && i % 2 == 1)
            lines.push_back("Par(6,6,3);" + at + "Tz(5);Fusion;Par(6,6,3);" + at + "Tz(8);Fusion;");
    }
    return lines;
}

const Scene kScenes[] = {
    {"stacked boxes, flush faces",
     {"Par(10,10,10);Fusion;", "Par(10,10,10);Tz(10);Fusion;", "Par(10,10,10);Tx(10);Fusion;",
      "Par(4,4,30);Tx(3);Ty(3);Tz(-5);Coupe;"}},
    {"plate with holes whose caps share their planes",
     {"Par(60,60,5);Fusion;", "Cyl(3,20);Tx(10);Ty(10);Tz(-5);Coupe;", "Cyl(3,20);Tx(30);Ty(10);Tz(-5);Coupe;",
      "Cyl(3,20);Tx(10);Ty(30);Tz(-5);Coupe;", "Cyl(4,5);Tx(45);Ty(45);Coupe;"}},
    {"holes and boxes of their own heights between flush ones", MixedHeights()},
    {"bosses and cones standing on a plate",
     {"Par(60,60,5);Fusion;", "Par(8,8,12);Tx(5);Ty(5);Fusion;", "Cone(5,2,8);Tx(30);Ty(30);Tz(5);Fusion;",
      "Cyl(3,20);Tx(45);Ty(15);Tz(-5);Coupe;"}},
    {"intersection with a flush box",
     {"Sph(20,20);Fusion;", "Par(30,30,30);Tx(-15);Ty(-15);Tz(-10);Inter;", "Par(10,10,10);Tx(-5);Ty(-5);Tz(20);Fusion;"}},
    {"pieces touching",
     {"Piece(1,1);", "Par(20,20,10);Fusion;", "Piece(2,4);", "Par(20,20,10);Tz(10);Fusion;",
      "Par(20,20,10);Tx(20);Fusion;"}},
    {"pieces touching below a shape of their own",
     {"Piece(1,1);", "Par(20,20,10);Fusion;", "Piece(2,4);", "Sph(5,5);Tx(10);Ty(10);Tz(40);Fusion;",
      "Par(20,20,10);Tz(10);Fusion;", "Par(20,20,10);Tx(20);Fusion;"}},
    {"a piece colour out of range, which is ignored",
     {"Piece(1,8);", "Par(20,20,20);Fusion;", "Sph(12,12);Tx(30);Fusion;"}},
    {"a grey face whose first three corners lie on a line: its shade is code 0, its outline code is not",
     {"Couleur(7);", "Manu;Pt(0,0,0);Pt(0,10,0);Pt(0,20,0);Pt(0,20,20);Pt(0,0,20);Face(1,2,3,4,5);Fusion;",
      "Couleur(4);", "Par(10,10,10);Ty(30);Fusion;"}},
    {"faces on faces",
     {"Manu;Pt(0,0,0);Pt(30,0,0);Pt(0,30,0);Pt(0,0,30);Face(1,2,3);Face(1,3,2);Face(1,2,4);Fusion;",
      "Par(10,10,10);Fusion;"}},
};

std::vector<uint16_t> Picture() { return {&gSurface.pixels[0][0], &gSurface.pixels[0][0] + sizeof gSurface.pixels / 2}; }

// The pixels that differ, and where the first one is.
std::string Difference(const std::vector<uint16_t>& expected, const std::vector<uint16_t>& actual)
{
    int count = 0;
    size_t first = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i] && count++ == 0) first = i;
    if (count == 0) return "";
    return std::to_string(count) + " pixels differ, the first at x " + std::to_string(first % kSurfaceWidth) +
           ", y " + std::to_string(first / kSurfaceWidth);
}

class PairedPassesTest : public CoreTest {
protected:
    // Draws the script with the passes one after the other on one thread, then at once on three.
    template <typename Draw>
    void ExpectSamePicture(const std::string& what, bool shapesInFront, Draw draw)
    {
        SetWorkerCount(1);
        draw(DrawOptions{true, shapesInFront});
        const std::vector<uint16_t> separate = Picture();
        SetWorkerCount(3);
        draw(DrawOptions{false, shapesInFront});
        EXPECT_EQ(Difference(separate, Picture()), "") << what << (shapesInFront ? ", shapes in front" : "");
    }
};

TEST_F(PairedPassesTest, EveryExampleAndSceneDrawsAsTheTwoPassesOneAfterTheOther)
{
    const int workers = WorkerCount();
    for (const int item : kTwoPassItems)
        for (const Layout layout : kLayouts)
            for (const bool shapesInFront : {false, true}) {
                if (shapesInFront && layout != Layout::CutView) continue;  // the one layout that asks
                const std::string where = ", item " + std::to_string(item) + ", " + LayoutName(layout);
                for (const std::string& example : ExampleNames())
                    ExpectSamePicture(example + where, shapesInFront, [&](DrawOptions options) {
                        DrawReference(&host, example, item, layout, options);
                    });
                for (const Scene& scene : kScenes)
                    ExpectSamePicture(scene.name + where, shapesInFront, [&](DrawOptions options) {
                        DrawScript(&host, ScriptLines(scene.lines), item, layout, options);
                    });
            }
    SetWorkerCount(workers);
}

// The sheet of "Anim" draws each cell's two passes, at once where it can.
TEST_F(PairedPassesTest, AnimationSheetDrawsAsThePassesOneAfterTheOther)
{
    for (const int item : kTwoPassItems) {
        std::vector<uint16_t> pictures[2];
        for (const bool separate : {true, false}) {
            ResetProgramState(&host);
            gPaired.separate = separate;
            host.lines = {"Anim(0,90,5);", "Par(20,20,10);Fusion;", "Par(20,20,10);Tz(10);Rz(U);Fusion;",
                          "Cyl(4,40);Tx(10);Ty(10);Tz(-5);Coupe;"};
            SelectDisplayItem(item);
            Relecture();
            DrawAnimationSheet();
            pictures[separate] = Picture();
        }
        EXPECT_EQ(Difference(pictures[1], pictures[0]), "") << item;
    }
}

// The comparison above must see the passes drawn at once where they can be: with facets the outline pass
// moves, in three views, and not where the outline pass draws a cut view whole (asked in the flat colour
// modes with the oblique projection).
TEST_F(PairedPassesTest, ViewsAreDrawnWithBothPassesAtOnceWhereTheyCanBe)
{
    const struct {
        Layout layout;
        DrawOptions options;
        int pairedViews;
    } cases[] = {
        {Layout::Single, {}, 1},
        {Layout::ThreeViews, {}, 3},
        {Layout::CutThreeViews, {}, 3},
        {Layout::CutView, {}, 1},
        {Layout::CutView, {false, true}, 0},
        {Layout::Single, {true, false}, 0},
    };
    for (const auto& c : cases) {
        DrawScript(&host, ScriptLines(kScenes[1].lines), kCouleurContItem, c.layout, c.options);
        EXPECT_EQ(gPaired.pairedViews, c.pairedViews) << LayoutName(c.layout);
        EXPECT_GT(std::count(gPaired.moved, gPaired.moved + gScene.FacetCount + 1, true), 0) << LayoutName(c.layout);
    }
}

}  // namespace

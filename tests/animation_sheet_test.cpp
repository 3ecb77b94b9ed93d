// The animation sheet: the grid for the drawing's shape and frame count, and the cells drawn.
#include "render/animation_sheet.h"

#include "render/shading.h"
#include "render/surface.h"
#include "tests/test_support.h"

namespace {

TEST(AnimationGridTest, GridFollowsTheShapeOfTheDrawingAndHoldsEveryFrame)
{
    struct Case {
        int width, height, frames, columns, rows;
    };
    const Case cases[] = {
        {110, 100, 10, 4, 3},  // a little wider than tall
        {100, 300, 5, 5, 1},   // three times as tall as wide
        {300, 100, 20, 4, 5},  // three times as wide: 2x4, 3x4, 3x5, 4x5
        {100, 100, 2, 3, 2},   // square
        {100, 150, 2, 3, 1},   // taller than wide
        {100, 100, 36, 7, 6},
    };
    for (const Case& c : cases) {
        const AnimationGrid grid = AnimationGridFor(c.width, c.height, c.frames);
        EXPECT_EQ(grid.columns, c.columns) << c.width << "x" << c.height << " N=" << c.frames;
        EXPECT_EQ(grid.rows, c.rows) << c.width << "x" << c.height << " N=" << c.frames;
    }
}

class AnimationSheetTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        SelectDisplayItem(2);  // "Rendu"
        gView.cavalier = false;
    }
    static bool CellIsBlank(int x0, int y0, int width, int height)
    {
        for (int y = y0; y < y0 + height; ++y)
            for (int x = x0; x < x0 + width; ++x)
                if (FromRgb565(gSurface.pixels[y][x]) != kWhite) return false;
        return true;
    }
};

TEST_F(AnimationSheetTest, EveryFrameGetsACellFromTheFirstValue)
{
    // A block twice as wide as tall that sinks with U: five frames.
    host.lines = {"Anim(0,40,5);", "Par(5,20,10);Tz(-U/10);Fusion;"};
    Relecture();
    const float scale = gView.scale;
    DrawAnimationSheet();
    EXPECT_EQ(gView.scale, scale);
    EXPECT_FALSE(gRun.animSheetActive);
    EXPECT_FALSE(host.animationEnabled);  // the sheet's runs leave the button disabled
    // Frames 0..4 fill the first five cells, row by row, of a 3 x 2 grid (400 x 400 cells); the last stays
    // empty. The cells are drawn column by column, so frame 2 (top right) is the last one drawn.
    for (int cell = 0; cell < 6; ++cell) {
        const bool blank = CellIsBlank((cell % 3) * 400, (cell / 3) * 400, 400, 400);
        EXPECT_EQ(blank, cell == 5) << cell;
    }
    EXPECT_EQ(gRun.animFrame, 2);
}

TEST_F(AnimationSheetTest, NothingHappensWithoutAnAnimation)
{
    for (const char* script : {"Par(5,5,5);Fusion;", "Anim(40,10,5);Par(5,5,5);Fusion;", "Anim(0,1,5);"}) {
        ClearImage();
        gSurface.pixels[0][0] = 0;
        host.lines = {script};
        DrawAnimationSheet();
        EXPECT_EQ(gSurface.pixels[0][0], 0) << script;
        EXPECT_FALSE(gRun.animSheetActive);
    }
}

}  // namespace

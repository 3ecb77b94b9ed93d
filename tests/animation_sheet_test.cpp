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

TEST(AnimationGridTest, CellsNeverShrinkBelowWhatShowsADrawing)
{
    struct Case {
        int width, height, frames, columns, rows;
    };
    const Case cases[] = {
        {100, 100, 600, 30, 20},
        {100, 100, 2000000000, 30, 20},
        {100, 300, 2000000000, 30, 20},
        {300, 100, 1000, 30, 20},
    };
    for (const Case& c : cases) {
        const AnimationGrid grid = AnimationGridFor(c.width, c.height, c.frames);
        EXPECT_EQ(grid.columns, c.columns) << c.width << "x" << c.height << " N=" << c.frames;
        EXPECT_EQ(grid.rows, c.rows) << c.width << "x" << c.height << " N=" << c.frames;
    }
    // More frames than cells: frames spread from the first over the whole range.
    const AnimationGrid full{30, 20};
    EXPECT_EQ(SheetCellFrame(0, full, 6000), 0);
    EXPECT_EQ(SheetCellFrame(1, full, 6000), 10);
    EXPECT_EQ(SheetCellFrame(599, full, 6000), 5990);
    EXPECT_EQ(SheetCellFrame(599, full, 2000000000), 1996666666);
    EXPECT_EQ(SheetCellFrame(4, AnimationGrid{3, 2}, 5), 4);
    EXPECT_EQ(SheetCellFrame(5, AnimationGrid{3, 2}, 5), 5);  // left empty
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

TEST_F(AnimationSheetTest, FramesOfAMovingPartStayInTheirCells)
{
    // The block moves three times its width sideways and rises: measured on its first frame alone, the
    // later frames would spill into the next cells and past the picture's edge.
    host.lines = {"Anim(0,40,5);", "Par(10,10,10);Ty(U);Tz(U/2);Fusion;"};
    Relecture();
    DrawAnimationSheet();
    // 3 x 2 cells of 400 x 400: the lines between them and the picture's edges stay white.
    for (int x : {0, 399, 400, 799, 800, 1199})
        EXPECT_TRUE(CellIsBlank(x, 0, 1, 800)) << "column " << x;
    for (int y : {0, 399, 400, 799})
        EXPECT_TRUE(CellIsBlank(0, y, 1200, 1)) << "row " << y;
    for (int cell = 0; cell < 5; ++cell)
        EXPECT_FALSE(CellIsBlank((cell % 3) * 400, (cell / 3) * 400, 400, 400)) << cell;
}

TEST_F(AnimationSheetTest, AHugeFrameCountDrawsWhatTheCellsCanShow)
{
    // Two thousand million frames: the sheet draws 600 of them, spread over the range, and ends.
    host.lines = {"Anim(0,360,2000000000);", "Par(10,10,10);Rz(U);Fusion;"};
    Relecture();
    DrawAnimationSheet();
    EXPECT_FALSE(gRun.animSheetActive);
    // Drawn column by column, the last cell is the bottom right one.
    EXPECT_EQ(gRun.animFrame, SheetCellFrame(599, AnimationGrid{30, 20}, 2000000000));
    for (int cell : {0, 29, 570, 599})
        EXPECT_FALSE(CellIsBlank((cell % 30) * 40, (cell / 30) * 40, 40, 40)) << cell;
    for (int x : {39, 40, 1199})
        EXPECT_TRUE(CellIsBlank(x, 0, 1, 800)) << "column " << x;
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

// History navigation: the step's button caption and colour, the "<<<<" mark, and what is drawn.
#include "render/history.h"

#include "host/shell_state.h"
#include "render/shading.h"
#include "render/surface.h"
#include "tests/test_support.h"

namespace {

class HistoryTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        SelectDisplayItem(kRenduContItem);
        gView.cavalier = false;
        gView.showAxes = false;
        host.lines = {"Cyl(5,10);Fusion;", "Par(4,4,4);Tx(20);Coupe;"};
        Relecture();
    }
    static uint32_t Pixel(int x, int y) { return FromRgb565(gSurface.pixels[y][x]); }
};

TEST_F(HistoryTest, StepsThroughTheGroupsAndMarksTheirLines)
{
    HistoryStart();
    EXPECT_EQ(gShell.historyGroup, 1);
    EXPECT_EQ(host.historyCaption, "forme: 1\rpièce: 1");
    EXPECT_EQ(host.historyColour, 0xFF0000u);
    EXPECT_EQ(host.lines[0], "Cyl(5,10);Fusion;<<<<");
    EXPECT_EQ(host.revealedLine, 0);
    HistoryForward();
    EXPECT_EQ(host.historyCaption, "forme: 2\rpièce: 1");
    EXPECT_EQ(host.historyColour, 0x0000FFu);
    EXPECT_EQ(host.lines[0], "Cyl(5,10);Fusion;");  // the run removed the earlier mark
    EXPECT_EQ(host.lines[1], "Par(4,4,4);Tx(20);Coupe;<<<<");
    HistoryForward();
    EXPECT_EQ(gShell.historyGroup, 1);
    HistoryBack();
    EXPECT_EQ(gShell.historyGroup, 2);
    HistoryBack();
    HistoryBack();
    EXPECT_EQ(gShell.historyGroup, 2);  // from 1 back to the last group
    EXPECT_EQ(gView.historyPiece, 0);
}

TEST_F(HistoryTest, OneLineGetsOneMarkPerStep)
{
    host.lines = {"Cyl(5,10);Fusion;Par(4,4,4);Tx(20);Coupe;"};
    HistoryStart();
    HistoryForward();
    EXPECT_EQ(host.lines[0], "Cyl(5,10);Fusion;Par(4,4,4);Tx(20);Coupe;<<<<");
}

TEST_F(HistoryTest, DrawsOnlyThePieceOfTheStepWithTheGroupOutlinedThick)
{
    host.lines = {"Par(10,20,30);Fusion;", "Piece(2);Par(10,20,30);Ty(-30);Fusion;"};
    gShell.historyGroup = 1;
    ShowHistoryStep();
    EXPECT_NE(Pixel(530, 300), kWhite);  // piece 1: y 0..20, columns 500..560
    EXPECT_EQ(Pixel(440, 300), kWhite);  // piece 2 left out
    // The group's outline is two pixels wide: its left edge covers columns 500 and 501 in the shape's colour.
    const uint32_t blue = FromRgb565(ToRgb565(ShadingPalette[3]));
    EXPECT_EQ(Pixel(500, 300), blue);
    EXPECT_EQ(Pixel(501, 300), blue);
}

TEST_F(HistoryTest, WireFrameStepDrawsThePieceInOutline)
{
    SelectDisplayItem(7);
    host.lines = {"Par(10,20,30);Fusion;", "Piece(2);Par(10,20,30);Ty(-30);Fusion;"};
    gShell.historyGroup = 2;
    ShowHistoryStep();
    EXPECT_EQ(host.historyCaption, "forme: 2\rpièce: 2");
    EXPECT_EQ(Pixel(530, 300), kWhite);
    EXPECT_NE(Pixel(410, 350), kWhite);  // piece 2's bottom edge, y -30..-10
}

TEST_F(HistoryTest, AFailedRunChangesNothing)
{
    host.lines = {"Bidule;"};
    gShell.historyGroup = 1;
    ShowHistoryStep();
    EXPECT_EQ(host.historyCaption, "Historique");
    ResetHistoryButton();
    EXPECT_EQ(host.historyColour, 0u);
}

}  // namespace

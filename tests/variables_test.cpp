// Variables, Atan, Anim and IfU.
#include "script/variables.h"

#include <cmath>

#include "tests/test_support.h"

namespace {

using VariablesTest = CoreTest;

// The first run shows a variable's value reaching a later statement's argument, with Cyl getting
// 2*PI as V. The second run reads back each step: W=3, R=4, S=8, T=8, A=8/4=2, and it takes both
// the ":=" and "=" forms.
TEST_F(VariablesTest, AssignmentsFeedLaterArgumentsAndDoNotSurviveTheRun)
{
    EXPECT_TRUE(Run({"V=2*PI;Cyl(V,10);Fusion;"}));
    EXPECT_FLOAT_EQ(MaxCoordinate(1, 'x'), 6.2831855f);
    EXPECT_TRUE(Run({"W:=3;R=W+1;S=(R*2);T=S;A=T/4;"}));
    EXPECT_EQ(gRun.Variables[kVarT], 8);
    EXPECT_EQ(gRun.Variables[kVarA], 2);
    // Variables start from zero on each run, so W reads 0 here and V=0+1=1.
    EXPECT_TRUE(Run({"V=W+1;"}));  // W is read before any assignment of this run
    EXPECT_EQ(gRun.Variables[kVarV], 1);
    EXPECT_EQ(gRun.Variables[kVarW], 0);
}

// A variable name followed by a parenthesised argument is refused as invalid parameters. A
// division by zero on the right of "=" also fails the run.
TEST_F(VariablesTest, AssignmentKeepsItsClosingParenthesis)
{
    EXPECT_FALSE(Run({"V(5);"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Paramètres invalides"});
    EXPECT_FALSE(Run({"V=1/0;"}));
}

TEST_F(VariablesTest, AtanGivesThePolarAngle)
{
    const float pi = 3.1415927f;
    struct Case {
        float y, x, expected;
    };
    // The angle is kept in [0, 2π), so the lower quadrants give 5π/4 and 7π/4 rather than negative
    // values. The origin (0, 0) gives 3π/2.
    const Case cases[] = {
        {1, 1, pi / 4},   {1, -1, 3 * pi / 4}, {-1, -1, 5 * pi / 4}, {-1, 1, 7 * pi / 4},
        {0, 0, 4.712389f}, {0, -2, pi},         {3, 0, 1.5707964f},   {0, 2, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(PolarAngle(c.y, c.x), c.expected, 1e-6) << c.y << "," << c.x;
    // Atan leaves its result in A, and V=A copies π out of it.
    EXPECT_TRUE(Run({"Atan(0,-2);V=A;"}));
    EXPECT_EQ(gRun.Variables[kVarV], pi);
}

TEST_F(VariablesTest, AnimDerivesUFromTheSlider)
{
    EXPECT_TRUE(Run({"Anim(0,360,36);", "Cyl(5,10);Rz(U);Fusion;"}));
    EXPECT_TRUE(host.sliderVisible);
    EXPECT_EQ(host.sliderMax, 36);
    EXPECT_TRUE(host.animationEnabled);
    EXPECT_TRUE(gRun.animUsed);
    // With 36 frames over 0..360, slider position 9 gives U = 0 + 9*360/36 = 90. Rerunning the
    // same lines picks this up.
    host.MoveSlider(9);
    EXPECT_TRUE(Run(host.lines));
    EXPECT_EQ(gRun.Variables[kVarU], 90);
    EXPECT_EQ(host.caption, "Sivek Vue(0,0,0), Echelle=3, 1 Formes, 34 facettes, U=90");
}

TEST_F(VariablesTest, SliderIsResetOnlyWhenTheFrameCountChanges)
{
    EXPECT_TRUE(Run({"Anim(0,90,10);"}));
    host.MoveSlider(4);
    // The frame count is still 10, so the slider keeps position 4 and U = 4*90/10 = 36. Changing
    // to 20 frames puts it back to 0.
    EXPECT_TRUE(Run({"Anim(0,90,10);Couleur(2);"}));
    EXPECT_EQ(host.sliderPosition, 4);
    EXPECT_EQ(gRun.Variables[kVarU], 36);
    EXPECT_TRUE(Run({"Anim(0,90,20);"}));
    EXPECT_EQ(host.sliderPosition, 0);
    EXPECT_EQ(gRun.Variables[kVarU], 0);
    // U is not reset by a run without Anim.
    host.MoveSlider(10);
    // Slider 10 of 20 gives U = 10*90/20 = 45. The next run has no Anim: it keeps that U but
    // switches the animation off.
    EXPECT_TRUE(Run({"Anim(0,90,20);"}));
    EXPECT_TRUE(Run({"Couleur(1);"}));
    EXPECT_EQ(gRun.Variables[kVarU], 45);
    EXPECT_FALSE(host.animationEnabled);
}

TEST_F(VariablesTest, AnimWithoutFramesIsRefused)
{
    // A frame count below one, fractional or negative, is refused.
    EXPECT_FALSE(Run({"Anim(0,90,0.4);"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Paramètres invalides"});
    EXPECT_FALSE(Run({"Anim(0,90,-3);"}));
}

TEST_F(VariablesTest, AnimationSheetUsesTheFrameNotTheArguments)
{
    EXPECT_TRUE(Run({"Anim(0,90,10);"}));
    // With the animation sheet active, U comes from animFrame and the frame count of the earlier
    // Anim: 5*90/10 = 45. The new arguments are ignored and the slider is left at 10.
    gRun.animSheetActive = true;
    gRun.animFrame = 5;
    EXPECT_TRUE(Run({"Anim(1000,2000,3);"}));
    EXPECT_EQ(gRun.Variables[kVarU], 45);
    EXPECT_FALSE(gRun.animUsed);
    EXPECT_FALSE(host.animationEnabled);
    EXPECT_EQ(host.sliderMax, 10);
}

TEST_F(VariablesTest, IfUSkipsTheRestOfItsLineOnly)
{
    EXPECT_TRUE(Run({"IfU(0); Cyl(5,10); Fusion;", "Couleur(3);"}));
    EXPECT_EQ(gScene.ShapeCount, 1);
    EXPECT_TRUE(Run({"Anim(0,10,10);"}));
    host.MoveSlider(3);
    // The slider at 3 makes U = 3, which differs from IfU's 0. Cyl and Fusion on that line are
    // skipped, while Couleur on the next line still runs.
    EXPECT_TRUE(Run({"Anim(0,10,10);", "IfU(0); Cyl(5,10); Fusion;", "Couleur(3);"}));
    EXPECT_EQ(gScene.ShapeCount, 0);
    EXPECT_EQ(gScene.CurrentColour, 3);
}

}  // namespace

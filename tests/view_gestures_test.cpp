// Tests of the gestures' arithmetic: the turn of a drag, the wheel's factor, the zoom that keeps the model
// point under the cursor in place, and the pacing of a drag's redraws.
#include "render/view_gestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/test_support.h"

namespace {
using ViewGesturesTest = CoreTest;

float Degrees(float radians) { return static_cast<float>(Extended(radians) * 180 / kPiExtended); }

TEST_F(ViewGesturesTest, DragTurnsByHalfADegreePerPixel)
{
    const struct {
        ViewAngles atPress;
        int dx, dy;
        float longitude, latitude;  // degrees after the drag
    } cases[] = {
        {{0, 0, 0}, 20, 0, 350, 0},       // right: the front turns right
        {{0, 0, 0}, -20, 0, 10, 0},
        {{0, 0, 0}, 0, 20, 0, 10},        // down: the top comes into view
        {{0, 0, 0}, 0, -180, 0, 270},     // up by 90 degrees: seen from below, as "Dessous"
        {{0, 0, 0}, 720, 0, 0, 0},        // a whole turn
        {{ToRadians(350), ToRadians(5), 0}, -40, 30, 10, 20},
    };
    for (const auto& row : cases) {
        const ViewAngles turned = DragTurn(row.atPress, row.dx, row.dy);
        EXPECT_NEAR(Degrees(turned.longitude), row.longitude, 1e-3) << row.dx << "," << row.dy;
        EXPECT_NEAR(Degrees(turned.latitude), row.latitude, 1e-3) << row.dx << "," << row.dy;
        EXPECT_GE(turned.longitude, 0);
        EXPECT_LT(turned.longitude, kTwoPi);
    }
    EXPECT_EQ(DragTurn({0, 0, 1.5f}, 13, -7).roll, 1.5f);
}

TEST_F(ViewGesturesTest, OneNotchIsTheFactorOfPlusAndMinus)
{
    EXPECT_EQ(WheelZoomFactor(kWheelNotch, false), kZoomFactor);
    EXPECT_NEAR(WheelZoomFactor(-kWheelNotch, false), 1 / kZoomFactor, 1e-15);
    EXPECT_NEAR(WheelZoomFactor(2 * kWheelNotch, false), kZoomFactor * kZoomFactor, 1e-15);
    EXPECT_NEAR(WheelZoomFactor(kFineWheelSteps * kWheelNotch, true), kZoomFactor, 1e-15);
    EXPECT_LT(WheelZoomFactor(kWheelNotch, true), kZoomFactor);
    EXPECT_GT(WheelZoomFactor(kWheelNotch, true), 1);
    EXPECT_EQ(WheelZoomFactor(0, false), 1);
}

// The picture pixel of a model point with the current ViewState, as the wire frame places it.
void PixelOf(const Point3& point, int* column, int* row)
{
    SetView(gView.longitude, gView.latitude, gView.roll, gView.scale);
    const Point3 v = MatrixTimesPoint(gView.viewMatrix, point);
    *column = static_cast<int>(gView.panX + RoundHalfEven(v.y));
    *row = static_cast<int>(gView.panY - RoundHalfEven(v.z));
}

TEST_F(ViewGesturesTest, ZoomKeepsTheModelPointUnderTheCursor)
{
    const struct {
        bool cavalier;
        float longitude, latitude;
        float scale;
        Point3 point;
        Extended factor;
    } cases[] = {
        {false, 0, 0, 3, {0, 40, 25}, kZoomFactor},
        {false, 0, 0, 3, {0, -70, -33}, 1 / kZoomFactor},
        {true, 0, 0, 3, {12, 40, 25}, kZoomFactor * kZoomFactor * kZoomFactor},
        {true, 30, 20, 7.5f, {-8, 15, 60}, 1 / (kZoomFactor * kZoomFactor)},
        {true, 200, 300, 0.4f, {100, -300, 50}, WheelZoomFactor(kWheelNotch, true)},
        {false, 90, 0, 14, {-2, 3, -1}, 1.0L},
    };
    for (const auto& row : cases) {
        gView.cavalier = row.cavalier;
        SetAngles(ToRadians(row.longitude), ToRadians(row.latitude), 0);
        gView.scale = row.scale;
        gView.panX = 500;
        gView.panY = 350;
        int column = 0, line = 0;
        PixelOf(row.point, &column, &line);
        const PanAndScale zoomed = ZoomAbout(gView.scale, gView.panX, gView.panY, column, line, row.factor);
        EXPECT_EQ(zoomed.scale, static_cast<float>(row.scale * row.factor));
        gView.scale = zoomed.scale;
        gView.panX = zoomed.panX;
        gView.panY = zoomed.panY;
        int columnAfter = 0, lineAfter = 0;
        PixelOf(row.point, &columnAfter, &lineAfter);
        EXPECT_LE(std::abs(columnAfter - column), 1) << row.point.y << " x" << static_cast<double>(row.factor);
        EXPECT_LE(std::abs(lineAfter - line), 1) << row.point.z << " x" << static_cast<double>(row.factor);
    }
}

TEST_F(ViewGesturesTest, ZoomAboutTheOriginKeepsThePan)
{
    const PanAndScale zoomed = ZoomAbout(3, 500, 350, 500, 350, kZoomFactor);
    EXPECT_EQ(zoomed.panX, 500);
    EXPECT_EQ(zoomed.panY, 350);
    EXPECT_EQ(zoomed.scale, static_cast<float>(3 * kZoomFactor));
}

TEST_F(ViewGesturesTest, DragRedrawsAtMostOncePerFrame)
{
    RedrawPacer pacer;
    EXPECT_EQ(PaceMotion(&pacer, 1000), 0);  // the first motion draws at once
    EXPECT_EQ(PaceMotion(&pacer, 1001), kNoNewRedraw);
    MarkDrawn(&pacer, 1002);
    EXPECT_EQ(PaceMotion(&pacer, 1005), 13);  // waits for the end of the frame
    EXPECT_EQ(PaceMotion(&pacer, 1010), kNoNewRedraw);
    EXPECT_EQ(PaceMotion(&pacer, 1017), kNoNewRedraw);
    MarkDrawn(&pacer, 1018);
    EXPECT_EQ(PaceMotion(&pacer, 1060), 0);  // after a slow redraw or a pause
}
}  // namespace

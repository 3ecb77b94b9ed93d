// The gestures' arithmetic: turning by a drag, zooming about a picture point, and pacing the redraws of a
// drag to the screen's frames.
#include "render/view_gestures.h"

#include <algorithm>
#include <cmath>

namespace {
float TurnedBy(float radians, Extended degrees)
{
    const Extended turn = 2 * kPiExtended;
    Extended angle = std::fmod(Extended(radians) + degrees * kPiExtended / 180, turn);
    if (angle < 0) angle += turn;
    const float stored = static_cast<float>(angle);
    return stored >= kTwoPi ? 0.0f : stored;
}
}  // namespace

ViewAngles DragTurn(const ViewAngles& atPress, int dx, int dy)
{
    return {TurnedBy(atPress.longitude, -Extended(dx) * kDragDegreesPerPixel),
            TurnedBy(atPress.latitude, Extended(dy) * kDragDegreesPerPixel), atPress.roll};
}

PicturePan PanKeepingPoint(const Point3& centre, const ViewAngles& from, const ViewAngles& to, int32_t panX,
                           int32_t panY)
{
    const Point3 before = MatrixTimesPoint(ViewMatrix(from.longitude, from.latitude, from.roll, gView.scale), centre);
    const Point3 after = MatrixTimesPoint(ViewMatrix(to.longitude, to.latitude, to.roll, gView.scale), centre);
    // Columns grow with the view's second coordinate, rows fall with its third.
    return {static_cast<int32_t>(panX + RoundHalfEven(Extended(before.y) - after.y)),
            static_cast<int32_t>(panY + RoundHalfEven(Extended(after.z) - before.z))};
}

Extended WheelZoomFactor(int angleDelta, bool fine)
{
    const Extended notches = Extended(angleDelta) / kWheelNotch;
    return std::pow(kZoomFactor, fine ? notches / kFineWheelSteps : notches);
}

PanAndScale ZoomAbout(float scale, int32_t panX, int32_t panY, int column, int row, Extended factor)
{
    const float newScale = static_cast<float>(scale * factor);
    // The ratio actually applied, after the scale is rounded to 32 bits.
    const Extended applied = Extended(newScale) / scale;
    return {newScale, static_cast<int32_t>(column - RoundHalfEven(applied * (column - panX))),
            static_cast<int32_t>(row + RoundHalfEven(applied * (panY - row)))};
}

int64_t PaceMotion(RedrawPacer* pacer, int64_t nowMs)
{
    if (pacer->pending) return kNoNewRedraw;
    pacer->pending = true;
    if (!pacer->drawnBefore) return 0;
    return std::max<int64_t>(0, pacer->lastDrawMs + kFrameMilliseconds - nowMs);
}

void MarkDrawn(RedrawPacer* pacer, int64_t nowMs)
{
    pacer->pending = false;
    pacer->drawnBefore = true;
    pacer->lastDrawMs = nowMs;
}

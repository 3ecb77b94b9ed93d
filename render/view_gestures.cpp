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

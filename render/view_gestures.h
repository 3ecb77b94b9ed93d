// What the mouse and keys of the drawing window do to the ViewState, without any window: a drag that turns
// the part, a zoom that keeps one picture point on the same model point, and the pacing that lets a drag
// redraw at most once per screen frame. The drawing window feeds them its events and redraws.
#pragma once

#include <cstdint>

#include "render/view.h"

// A drag across the picture turns the part by this many degrees per pixel.
inline constexpr float kDragDegreesPerPixel = 0.5f;
// The step of the pan arrows, in pixels.
inline constexpr int kPanStep = 20;
// The factor of "+" and "-", and of one notch of the wheel (120 units of a wheel's angle).
inline constexpr Extended kZoomFactor = 1.2L;
inline constexpr int kWheelNotch = 120;
// With Ctrl held, this many notches zoom as much as one plain notch.
inline constexpr int kFineWheelSteps = 4;
// One frame of the screen.
inline constexpr int64_t kFrameMilliseconds = 16;

// The angles after a drag of (dx, dy) pixels that began at the angles atPress: moving right turns the front
// of the part to the right (longitude decreases), moving down tips its front downwards so the top comes
// into view (latitude increases). Each angle is brought back into [0, 2*pi).
ViewAngles DragTurn(const ViewAngles& atPress, int dx, int dy);

struct PicturePan {
    int32_t panX;
    int32_t panY;
};
// The pan that keeps the model point `centre` where it is drawn when the view turns from the angles `from`
// to `to`, with gView's scale and projection: the drag turns the part about it.
PicturePan PanKeepingPoint(const Point3& centre, const ViewAngles& from, const ViewAngles& to, int32_t panX,
                           int32_t panY);

// The zoom factor of a wheel turn of angleDelta units (positive away from the user: larger picture).
Extended WheelZoomFactor(int angleDelta, bool fine);

struct PanAndScale {
    float scale;
    int32_t panX;
    int32_t panY;
};
// The scale multiplied by factor and the pan moved so that the model point seen at picture pixel
// (column, row) is seen there afterwards, to within the rounding of the pan to whole pixels.
PanAndScale ZoomAbout(float scale, int32_t panX, int32_t panY, int column, int row, Extended factor);

// Redraws during a drag: the first motion after a quiet frame draws at once, later ones wait for the end of
// the frame, and motions that arrive while a redraw waits only change what that redraw will show.
struct RedrawPacer {
    bool pending = false;
    bool drawnBefore = false;
    int64_t lastDrawMs = 0;
};
inline constexpr int64_t kNoNewRedraw = -1;
// A motion at nowMs: the delay in milliseconds after which the caller redraws, or kNoNewRedraw when a
// redraw is already waiting.
int64_t PaceMotion(RedrawPacer* pacer, int64_t nowMs);
// The waiting redraw has been drawn at nowMs.
void MarkDrawn(RedrawPacer* pacer, int64_t nowMs);

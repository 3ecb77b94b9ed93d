// The animation sheet: one cell per frame over the picture, all at one scale.
#include "render/animation_sheet.h"

#include <algorithm>

#include "host/host.h"
#include "model/scene.h"
#include "render/depth_buffer.h"
#include "render/frame.h"
#include "render/shading.h"
#include "render/surface.h"
#include "render/view.h"
#include "script/runner.h"

AnimationGrid AnimationGridFor(int width, int height, int frames)
{
    const Extended w = width, h = height;
    AnimationGrid grid{3, 2};
    if (h / 2 > w)
        grid = {5, 1};
    else if (w < h)
        grid = {3, 1};
    else if (w / 2 > h)
        grid = {2, 4};
    while (grid.columns * grid.rows < frames) {
        ++grid.columns;
        if (grid.columns * grid.rows < frames) ++grid.rows;
    }
    return grid;
}

namespace {
// One pass of the cell: the single view of SolidFrame without the axes glyph, at the sheet's scale.
void CellPass(uint8_t passMode)
{
    gView.displayMode = passMode;
    SetView(gView.longitude, gView.latitude, gView.roll, gView.scale);
    TransformScene();
    FrameDriver(1);
}

void ComposeCell(uint8_t mode)
{
    const bool twoPass = mode >= kModeShadedContour && mode <= kModeColourFacets;
    if (!twoPass) {
        CellPass(mode);
        gView.displayMode = mode;
        TheHost().RepaintPicture();  // these sheets fill in cell by cell
        return;
    }
    const bool flatColour = mode == kModeColourContour || mode == kModeColourFacets;
    const bool contour = mode == kModeColourContour || mode == kModeShadedContour;
    CellPass(flatColour ? kModeColourContour : kModeShaded);
    Relecture();
    if (gRun.scriptOk) CellPass(contour ? kModeContour : kModeFacets);
    gView.displayMode = mode;
}
}  // namespace

void DrawAnimationSheet()
{
    ViewState& v = gView;
    RunState& run = gRun;
    const SavedView saved = SaveView();
    const uint8_t mode = v.displayMode;
    Relecture();
    if (gScene.ShapeCount == 0 || run.animFrames == 0 || !(run.animFirst < run.animLast)) return;

    run.animSheetActive = true;
    const SceneExtentBox extent = SceneExtent();
    const long long w = static_cast<long long>(extent.maxU) - extent.minU;
    const long long h = static_cast<long long>(extent.maxW) - extent.minW;
    // A flat drawing, or one without Fusion shapes (whose extent is negative), cannot be laid out.
    if (w <= 0 || h <= 0) {
        run.animSheetActive = false;
        RestoreView(saved);
        return;
    }
    const int frames = run.animFrames;
    const AnimationGrid grid = AnimationGridFor(static_cast<int>(w), static_cast<int>(h), frames);
    const int cellWidth = v.imageWidth / grid.columns;
    const int cellHeight = v.imageHeight / grid.rows;
    v.scale = static_cast<float>(std::min(cellWidth / (1.15L * w), cellHeight / (1.15L * h)));
    const long panX0 = RoundHalfEven(-Extended(extent.minU) * v.scale + 15);
    const long panY0 = RoundHalfEven(Extended(extent.maxW) * v.scale + 15);
    ClearImage();
    gDepth.saturationShown = false;
    for (int c = 1; c <= grid.columns; ++c)
        for (int r = 1; r <= grid.rows; ++r) {
            v.panX = static_cast<int32_t>(panX0 + static_cast<long>(c - 1) * cellWidth);
            v.panY = static_cast<int32_t>(panY0 + static_cast<long>(r - 1) * cellHeight);
            // Cells are numbered row by row from frame 0, so the first value of the range is shown.
            const int frame = (r - 1) * grid.columns + (c - 1);
            if (frame >= frames) continue;
            run.animFrame = frame;
            Relecture();
            for (int k = 1; k < kViewSlots; ++k) v.cutState[k] = 0;
            v.viewPanX[0] = v.panX;
            v.viewPanY[0] = v.panY;
            if (run.scriptOk) ComposeCell(mode);
        }
    RestoreView(saved);
    run.animSheetActive = false;
    TheHost().RepaintPicture();
}

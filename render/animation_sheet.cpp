// The animation sheet: one cell per frame over the picture, all at one scale.
#include "render/animation_sheet.h"

#include <algorithm>
#include <cmath>

#include "host/host.h"
#include "model/scene.h"
#include "render/depth_buffer.h"
#include "render/frame.h"
#include "render/paired_passes.h"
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
        bool grew = false;
        if (kSurfaceWidth / (grid.columns + 1) >= kMinSheetCell) {
            ++grid.columns;
            grew = true;
        }
        if (grid.columns * grid.rows < frames && kSurfaceHeight / (grid.rows + 1) >= kMinSheetCell) {
            ++grid.rows;
            grew = true;
        }
        if (!grew) break;
    }
    return grid;
}

int SheetCellFrame(int cell, const AnimationGrid& grid, int frames)
{
    const int cells = grid.columns * grid.rows;
    if (frames <= cells) return cell;
    return static_cast<int>(static_cast<long long>(cell) * frames / cells);
}

namespace {
// The extent of every frame the grid shows, each measured by its own run, so that no frame of a moving part
// spills out of its cell.
SceneExtentBox ExtentOfFramesShown(const AnimationGrid& grid, int frames)
{
    SceneExtentBox all{300000, -300000, 300000, -300000};
    for (int cell = 0; cell < grid.columns * grid.rows; ++cell) {
        const int frame = SheetCellFrame(cell, grid, frames);
        if (frame >= frames) break;
        gRun.animFrame = frame;
        const SceneExtentBox one = SceneExtent();
        all.minU = std::min(all.minU, one.minU);
        all.maxU = std::max(all.maxU, one.maxU);
        all.minW = std::min(all.minW, one.minW);
        all.maxW = std::max(all.maxW, one.maxW);
    }
    return all;
}

long long ExtentWidth(const SceneExtentBox& box) { return static_cast<long long>(box.maxU) - box.minU; }
long long ExtentHeight(const SceneExtentBox& box) { return static_cast<long long>(box.maxW) - box.minW; }

// The margin before the drawing in a cell: 15 pixels, less in a cell too small to hold both the margin and
// the drawing, where the drawing is centred instead.
long CellMargin(int cell, Extended drawing)
{
    const Extended room = cell - std::ceil(drawing);
    return std::min(15L, std::max(0L, static_cast<long>(room / 2)));
}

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
    BeginPairedPasses(contour ? kModeContour : kModeFacets);
    CellPass(flatColour ? kModeColourContour : kModeShaded);
    if (OutlinePassNeeded()) {
        Relecture();
        if (gRun.scriptOk) CellPass(contour ? kModeContour : kModeFacets);
    }
    EndPairedPasses();
    gView.displayMode = mode;
}

// Lays the frames out in cells over the picture; false when there is nothing to lay out.
bool ComposeSheet()
{
    ViewState& v = gView;
    RunState& run = gRun;
    const uint8_t mode = v.displayMode;
    Relecture();
    if (gScene.ShapeCount == 0 || run.animFrames == 0 || !(run.animFirst < run.animLast)) return false;

    FlagGuard sheet(&run.animSheetActive, true);
    SceneExtentBox extent = SceneExtent();
    // A flat drawing, or one without Fusion shapes (whose extent is negative), cannot be laid out.
    const auto flat = [](const SceneExtentBox& box) { return ExtentWidth(box) <= 0 || ExtentHeight(box) <= 0; };
    if (flat(extent)) return false;
    // The grid's shape follows the drawing; its cells are then sized from every frame they show, and the grid
    // chosen again when that extent has another shape.
    const int frames = run.animFrames;
    AnimationGrid grid = AnimationGridFor(static_cast<int>(ExtentWidth(extent)), static_cast<int>(ExtentHeight(extent)), frames);
    extent = ExtentOfFramesShown(grid, frames);
    const AnimationGrid reshaped =
        AnimationGridFor(static_cast<int>(ExtentWidth(extent)), static_cast<int>(ExtentHeight(extent)), frames);
    if (reshaped.columns != grid.columns || reshaped.rows != grid.rows) {
        const bool sameFrames = frames <= std::min(grid.columns * grid.rows, reshaped.columns * reshaped.rows);
        grid = reshaped;
        if (!sameFrames) extent = ExtentOfFramesShown(grid, frames);
    }
    if (flat(extent)) return false;
    const long long w = ExtentWidth(extent);
    const long long h = ExtentHeight(extent);
    const int cellWidth = v.imageWidth / grid.columns;
    const int cellHeight = v.imageHeight / grid.rows;
    v.scale = static_cast<float>(std::min(cellWidth / (1.15L * w), cellHeight / (1.15L * h)));
    const long panX0 = RoundHalfEven(-Extended(extent.minU) * v.scale + CellMargin(cellWidth, w * Extended(v.scale)));
    const long panY0 = RoundHalfEven(Extended(extent.maxW) * v.scale + CellMargin(cellHeight, h * Extended(v.scale)));
    ClearImage();
    gDepth.saturationShown = false;
    for (int c = 1; c <= grid.columns; ++c)
        for (int r = 1; r <= grid.rows; ++r) {
            v.panX = static_cast<int32_t>(panX0 + static_cast<long>(c - 1) * cellWidth);
            v.panY = static_cast<int32_t>(panY0 + static_cast<long>(r - 1) * cellHeight);
            // Cells are numbered row by row from frame 0, so the first value of the range is shown.
            const int frame = SheetCellFrame((r - 1) * grid.columns + (c - 1), grid, frames);
            if (frame >= frames) continue;
            run.animFrame = frame;
            Relecture();
            for (int k = 1; k < kViewSlots; ++k) v.cutState[k] = CutState::NotAsked;
            v.viewPanX[0] = v.panX;
            v.viewPanY[0] = v.panY;
            if (run.scriptOk) ComposeCell(mode);
        }
    return true;
}
}  // namespace

void DrawAnimationSheet()
{
    bool drawn = false;
    {
        ViewRestorer restorer;
        drawn = ComposeSheet();
    }
    if (drawn) TheHost().RepaintPicture();
}

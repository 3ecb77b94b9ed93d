// The animation sheet: the whole animation drawn at once, one frame per cell of a grid over the picture,
// all cells at one common scale.
#pragma once

struct AnimationGrid {
    int columns;
    int rows;
};

// The smallest cell, in pixels either way, that still shows a drawing: the grid grows no further, so a
// sheet shows at most 30 x 20 frames of the 1200 x 800 picture.
inline constexpr int kMinSheetCell = 40;

// The grid for N frames of a drawing whose extent is width x height (at scale 1).
AnimationGrid AnimationGridFor(int width, int height, int frames);
// The frame that cell number `cell` (0-based, row by row) shows: frame `cell` while the grid holds every
// frame, else frames spread evenly over the whole animation; `frames` or more for a cell left empty.
int SheetCellFrame(int cell, const AnimationGrid& grid, int frames);
void DrawAnimationSheet();

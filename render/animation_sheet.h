// The animation sheet: the whole animation drawn at once, one frame per cell of a grid over the picture,
// all cells at one common scale.
#pragma once

struct AnimationGrid {
    int columns;
    int rows;
};

// The grid for N frames of a drawing whose extent is width x height (at scale 1).
AnimationGrid AnimationGridFor(int width, int height, int frames);
void DrawAnimationSheet();

#include "render/animation_sheet.h"
AnimationGrid AnimationGridFor(int, int, int) { return {1, 1}; }
void DrawAnimationSheet() {}

#include "render/shading.h"
void SelectDisplayItem(int) {}
void SurfaceColouring() {}
void OutlinePreparation() {}
void DrawLine(int) {}

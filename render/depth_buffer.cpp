#include "render/depth_buffer.h"
DepthBuffer gDepth;
void SceneBox() {}
void FacingPass() {}
void PrepareFacets(int) {}
void ShapeLineRanges() {}
void FillSlots(int) {}
bool MergeSlots() { return false; }

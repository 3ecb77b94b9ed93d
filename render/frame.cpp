#include "render/frame.h"
void changementvue() {}
void SolidFrame() {}
void DrawViews(bool) {}
void ThreeViewLayout() {}
void FrameDriver(int) {}
void DrawSingleView() {}
void DrawCutView() {}
void DrawThreeViews() {}
void DrawCutThreeViews() {}

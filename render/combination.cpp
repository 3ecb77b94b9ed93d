#include "render/depth_buffer.h"
uint8_t EvaluatePosition(int) { return 0; }
void SampleLine() {}
void AdvanceLine() {}

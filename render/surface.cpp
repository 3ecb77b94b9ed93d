#include "render/surface.h"
DrawingSurface gSurface;
uint32_t ShadingPalette[256];
uint16_t ToRgb565(uint32_t) { return 0; }
uint32_t FromRgb565(uint16_t) { return 0; }
void BuildPalette() {}
void ClearImage() {}
void SetColour(uint32_t) {}
void PutPixel(int, int, uint32_t) {}
void MoveTo(int, int) {}
void LineTo(int, int) {}
void Line(int, int, int, int) {}
void LineRel(int, int) {}
void MoveRel(int, int) {}
int PenX() { return 0; }
int PenY() { return 0; }
void TextAt(int, int, std::string_view) {}
void TextAtPen(std::string_view) {}

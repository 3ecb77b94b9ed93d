#include "render/wireframe.h"
void DrawFacet(int) {}
void DrawFacets(int, int, int) {}
void DrawShapeWire(int) {}
void WireFrame() {}
void AxesGlyph() {}

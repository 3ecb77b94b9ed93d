// The wire frame ("Filaire"): a few characteristic lines per shape, projected straight from the model
// coordinates without hidden-line removal, and the axes glyph that marks the model origin.
#pragma once

void DrawFacet(int facet);
void DrawFacets(int first, int last, int step);
void DrawShapeWire(int shape);
// Clears the picture and draws every shape and the axes glyph (the model must still be in model coordinates).
void WireFrame();
void AxesGlyph();

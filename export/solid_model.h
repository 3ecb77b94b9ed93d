// What the export reads of a run: every shape with its piece, combination code and facets, copied out of
// the scene model right after the run (drawing moves the facets in place, and the booleans may run on
// another thread while the next run refills the tables).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/geometry.h"

struct ExportShape {
    int line;  // 0-based editor line of the statement that made it
    uint8_t kind;
    uint8_t piece;
    uint8_t op;
    uint8_t colour;
    int group;       // the statement that made it: a statement cut into convex parts makes several shapes
    int firstFacet;  // into ExportModel::facetStart
    int facetCount;
};

struct ExportModel {
    std::vector<ExportShape> shapes;  // in shape order
    std::vector<int> facetStart;      // facet f's corners are corners[facetStart[f] .. facetStart[f + 1])
    std::vector<Point3> corners;
    uint8_t pieceColour[256] = {};
};

// Copies shapes 1..ShapeCount of the scene model.
ExportModel CopySceneModel();

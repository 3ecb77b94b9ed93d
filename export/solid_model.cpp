// Copying the scene model out for the export.
#include "export/solid_model.h"

#include "model/scene.h"

// Each facet's corners are appended to corners, and facetStart then receives their end, so
// facetStart always has one entry more than there are facets.
ExportModel CopySceneModel()
{
    const Scene& s = gScene;
    ExportModel model;
    // This leading 0 makes facet f run from facetStart[f] to facetStart[f + 1].
    model.facetStart.push_back(0);
    for (int m = 1; m <= s.ShapeCount; ++m) {
        ExportShape shape{s.ShapeLine[m],
                          s.ShapeKind[m],
                          s.ShapePiece[m],
                          s.ShapeOps[m],
                          s.ShapeColour[m],
                          s.ShapeGroup[m],
                          static_cast<int>(model.facetStart.size()) - 1,
                          0};
        for (int f = s.ShapeFirstFacet[m]; f <= s.ShapeLastFacet[m]; ++f) {
            const Point3* vertices = &s.vertexPool[s.FacetTable[f].firstVertex];
            model.corners.insert(model.corners.end(), vertices, vertices + s.FacetTable[f].VertexCount);
            model.facetStart.push_back(static_cast<int>(model.corners.size()));
            ++shape.facetCount;
        }
        model.shapes.push_back(shape);
    }
    // Pieces are numbered 1..255; entry 0 stays zero.
    for (int p = 1; p <= 255; ++p) model.pieceColour[p] = s.PieceColour[p];
    return model;
}

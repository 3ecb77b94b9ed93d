// Placement transforms, applied in place to the stored vertices of shapes: rotations, translations and
// mirrors of one shape, of the current group or of a piece. The placement statements, the axis placement of
// the swept and revolved solids and the renderer's turn of the whole model (shape 0) all come here.
#include "model/placement.h"

#include "model/scene.h"

namespace {
// The two coordinates a rotation about the axis mixes, in the order (i, j) of v[i]' = v[i]c - v[j]s.
void RotationPlane(char axis, float Point3::** i, float Point3::** j)
{
    switch (axis) {
    case 'X': case 'x': *i = &Point3::y; *j = &Point3::z; break;
    case 'Y': case 'y': *i = &Point3::z; *j = &Point3::x; break;
    default: *i = &Point3::x; *j = &Point3::y; break;
    }
}

float Point3::* Coordinate(char axis)
{
    switch (axis) {
    case 'X': case 'x': return &Point3::x;
    case 'Y': case 'y': return &Point3::y;
    default: return &Point3::z;
    }
}

void CoverAllFacets(int shape)
{
    if (shape != 0) return;
    gScene.ShapeFirstFacet[0] = 1;
    gScene.ShapeLastFacet[0] = gScene.FacetCount;
}

// The facets of shape m; an empty range for a number that is no shape slot.
void FacetRange(int shape, int* first, int* last)
{
    *first = 1;
    *last = 0;
    if (shape < 0 || shape >= kShapeSlots) return;
    *first = gScene.ShapeFirstFacet[shape] < 1 ? 1 : gScene.ShapeFirstFacet[shape];
    *last = gScene.ShapeLastFacet[shape] >= kFacetSlots ? kFacetSlots - 1 : gScene.ShapeLastFacet[shape];
}

bool IsPieceShape(int shape, float piece)
{
    return gScene.ShapePiece[shape] == static_cast<uint8_t>(RoundHalfEven(piece) & 0xFF);
}
}  // namespace

void RotateShape(char axis, int shape, float degrees)
{
    if (degrees == 0) return;
    CoverAllFacets(shape);
    float Point3::*i = nullptr;
    float Point3::*j = nullptr;
    RotationPlane(axis, &i, &j);
    const float radians = ToRadians(degrees);
    const Extended c = CosF(radians);
    const Extended s = SinF(radians);
    int first, last;
    FacetRange(shape, &first, &last);
    for (int f = first; f <= last; ++f) {
        Point3* v = FacetVertices(f);
        for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k) {
            const Extended vi = v[k].*i;
            const Extended vj = v[k].*j;
            v[k].*i = static_cast<float>(vi * c - vj * s);
            v[k].*j = static_cast<float>(vi * s + vj * c);
        }
    }
}

void TranslateShape(char axis, int shape, float distance)
{
    if (distance == 0) return;
    CoverAllFacets(shape);
    float Point3::*coordinate = Coordinate(axis);
    int first, last;
    FacetRange(shape, &first, &last);
    for (int f = first; f <= last; ++f) {
        Point3* v = FacetVertices(f);
        for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k)
            v[k].*coordinate = static_cast<float>(Extended(v[k].*coordinate) + distance);
    }
}

void MirrorShape(char axis, int shape)
{
    CoverAllFacets(shape);
    float Point3::*coordinate = Coordinate(axis);
    int first, last;
    FacetRange(shape, &first, &last);
    for (int f = first; f <= last; ++f) {
        Point3* v = FacetVertices(f);
        const int n = gScene.FacetTable[f].VertexCount;
        for (int k = 0; k < n; ++k) v[k].*coordinate = -(v[k].*coordinate);
        if (n < 2) continue;
        // Reversing the order keeps the facet counter-clockwise seen from outside; the shift by two places
        // makes (a, b, c, d) become (b, a, d, c).
        Point3 old[kStagingSize];
        for (int k = 0; k < n; ++k) old[k] = v[k];
        for (int k = 1; k <= n - 2; ++k) v[k - 1] = old[n - 1 - k - 1];
        v[n - 2] = old[n - 1];
        v[n - 1] = old[n - 2];
    }
}

void ApplyToGroup(Placement placement, char axis, float value)
{
    for (int m = gScene.GroupStart; m <= gScene.ShapeCount; ++m) {
        if (m < 1) continue;
        if (placement == Placement::Rotate)
            RotateShape(axis, m, value);
        else
            TranslateShape(axis, m, value);
    }
}

void ApplyToPiece(Placement placement, char axis, float value, float piece)
{
    for (int m = 1; m <= gScene.ShapeCount; ++m) {
        if (!IsPieceShape(m, piece)) continue;
        if (placement == Placement::Rotate)
            RotateShape(axis, m, value);
        else
            TranslateShape(axis, m, value);
    }
}

void MirrorGroup(char axis)
{
    for (int m = gScene.GroupStart; m <= gScene.ShapeCount; ++m)
        if (m >= 1) MirrorShape(axis, m);
}

void MirrorPiece(char axis, float piece)
{
    for (int m = 1; m <= gScene.ShapeCount; ++m)
        if (IsPieceShape(m, piece)) MirrorShape(axis, m);
}

// The wire frame ("Filaire"): each shape drawn as a few characteristic lines chosen by its kind, projected
// point by point from the model coordinates with the view matrix, and the axes glyph at the model origin.
// The kind rules read the facet order of the builders (side facets first, end faces last).
#include "render/wireframe.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/scene.h"
#include "render/surface.h"
#include "render/view.h"
#include "script/runner.h"

namespace {
struct Pixel {
    int x, y;
};

// Row r of the matrix applied to p, in extended precision.
Extended RowDot(const Matrix3& m, int r, const Point3& p)
{
    return m.m[r][0] * Extended(p.x) + m.m[r][1] * Extended(p.y) + m.m[r][2] * Extended(p.z);
}

// A point far off the picture still has to fit the pen's int coordinates.
int SaturatedOffset(int base, long offset)
{
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(base) + offset, INT_MIN, INT_MAX));
}

// The projection of p; the axes glyph divides the view coordinates by the scale to keep its pixel size.
Pixel Project(const Point3& p, Extended divisor = 1)
{
    const Matrix3& m = gView.viewMatrix;
    return {SaturatedOffset(gView.panX, RoundHalfEven(RowDot(m, 1, p) / divisor)),
            SaturatedOffset(gView.panY, -RoundHalfEven(RowDot(m, 2, p) / divisor))};
}

void MoveToPoint(const Point3& p, Extended divisor = 1)
{
    const Pixel pixel = Project(p, divisor);
    MoveTo(pixel.x, pixel.y);
}

void LineToPoint(const Point3& p, Extended divisor = 1)
{
    const Pixel pixel = Project(p, divisor);
    LineTo(pixel.x, pixel.y);
}

// The odd shapes a Face statement can make (a kind's shape with facets appended, facets of one or two
// vertices) must not send a rule outside its own facets.
bool OwnFacet(int f, int first, int last) { return f >= first && f <= last && f >= 1 && f < kFacetSlots; }

void DrawOwnFacet(int f, int first, int last)
{
    if (OwnFacet(f, first, last)) DrawFacet(f);
}

// The side edge of facet first seen on the picture: rows 2 and 3 of the matrix applied to vertex 3 minus
// vertex 2 (a side facet runs from the bottom to the top between them). Zero when there is no such facet.
struct AxisVector {
    Extended du, dw;
};

AxisVector SideEdge(int first, int last)
{
    if (!OwnFacet(first, first, last) || gScene.FacetTable[first].VertexCount < 3) return {0, 0};
    const Point3* v = FacetVertices(first);
    const Point3 edge = Difference(v[1], v[2]);
    return {RowDot(gView.viewMatrix, 1, edge), RowDot(gView.viewMatrix, 2, edge)};
}

// The line from the projection of p along the side edge, back from its top end to its bottom end.
void LateralLine(const Point3& p, const AxisVector& axis)
{
    MoveToPoint(p);
    LineRel(static_cast<int>(RoundHalfEven(-axis.du)), static_cast<int>(RoundHalfEven(axis.dw)));
}

// Which diameter of the end face carries the two silhouette generators: normally the longest on the
// picture; with the oblique projection and the face turned to the viewer, the one most nearly
// perpendicular to the drawn axis, since every diameter of a facing circle has the same length.
int SilhouetteDiameter(const Point3* v, int half, const AxisVector& axis)
{
    const Matrix3& m = gView.viewMatrix;
    const bool facing = gView.cavalier && std::fabs(RowDot(m, 0, v[0]) - RowDot(m, 0, v[1])) < 0.01L;
    int chosen = 1;
    Extended longest = -1;
    Extended mostPerpendicular = 3333999;
    for (int i = 1; i <= half; ++i) {
        const Point3 diameter = Difference(v[i - 1], v[i + half - 1]);
        const Extended dU = RowDot(m, 1, diameter);
        const Extended dW = RowDot(m, 2, diameter);
        const Extended length = std::sqrt(dU * dU + dW * dW);
        if (facing) {
            if (length == 0) continue;
            const Extended along = std::fabs(dU / length * axis.du + dW / length * axis.dw);
            if (along < mostPerpendicular) {
                mostPerpendicular = along;
                chosen = i;
            }
        } else if (length > longest) {
            longest = length;
            chosen = i;
        }
    }
    return chosen;
}

void DrawCylinder(int first, int last)
{
    DrawOwnFacet(last - 1, first, last);
    DrawOwnFacet(last, first, last);
    if (!OwnFacet(last - 1, first, last)) return;
    const AxisVector axis = SideEdge(first, last);
    const Point3* end = FacetVertices(last - 1);
    const int half = gScene.FacetTable[last - 1].VertexCount / 2;
    if (half < 1) return;
    const int i = SilhouetteDiameter(end, half, axis);
    LateralLine(end[i - 1], axis);
    LateralLine(end[i + half - 1], axis);
}

void DrawPrism(int first, int last)
{
    if (OwnFacet(last - 1, first, last)) {
        const AxisVector axis = SideEdge(first, last);
        const Point3* end = FacetVertices(last - 1);
        for (int k = 0; k < gScene.FacetTable[last - 1].VertexCount; ++k) LateralLine(end[k], axis);
    }
    DrawOwnFacet(last - 1, first, last);
    DrawOwnFacet(last, first, last);
}

// Every other facet of a band of m + 1 facets, then the next band three facets before its end. A last
// facet of three vertices or fewer gives no step forward, and then the bands are left out.
void DrawRevolution(int first, int last)
{
    if (OwnFacet(last, first, last)) {
        const int m = gScene.FacetTable[last].VertexCount;
        if (m > 3)
            for (int b = first; b <= last - m; b += m - 3) DrawFacets(b, b + m, 2);
    }
    DrawOwnFacet(last - 1, first, last);
    DrawOwnFacet(last, first, last);
    DrawOwnFacet(last - 3, first, last);
}

void GlyphLine(const Point3& from, const Point3& to, Extended divisor)
{
    MoveToPoint(from, divisor);
    LineToPoint(to, divisor);
}
}  // namespace

void DrawFacet(int facet)
{
    if (facet < 0 || facet >= kFacetSlots) return;
    const int n = gScene.FacetTable[facet].VertexCount;
    if (n == 0) return;
    const Point3* v = FacetVertices(facet);
    MoveToPoint(v[0]);
    for (int k = n - 1; k >= 1; --k) LineToPoint(v[k]);
    LineToPoint(v[0]);
}

void DrawFacets(int first, int last, int step)
{
    if (step < 1) return;
    const int end = std::min(last, kFacetSlots - 1);
    for (int f = std::max(first, 0); f <= end; f += step) DrawFacet(f);
}

void DrawShapeWire(int shape)
{
    if (shape < 1 || shape >= kShapeSlots) return;
    const Scene& s = gScene;
    // Colour 0 is left only on shapes that no combination reached; they are drawn in black.
    const int colour = s.ShapeColour[shape];
    SetColour(colour == 0 ? kBlack : ShadingPalette[colour - 1]);
    const int first = s.ShapeFirstFacet[shape];
    const int last = s.ShapeLastFacet[shape];
    switch (s.ShapeKind[shape]) {
        case kKindCylinder:
        case kKindText:  // a prism of rounded section: its ends and silhouette
            DrawCylinder(first, last);
            break;
        case kKindBox:
        case kKindExtrusion:
            DrawPrism(first, last);
            break;
        case kKindBlindHole:
        case kKindShaft:
        case kKindCone:
        case kKindEllipsoid:
        case kKindRevolution:
            DrawRevolution(first, last);
            break;
        default:
            DrawFacets(first, last, 1);
            break;
    }
}

void WireFrame()
{
    if (!gRun.scriptOk) return;
    ClearImage();
    const int shapes = std::min(gScene.ShapeCount, kShapeSlots - 1);
    for (int shape = 1; shape <= shapes; ++shape) DrawShapeWire(shape);
    AxesGlyph();
}

void AxesGlyph()
{
    SetColour(kBlack);
    // Divided by the scale, the glyph keeps its pixel size at every zoom.
    const Extended scale = gView.scale != 0 ? gView.scale : 1;
    const Point3 tip{200, 0, 0};
    GlyphLine(tip, {240, 0, 0}, scale);
    GlyphLine(tip, {215, 5, 0}, scale);
    GlyphLine(tip, {215, -5, 0}, scale);

    constexpr const char* kLetters[3] = {"X", "Y", "Z"};
    const Point3* triad = FacetVertices(0);
    const Matrix3& m = gView.viewMatrix;
    for (int i = 0; i < 3; ++i) {
        MoveTo(gView.panX, gView.panY);
        LineRel(static_cast<int>(RoundHalfEven(RowDot(m, 1, triad[i]) / scale)),
                static_cast<int>(-RoundHalfEven(RowDot(m, 2, triad[i]) / scale)));
        TextAt(SaturatedOffset(PenX(), 10), PenY(), kLetters[i]);
    }
}

// Display modes, surface colouring, outline preparation and the drawing of one evaluated line.
#include "render/shading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/scene.h"
#include "render/depth_buffer.h"
#include "render/paired_passes.h"
#include "render/surface.h"
#include "render/view.h"
#include "render/workers.h"

void SelectDisplayItem(int item)
{
    if (item < 0 || item >= kDisplayModeCount) return;
    const DisplayModeItem& mode = kDisplayModes[item];
    gView.solidMode = mode.solid;
    if (mode.solid) gView.displayMode = mode.displayMode;
}

namespace {
bool IsFlatColourPass(uint8_t mode) { return mode >= kModeShadedContour && mode <= kModeColourFacets; }

// Vertex k of a facet, the last one standing in for missing ones (a Face statement may give fewer than 3).
const Point3& VertexOrLast(int facet, int k)
{
    const int n = gScene.FacetTable[facet].VertexCount;
    return FacetVertices(facet)[std::min(k, std::max(n - 1, 0))];
}

int Shade(int facet, int shape, uint8_t passMode)
{
    const Scene& s = gScene;
    const int pieceColour = s.PieceColour[s.ShapePiece[shape]];
    if (IsFlatColourPass(passMode)) return pieceColour != 0 ? pieceColour : s.ShapeColour[shape];

    const Point3& a = VertexOrLast(facet, 0);
    const Point3& b = VertexOrLast(facet, 1);
    const Point3& c = VertexOrLast(facet, 2);
    Point3 normal = Cross(Difference(b, c), Difference(a, b));
    Normalise(&normal);
    const Extended lightDistance = gDepth.maxAbsDepth;
    const Point3 centroid =
        MakePoint((Extended(a.x) + b.x + c.x) / 3, (Extended(a.y) + b.y + c.y) / 3, (Extended(a.z) + b.z + c.z) / 3);
    Point3 light = MakePoint(centroid.x - gView.lightDir.x * lightDistance, centroid.y - gView.lightDir.y * lightDistance,
                             centroid.z - gView.lightDir.z * lightDistance);
    Normalise(&light);
    // Vertices at infinity give no normal: such a facet counts as one the light only grazes.
    const float dot = Dot(light, normal);
    const float k = std::isfinite(dot) ? std::fabs(dot) : 0.0f;
    const int t = static_cast<int>(std::trunc(30 * Extended(std::min(k, 1.0f)) - 1));
    if (pieceColour == 0) return 32 * s.ShapeColour[shape] + 31 - t;
    return 32 * pieceColour + t;
}

// For every pair of vertices i = 1..3 the step from F's vertex to G's lies in F's plane.
bool Coplanar(int f, int g, const Point3& normal)
{
    for (int i = 0; i < 3; ++i) {
        Point3 step = Difference(VertexOrLast(f, i), VertexOrLast(g, i));
        Normalise(&step);
        if (std::fabs(Dot(step, normal)) > 0.002f) return false;
    }
    return true;
}

void MoveTowardsViewer(int facet)
{
    Point3* v = FacetVertices(facet);
    for (int k = 0; k < gScene.FacetTable[facet].VertexCount; ++k) v[k].x = MovedTowardsViewer(v[k].x);
}

// Each facet's shade depends on its own vertices alone, so stretches of shapes are shaded on the workers.
void ShadeShapes(int first, int last, void* passMode)
{
    Scene& s = gScene;
    for (int m = first; m <= last; ++m)
        for (int f = s.ShapeFirstFacet[m]; f <= s.ShapeLastFacet[m]; ++f) {
            int32_t& tag = s.FacetTable[f].Tag;
            if (tag != kSectionTag) tag = Shade(f, m, *static_cast<const uint8_t*>(passMode));
        }
}

// The facets of the shapes, by shape.
template <typename Visit>
void ForEachShapeFacet(Visit visit)
{
    const Scene& s = gScene;
    for (int m = 1; m <= s.ShapeCount; ++m)
        for (int f = s.ShapeFirstFacet[m]; f <= s.ShapeLastFacet[m]; ++f) visit(m, f);
}

// The shapes' facet tags rewritten by rewrite(tags), which works on them gathered in a table by facet.
template <typename Rewrite>
void RewriteShapeTags(Rewrite rewrite)
{
    Scene& s = gScene;
    ForEachShapeFacet([&](int, int f) { gPaired.outlineTag[f] = s.FacetTable[f].Tag; });
    rewrite(gPaired.outlineTag);
    ForEachShapeFacet([&](int, int f) { s.FacetTable[f].Tag = gPaired.outlineTag[f]; });
}
}  // namespace

void SurfaceColouring()
{
    Scene& s = gScene;
    const uint8_t passMode = gView.displayMode;
    if (passMode == kModeFacets) {
        RewriteShapeTags([](int32_t* tags) { FacetIdentityTags(tags); });
        return;
    }
    s.TagCounter = 0;
    // A stretch of shapes a worker, each stretch of about kFacetsPerWorker facets or more.
    const int shapesPerWorker =
        s.FacetCount > 0 ? static_cast<int>(std::max<int64_t>(1, int64_t{s.ShapeCount} * kFacetsPerWorker / s.FacetCount)) : 1;
    uint8_t mode = passMode;
    RunOnStretches(s.ShapeCount, shapesPerWorker, ShadeShapes, &mode);
}

void FacetIdentityTags(int32_t* tags)
{
    gScene.TagCounter = 0;
    ForEachShapeFacet([&](int, int f) {
        int32_t& tag = tags[f];
        if (tag == kSectionTag) return;
        const int fresh = NextTag();
        tag = tag < 0 ? -fresh : fresh;
    });
}

void OutlinePreparation()
{
    RewriteShapeTags([](int32_t* tags) { OutlineTags(tags, gPaired.moved); });
    ForEachShapeFacet([](int, int f) {
        if (gPaired.moved[f]) MoveTowardsViewer(f);
    });
}

// A facet is moved only once it has found its flush partner, and a facet that has found one, or been found,
// takes part in no later comparison: the comparisons see no moved facet, so the moves can come after them.
void OutlineTags(int32_t* tags, bool* moved)
{
    const Scene& s = gScene;
    std::fill(moved, moved + s.FacetCount + 1, false);
    // Faces coded on their own that can never be seen take no part in the merging below.
    ForEachShapeFacet([&](int m, int f) {
        if (tags[f] >= 0) return;
        const bool facesViewer = s.FacetTable[f].RenderWork[kFacing] == kFacesViewer;
        if ((s.ShapeOps[m] == kOpFusion && !facesViewer) || (s.ShapeOps[m] == kOpCoupe && facesViewer))
            tags[f] = -tags[f];
    });
    // Flush faces of one piece share one code, so no outline is drawn between them.
    ForEachShapeFacet([&](int m, int f) {
        if (tags[f] >= 0) return;
        tags[f] = -tags[f];
        Point3 normal = Cross(Difference(VertexOrLast(f, 0), VertexOrLast(f, 1)),
                              Difference(VertexOrLast(f, 1), VertexOrLast(f, 2)));
        Normalise(&normal);
        for (int m2 = m + 1; m2 <= s.ShapeCount; ++m2) {
            if (s.ShapePiece[m2] != s.ShapePiece[m]) continue;
            for (int g = s.ShapeFirstFacet[m2]; g <= s.ShapeLastFacet[m2]; ++g) {
                if (tags[g] >= 0 || !Coplanar(f, g, normal)) continue;
                tags[g] = tags[f];
                moved[g] = true;
                moved[f] = true;
                break;
            }
        }
    });
}

namespace {
// Paints a column as vertical runs of one colour code, one canvas line per change of code.
class RunPlotter {
public:
    RunPlotter(int x, int row) : x_(x), startRow_(row) {}

    void Plot(int row, int code)
    {
        if (code == code_) return;
        if (code_ != 0) {
            SetColour(ShadingPalette[code_ - 1]);
            Line(x_, row, x_, startRow_);
        }
        code_ = code;
        startRow_ = row;
    }

    int Code() const { return code_; }

private:
    int x_;
    int code_ = 0;
    int startRow_;
};

// The first index from `from` on (up to `to` + 1) where line differs from v, or where `also` (when given)
// differs from v one index before; eight bytes at a time.
int RunEnd(const uint8_t* line, const uint8_t* also, int from, int to, uint8_t v)
{
    const uint64_t spread = 0x0101010101010101ULL * v;
    int i = from;
    for (; i + 8 <= to + 1; i += 8) {
        uint64_t word;
        std::memcpy(&word, line + i, sizeof word);
        uint64_t differing = word ^ spread;
        if (also != nullptr) {
            uint64_t before;
            std::memcpy(&before, also + i - 1, sizeof before);
            differing |= before ^ spread;
        }
        if (differing != 0) return i + __builtin_ctzll(differing) / 8;
    }
    while (i <= to && line[i] == v && (also == nullptr || also[i - 1] == v)) ++i;
    return i;
}

void DrawColourLine(int x, int zStart, int zEnd, uint8_t* result)
{
    const auto at = [result](int position) -> uint8_t& { return result[PositionIndex(position)]; };
    RunPlotter plotter(x, kLastPosition - 1 - zStart);
    int p = 0, q = 0;
    for (int z = zStart; z <= zEnd; ++z) {
        // Inside a run of one code already being plotted, a position changes nothing.
        if (z > zStart && p == q && p == plotter.Code() && !(gView.sectionShown && p == kSectionTag)) {
            const int next = RunEnd(result, nullptr, PositionIndex(z), PositionIndex(zEnd), static_cast<uint8_t>(p));
            z += next - PositionIndex(z);
            if (z > zEnd) break;
        }
        const int c = at(z);
        if (c == q) {
            p = c;  // a single differing position between two equal ones is removed
            if (z > -kPositionLimit) at(z - 1) = static_cast<uint8_t>(c);
        } else {
            q = p;
        }
        const int row = kLastPosition + 2 - z;
        if (gView.sectionShown && p == kSectionTag)
            plotter.Plot(row, ((row + x) / 2) % 8 == 0 ? 8 : 7);  // black stripes on grey
        else
            plotter.Plot(row, p);
        p = c;
    }
    plotter.Plot(kLastPosition + 1 - zEnd, 0);
}

void DrawOutlineLine(int x, int zStart, int zEnd, uint8_t* result)
{
    int p = 0, q = 0;
    for (int z = zStart; z <= zEnd; ++z) {
        // Inside a run of one code that the line before had too, a position draws nothing.
        if (z > zStart && z > -kPositionLimit && p == q && !(gView.sectionShown && p == kSectionTag)) {
            const int next = RunEnd(result, gDepth.previousLine, PositionIndex(z), PositionIndex(zEnd), static_cast<uint8_t>(p));
            z += next - PositionIndex(z);
            if (z > zEnd) break;
        }
        const int c = result[PositionIndex(z)];
        const int before = PositionIndex(std::max(z - 1, -kPositionLimit));
        if (q != p) {
            if (c == q) {
                p = c;  // the change lasted a single position
                result[before] = static_cast<uint8_t>(c);
            } else {
                OutlinePixel(x, kLastPosition + 2 - z);
                q = p;
            }
        } else if (gDepth.previousLine[before] != p) {
            if (gDepth.lineBeforePrevious[before] == p)
                gDepth.previousLine[before] = static_cast<uint8_t>(p);  // a one-line difference is removed
            else
                OutlinePixel(x, kLastPosition + 2 - z);
        }
        if (gView.sectionShown && c == kSectionTag && ((x + kLastPosition - z) / 2) % 8 == 0)
            OutlinePixel(x, kLastPosition - z);
        p = c;
    }
}
}  // namespace

void DrawLine(int line) { DrawPassLine(line, gView.displayMode, gDepth.resultLine); }

void DrawPassLine(int line, uint8_t passMode, uint8_t* result)
{
    const int x = gView.panX + line - 1;
    const int zStart = std::max(-kPositionLimit, gDepth.rangeLow);
    const int zEnd = std::min(kPositionLimit, gDepth.rangeHigh + 2);
    if (passMode == kModeFacets || passMode == kModeContour)
        DrawOutlineLine(x, zStart, zEnd, result);
    else
        DrawColourLine(x, zStart, zEnd, result);
}

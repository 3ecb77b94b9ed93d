// Scan conversion for the depth buffer: the box of the Fusion shapes, the facing pass, the facets turned into
// integer view coordinates (depth, line, position) with their render words, each shape's range of lines, and
// the slots of one line filled from the facets that cross it. The frame driver calls these in that order.
#include "render/depth_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/host.h"
#include "render/paired_passes.h"
#include "render/shading.h"
#include "render/view.h"
#include "render/workers.h"

DepthBuffer gDepth;

namespace {
// Lines and positions of vertices far outside the picture are held here, so that the differences and products
// of the scan conversion stay far from the 32-bit limits; such vertices are clipped away anyway.
constexpr long kCoordinateLimit = 1000000;
// Depths are within +-1e8 by the choice of depthScale; the bound only catches NaN and infinite vertices.
constexpr long kDepthLimit = 100000000;
// A filled depth is kept within +-1e9 so that near - far of any two entries fits 32 bits.
constexpr int64_t kFilledDepthLimit = 1000000000;
constexpr int kLinePositions = 2 * kPositionLimit + 1;  // positions -1013..1013, without the spare
constexpr uint8_t kInterCover = 1;

inline int32_t Bounded(long value, long limit) { return static_cast<int32_t>(std::clamp(value, -limit, limit)); }

inline int LastShape() { return std::min(gScene.ShapeCount, kShapeSlots - 1); }

// The facets of shape s, kept within the facet table whatever the shape records hold.
inline int FirstFacet(int s) { return std::max(gScene.ShapeFirstFacet[s], 1); }
inline int LastFacet(int s) { return std::min(gScene.ShapeLastFacet[s], gScene.FacetCount); }

// The depth change per position step, from two crossings of the facet's middle line at distinct positions;
// false when the facet is seen edge-on or is degenerate. `depths`, when given, replaces the vertices' own.
bool MiddleLineSlope(const Point3* v, const int32_t* depths, int n, int32_t minLine, int32_t maxLine,
                     int32_t* slope)
{
    const Extended middle = (Extended(minLine) + maxLine) / 2;
    bool haveFirst = false;
    long firstZ = 0;
    Extended firstD = 0;
    for (int k = 0; k < n; ++k) {
        IntVertex a = ReadIntVertex(v[k]);
        IntVertex b = ReadIntVertex(v[k + 1]);
        if (depths != nullptr) {
            a.d = depths[k];
            b.d = depths[k + 1];
        }
        if ((middle - a.l >= 0) == (middle - b.l >= 0)) continue;
        const Extended t = (middle - a.l) / (Extended(b.l) - a.l);
        const long zc = RoundHalfEven(a.z + t * (Extended(b.z) - a.z));
        const Extended dc = a.d + t * (Extended(b.d) - a.d);
        if (!haveFirst) {
            haveFirst = true;
            firstZ = zc;
            firstD = dc;
            continue;
        }
        if (zc == firstZ) continue;
        const bool firstIsLow = firstZ < zc;
        const long zLo = firstIsLow ? firstZ : zc;
        const long zHi = firstIsLow ? zc : firstZ;
        const Extended dLo = firstIsLow ? firstD : dc;
        const Extended dHi = firstIsLow ? dc : firstD;
        *slope = static_cast<int32_t>(RoundHalfEven((dHi - dLo) / (Extended(zHi) - zLo + 1)));
        return true;
    }
    return false;
}

// The depth change per position step of the plane that fits the facet's vertices best (Newell's normal);
// false when the facet is seen edge-on (its plane holds the line of sight) or its slope is out of bounds.
bool PlaneSlope(const Point3* v, int n, int32_t* slope)
{
    Extended normalDepth = 0;
    Extended normalPosition = 0;
    for (int k = 0; k < n; ++k) {
        const IntVertex a = ReadIntVertex(v[k]);
        const IntVertex b = ReadIntVertex(v[k + 1]);
        normalDepth += (Extended(a.l) - b.l) * (Extended(a.z) + b.z);
        normalPosition += (Extended(a.d) - b.d) * (Extended(a.l) + b.l);
    }
    if (normalDepth == 0) return false;
    const Extended perPosition = -normalPosition / normalDepth;
    if (!(std::fabs(perPosition) <= kDepthLimit)) return false;
    *slope = static_cast<int32_t>(RoundHalfEven(perPosition));
    return true;
}

// A slot row's colours are non-zero only between its colourLow and colourHigh, whatever line last used it,
// so only that stretch needs clearing.
void OpenSlot(DepthBuffer& b, uint8_t op, uint8_t piece, bool moved)
{
    const int slot = ++b.slotCount;
    b.slotOp[slot] = op;
    b.slotPiece[slot] = piece;
    b.slotMoved[slot] = moved;
    const int low = std::max<int>(b.colourLow[slot], 0);
    const int high = std::min<int>(b.colourHigh[slot], kLinePositions - 1);
    if (low <= high) std::memset(b.surfaceColour[slot] + low, 0, static_cast<size_t>(high - low + 1));
    b.colourLow[slot] = kPositionSlots;
    b.colourHigh[slot] = -1;
}

// An Inter slot covers every position with nothing, so that it removes its piece's material wherever its own
// shape does not reach.
void OpenInterSlot(DepthBuffer& b, uint8_t piece, bool moved)
{
    const int slot = ++b.slotCount;
    b.slotOp[slot] = kOpInter;
    b.slotPiece[slot] = piece;
    b.slotMoved[slot] = moved;
    b.colourLow[slot] = 0;
    b.colourHigh[slot] = kLinePositions - 1;
    std::memset(b.surfaceColour[slot], kInterCover, kLinePositions);
    if (gPaired.active) std::memset(b.outlineColour[slot], kInterCover, kLinePositions);
    std::fill_n(b.nearDepth[slot], kPositionSlots, kEmptyDepth);
    std::fill_n(b.farDepth[slot], kPositionSlots, kEmptyDepth);
    if (!moved) return;
    std::fill_n(b.movedNear[slot], kPositionSlots, kEmptyDepth);
    std::fill_n(b.movedFar[slot], kPositionSlots, kEmptyDepth);
}

// Writes value + i * slope at positions lo..hi.
void FillDepth(int32_t* row, int lo, int hi, int64_t value, int64_t slope)
{
    int32_t* out = row + PositionIndex(lo);
    const int count = hi - lo + 1;
    const int64_t last = value + int64_t{count - 1} * slope;
    if (std::max(value < 0 ? -value : value, last < 0 ? -last : last) <= kFilledDepthLimit) {
        // Every entry lies between the two ends, so none needs bounding, and 32-bit steps that wrap give the
        // exact values: the loop vectorises.
        uint32_t entry = static_cast<uint32_t>(value);
        const uint32_t step = static_cast<uint32_t>(slope);
        for (int i = 0; i < count; ++i, entry += step) out[i] = static_cast<int32_t>(entry);
        return;
    }
    for (int i = 0; i < count; ++i, value += slope)
        out[i] = static_cast<int32_t>(std::clamp(value, -kFilledDepthLimit, kFilledDepthLimit));
}

void FillColour(DepthBuffer& b, int slot, int lo, int hi, uint16_t colour)
{
    const size_t count = static_cast<size_t>(hi - lo + 1);
    std::memset(b.surfaceColour[slot] + PositionIndex(lo), colour & 0xFF, count);
    if (gPaired.active) std::memset(b.outlineColour[slot] + PositionIndex(lo), colour >> 8, count);
}

void WidenColourRange(DepthBuffer& b, int slot, int lo, int hi)
{
    b.colourLow[slot] = static_cast<int16_t>(std::min(int{b.colourLow[slot]}, PositionIndex(lo)));
    b.colourHigh[slot] = static_cast<int16_t>(std::max(int{b.colourHigh[slot]}, PositionIndex(hi)));
}

// round(t * delta) for t = along / across, the fraction of an edge where it crosses a line, as the
// extended-precision product rounds it. Exact integers give the same result except at an exact tie, where
// the product's own rounding error decides: there the product is computed as it always was. Lines,
// positions and depths are bounded, so the exact fraction is at least 1 / (2 * across) away from a half
// whenever it is not one, far more than the error of the product and of its rounding to a double.
inline long CrossingStep(long along, long across, long delta)
{
    int64_t product = int64_t{along} * delta;
    int64_t divisor = across;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    int64_t quotient = product / divisor;
    int64_t remainder = product % divisor;
    if (remainder < 0) {
        --quotient;
        remainder += divisor;
    }
    const int64_t twice = 2 * remainder;
    if (twice < divisor) return static_cast<long>(quotient);
    if (twice > divisor) return static_cast<long>(quotient + 1);
    return RoundHalfEven(Extended(along) / Extended(across) * Extended(delta));
}

// A facet's stretch of a line: positions lo..hi take colours, lo..hi+1 depths (the spare entry past the end
// lets a span's last position be compared with the next), depth d0 at lo, changing by slope a position; and
// the same for the outline pass of a paired frame, which differ when it moves the facet.
struct LineSpan {
    int lo;
    int hi;
    int64_t d0;
    int64_t slope;
    int64_t movedD0;
    int64_t movedSlope;
};

// What the facets drawn so far in one pass over a shape's facets have written: the colours of positions
// low[i]..high[i] and the depths of low[i]..high[i]+1, for stretches kept sorted, apart and not touching.
// Stretches grow by the spans that overlap or touch them, so that each covers exactly what it claims.
constexpr int kWrittenStretches = 64;

struct Written {
    int count;
    int low[kWrittenStretches];
    int high[kWrittenStretches];
};

// Adds positions lo..hi; false when that would need one stretch more than the table holds.
bool AddWritten(Written* w, int lo, int hi)
{
    int first = 0;  // the first stretch that reaches lo - 1 or beyond
    while (first < w->count && w->high[first] < lo - 1) ++first;
    int end = first;  // one past the last stretch that starts at hi + 1 or before
    while (end < w->count && w->low[end] <= hi + 1) ++end;
    if (first == end) {
        if (w->count == kWrittenStretches) return false;
        std::memmove(&w->low[first + 1], &w->low[first], sizeof(int) * static_cast<size_t>(w->count - first));
        std::memmove(&w->high[first + 1], &w->high[first], sizeof(int) * static_cast<size_t>(w->count - first));
        ++w->count;
        w->low[first] = lo;
        w->high[first] = hi;
        return true;
    }
    w->low[first] = std::min(w->low[first], lo);
    w->high[first] = std::max(w->high[end - 1], hi);
    const int removed = end - first - 1;
    if (removed > 0) {
        std::memmove(&w->low[first + 1], &w->low[end], sizeof(int) * static_cast<size_t>(w->count - end));
        std::memmove(&w->high[first + 1], &w->high[end], sizeof(int) * static_cast<size_t>(w->count - end));
        w->count -= removed;
    }
    return true;
}

// Whether one written stretch holds positions lo..hi.
bool Covered(const Written& w, int lo, int hi)
{
    for (int i = 0; i < w.count && w.low[i] <= lo; ++i)
        if (hi <= w.high[i]) return true;
    return false;
}

// The outline pass's depths of the span of a facet it moves, whose start lies `shift` positions past the
// crossing of the facet's edge `edge` with the line.
[[gnu::noinline]] void MovedSpanDepth(int f, int edge, int line, long shift, LineSpan* span)
{
    const IntVertex p = ReadIntVertex(FacetVertices(f)[edge]);
    const IntVertex q = ReadIntVertex(FacetVertices(f)[edge + 1]);
    const int32_t* depths = &gPaired.movedDepth[gScene.FacetTable[f].firstVertex];
    const long pd = depths[edge];
    const long qd = depths[edge + 1];
    span->movedSlope = gPaired.movedSlope[f];
    span->movedD0 = CrossingStep(line - p.l, long(q.l) - p.l, qd - pd) + pd + shift * span->movedSlope;
}

// Where the edge from a to c crosses the line: the nearest position, and the positions on either side of the
// crossing when it falls exactly halfway between two (low and high, the same otherwise).
struct Crossing {
    long position;
    long low;
    long high;
};

inline Crossing LineCrossing(const IntVertex& a, const IntVertex& c, long line)
{
    const long along = line - a.l;
    const long across = long(c.l) - a.l;
    const long delta = long(c.z) - a.z;
    const long position = CrossingStep(along, across, delta) + a.z;
    const int64_t product = int64_t{along} * delta;
    if (product % across == 0 || (2 * product) % across != 0) return {position, position, position};
    const long below = static_cast<long>(std::floor(Extended(product) / across)) + a.z;
    return {position, below, below + 1};
}

enum class SpanFound { kNone, kSpan, kGapsOnly };

// The stretch facet f covers on the line, cut to the positions: kNone when it covers none, or only what
// `written` (when given) holds already. A facet that only fills gaps is kGapsOnly unless `gapsPass`; so is one
// that would cover nothing because its two crossings round to one position, one of them lying halfway
// between two positions: that crossing may round the other way in the facet across the edge, so in the
// pass over gaps it takes both positions, and nothing is left between its neighbours (a sliver along a
// sphere's or a cone's silhouette).
SpanFound FacetLineSpan(int f, int line, const Written* written, bool gapsPass, LineSpan* span)
{
    const Facet& facet = gScene.FacetTable[f];
    const bool fillsGaps = (facet.RenderWork[kFacing] & kFillsGaps) != 0;
    if (fillsGaps && !gapsPass) return SpanFound::kGapsOnly;
    const Point3* v = FacetVertices(f);
    const int n = facet.VertexCount;

    bool haveFirst = false;
    Crossing first{};
    int firstEdge = 0;
    for (int k = 0; k < n; ++k) {
        const IntVertex a = ReadIntVertex(v[k]);
        const IntVertex c = ReadIntVertex(v[k + 1]);
        if ((long(line) - a.l >= 0) == (long(line) - c.l >= 0)) continue;
        const Crossing crossing = LineCrossing(a, c, line);
        if (!haveFirst) {
            haveFirst = true;
            first = crossing;
            firstEdge = k;
            continue;
        }
        long lo;
        long hi;
        bool firstIsLow;
        if (crossing.position != first.position) {
            if (gapsPass && !fillsGaps) return SpanFound::kNone;  // drawn already
            firstIsLow = first.position < crossing.position;
            lo = firstIsLow ? first.position : crossing.position;
            hi = firstIsLow ? crossing.position : first.position;
        } else {
            lo = std::min(first.low, crossing.low);
            hi = std::max(first.high, crossing.high);
            if (hi == lo) return SpanFound::kNone;
            if (!gapsPass) return SpanFound::kGapsOnly;
            firstIsLow = first.low == lo;
        }
        const long shownLo = std::max(lo, long{-kPositionLimit});
        const long shownHi = std::min(hi, long{kPositionLimit});
        if (shownHi <= shownLo) return SpanFound::kNone;
        if (written != nullptr && Covered(*written, static_cast<int>(shownLo), static_cast<int>(shownHi)))
            return SpanFound::kNone;
        const int edge = firstIsLow ? firstEdge : k;
        const IntVertex p = ReadIntVertex(v[edge]);
        const IntVertex q = ReadIntVertex(v[edge + 1]);
        const int64_t slope = facet.RenderWork[kDepthSlope];
        const int64_t d0 = CrossingStep(line - p.l, long(q.l) - p.l, long(q.d) - p.d) + p.d + (shownLo - lo) * slope;
        *span = {static_cast<int>(shownLo), static_cast<int>(shownHi), d0, slope, d0, slope};
        if (gPaired.anyMoved && gPaired.moved[f]) MovedSpanDepth(f, edge, line, shownLo - lo, span);
        return SpanFound::kSpan;
    }
    return SpanFound::kNone;
}

// The colour and depth rows a pass writes, and the offsets of its depths; the outline pass's depth rows too
// when the slot has them.
struct SpanRows {
    bool writesColour;
    int32_t* nearRow;
    int32_t* farRow;
    int64_t nearOffset;
    int64_t farOffset;
    int32_t* movedNearRow;
    int32_t* movedFarRow;
};

void FillDepths(const SpanRows& rows, const LineSpan& span, int lo, int hi)
{
    const int64_t d = span.d0 + int64_t{lo - span.lo} * span.slope;
    if (rows.nearRow != nullptr) FillDepth(rows.nearRow, lo, hi, d + rows.nearOffset, span.slope);
    if (rows.farRow != nullptr) FillDepth(rows.farRow, lo, hi, d + rows.farOffset, span.slope);
    const int64_t moved = span.movedD0 + int64_t{lo - span.lo} * span.movedSlope;
    if (rows.movedNearRow != nullptr) FillDepth(rows.movedNearRow, lo, hi, moved + rows.nearOffset, span.movedSlope);
    if (rows.movedFarRow != nullptr) FillDepth(rows.movedFarRow, lo, hi, moved + rows.farOffset, span.movedSlope);
}

// Writes the span where no later facet of the pass has: colours at lo..hi, depths at lo..hi+1.
void WriteSpan(DepthBuffer& b, int slot, const SpanRows& rows, const LineSpan& span, uint16_t colour, const Written& w)
{
    int colourFrom = span.lo;
    int depthFrom = span.lo;
    for (int i = 0; i < w.count && w.low[i] <= span.hi + 1; ++i) {
        if (rows.writesColour && colourFrom < w.low[i] && colourFrom <= span.hi)
            FillColour(b, slot, colourFrom, std::min(w.low[i] - 1, span.hi), colour);
        if (depthFrom < w.low[i]) FillDepths(rows, span, depthFrom, std::min(w.low[i] - 1, span.hi + 1));
        colourFrom = std::max(colourFrom, w.high[i] + 1);
        depthFrom = std::max(depthFrom, w.high[i] + 2);
    }
    if (rows.writesColour && colourFrom <= span.hi) FillColour(b, slot, colourFrom, span.hi, colour);
    if (depthFrom <= span.hi + 1) FillDepths(rows, span, depthFrom, span.hi + 1);
}

SpanRows RowsOf(DepthBuffer& b, int slot, bool facesViewer, bool coupe)
{
    const int64_t e = gDepth.depthEpsilon;
    int32_t* movedNear = b.slotMoved[slot] ? b.movedNear[slot] : nullptr;
    int32_t* movedFar = b.slotMoved[slot] ? b.movedFar[slot] : nullptr;
    if (facesViewer) return {!coupe, b.nearDepth[slot], nullptr, e, 0, movedNear, nullptr};
    if (!coupe) return {false, nullptr, b.farDepth[slot], 0, -e, nullptr, movedFar};
    // What is seen inside a cut is the cutting shape's far wall; the viewer side then sets the near end.
    return {true, b.nearDepth[slot], b.farDepth[slot], 0, -e, movedNear, movedFar};
}

inline bool CrossesLine(const Facet& facet, int line, int32_t facing)
{
    const int32_t* work = facet.RenderWork;
    return (work[kFacing] & 0xFF) == facing && line >= work[kMinLine] && line <= work[kMaxLine];
}

inline uint16_t FacetColour(int f) { return PairedCode(f, static_cast<uint8_t>(gScene.FacetTable[f].Tag & 0xFF)); }

// Where a facet the outline pass moves writes, that pass is evaluated on depths of its own.
void NoteMovedSpan(DepthBuffer& b, int f, const LineSpan& span)
{
    if (!gPaired.anyMoved || !gPaired.moved[f]) return;
    const int lo = PositionIndex(span.lo);
    const int hi = PositionIndex(span.hi) + 1;
    std::memset(b.movedAt + lo, 1, static_cast<size_t>(hi - lo + 1));
    b.movedLow = static_cast<int16_t>(std::min<int>(b.movedLow, lo));
    b.movedHigh = static_cast<int16_t>(std::max<int>(b.movedHigh, hi));
}

// The slot's stretch of colours, and the line's stretch of what faces the viewer, take in the span.
void NoteSpan(DepthBuffer& b, int slot, const SpanRows& rows, const LineSpan& span, bool seenSide)
{
    if (rows.writesColour) WidenColourRange(b, slot, span.lo, span.hi);
    if (seenSide) {
        b.spanLow = std::min(b.spanLow, span.lo);
        b.spanHigh = std::max(b.spanHigh, span.hi);
    }
}

// Scan-converts the facets of shape s that face (or face away from) the viewer into the newest slot. Where
// facets of one pass overlap on the line, the last one's values stay; so they go from the last, each writing
// only where no later one has, and a facet hidden by later ones costs nothing (many Face statements on one
// another). The facets that only fill gaps come after all the others. A line too broken up to follow is
// drawn again from the first facet on, each overwriting, the facets that fill gaps first.
void RasterizeFacing(DepthBuffer& b, int s, int line, int32_t facing, bool coupe)
{
    const int slot = b.slotCount;
    const bool facesViewer = facing == kFacesViewer;
    const SpanRows rows = RowsOf(b, slot, facesViewer, coupe);
    const int first = FirstFacet(s);
    const int last = LastFacet(s);
    Written written;
    written.count = 0;
    bool followed = true;
    bool gaps = false;
    for (int pass = 0; pass < 2 && followed && (pass == 0 || gaps); ++pass) {
        for (int f = last; f >= first && followed; --f) {
            LineSpan span;
            if (!CrossesLine(gScene.FacetTable[f], line, facing)) continue;
            const SpanFound found = FacetLineSpan(f, line, &written, pass == 1, &span);
            gaps = gaps || found == SpanFound::kGapsOnly;
            if (found != SpanFound::kSpan) continue;
            NoteSpan(b, slot, rows, span, facesViewer && !coupe);
            NoteMovedSpan(b, f, span);
            WriteSpan(b, slot, rows, span, FacetColour(f), written);
            followed = AddWritten(&written, span.lo, span.hi);
        }
    }
    if (followed) return;
    written.count = 0;
    for (int pass = 1; pass >= 0; --pass) {
        for (int f = first; f <= last; ++f) {
            LineSpan span;
            if (!CrossesLine(gScene.FacetTable[f], line, facing) ||
                FacetLineSpan(f, line, nullptr, pass == 1, &span) != SpanFound::kSpan)
                continue;
            NoteSpan(b, slot, rows, span, facesViewer && !coupe);
            NoteMovedSpan(b, f, span);
            WriteSpan(b, slot, rows, span, FacetColour(f), written);
        }
    }
}

// A Coupe slot takes its facets facing away first, so that its near end comes from the viewer side. An
// ordinary slot's two sides fill separate arrays, so the side facing the viewer may go first: it tells
// where the far ends will be read, and there they start at the back of all depths, so that a position the
// far side happens to miss (next to a sphere's pole) is drawn solid, not with what an earlier line left.
void RasterizeShape(DepthBuffer& b, int s, int line)
{
    if (gScene.ShapeOps[s] == kOpCoupe) {
        RasterizeFacing(b, s, line, 0, true);
        RasterizeFacing(b, s, line, kFacesViewer, true);
        return;
    }
    const int slot = b.slotCount;
    const bool inter = b.slotOp[slot] == kOpInter;  // an Inter slot opens with every far end at the back
    RasterizeFacing(b, s, line, kFacesViewer, false);
    if (!inter && b.colourLow[slot] <= b.colourHigh[slot]) {
        std::fill(b.farDepth[slot] + b.colourLow[slot], b.farDepth[slot] + b.colourHigh[slot] + 1, kEmptyDepth);
        if (b.slotMoved[slot])
            std::fill(b.movedFar[slot] + b.colourLow[slot], b.movedFar[slot] + b.colourHigh[slot] + 1, kEmptyDepth);
    }
    RasterizeFacing(b, s, line, 0, false);
}
// Joins slot i + 1 into slot i when they hold shapes of one operation and one piece that share no position:
// at every position at most one of them has anything, so the combination replays the same. False when they
// cannot be joined.
bool MergePair(DepthBuffer& b, int i)
{
    const int j = i + 1;
    if (b.slotOp[i] != b.slotOp[j] || b.slotPiece[i] != b.slotPiece[j]) return false;
    uint8_t* colour = b.surfaceColour[i];
    const uint8_t* nextColour = b.surfaceColour[j];
    const int overlapLow = std::max(b.colourLow[i], b.colourLow[j]);
    const int overlapHigh = std::min(b.colourHigh[i], b.colourHigh[j]);
    for (int p = overlapLow; p <= overlapHigh; ++p)
        if (colour[p] != 0 && nextColour[p] != 0) return false;
    // A slot with the outline pass's depths passes them on; one without has the same for both passes.
    const bool withMoved = b.slotMoved[i] || b.slotMoved[j];
    if (withMoved && !b.slotMoved[i] && b.colourLow[i] <= b.colourHigh[i]) {
        const size_t count = static_cast<size_t>(b.colourHigh[i] - b.colourLow[i] + 1);
        std::memcpy(b.movedNear[i] + b.colourLow[i], b.nearDepth[i] + b.colourLow[i], count * sizeof(int32_t));
        std::memcpy(b.movedFar[i] + b.colourLow[i], b.farDepth[i] + b.colourLow[i], count * sizeof(int32_t));
    }
    const int32_t* nextMovedNear = b.slotMoved[j] ? b.movedNear[j] : b.nearDepth[j];
    const int32_t* nextMovedFar = b.slotMoved[j] ? b.movedFar[j] : b.farDepth[j];
    for (int p = b.colourLow[j]; p <= b.colourHigh[j]; ++p) {
        if (nextColour[p] == 0) continue;
        colour[p] = nextColour[p];
        b.outlineColour[i][p] = b.outlineColour[j][p];
        b.farDepth[i][p] = b.farDepth[j][p];
        b.nearDepth[i][p] = b.nearDepth[j][p];
        if (!withMoved) continue;
        b.movedFar[i][p] = nextMovedFar[p];
        b.movedNear[i][p] = nextMovedNear[p];
    }
    b.slotMoved[i] = withMoved;
    b.colourLow[i] = std::min(b.colourLow[i], b.colourLow[j]);
    b.colourHigh[i] = std::max(b.colourHigh[i], b.colourHigh[j]);
    const size_t above = static_cast<size_t>(b.slotCount - j);
    if (above > 0) {
        std::memmove(b.nearDepth[j], b.nearDepth[j + 1], above * sizeof b.nearDepth[0]);
        std::memmove(b.farDepth[j], b.farDepth[j + 1], above * sizeof b.farDepth[0]);
        std::memmove(b.surfaceColour[j], b.surfaceColour[j + 1], above * sizeof b.surfaceColour[0]);
        if (gPaired.active) std::memmove(b.outlineColour[j], b.outlineColour[j + 1], above * sizeof b.outlineColour[0]);
        if (gPaired.anyMoved) {
            std::memmove(b.movedNear[j], b.movedNear[j + 1], above * sizeof b.movedNear[0]);
            std::memmove(b.movedFar[j], b.movedFar[j + 1], above * sizeof b.movedFar[0]);
        }
        std::memmove(&b.slotMoved[j], &b.slotMoved[j + 1], above);
        std::memmove(&b.slotOp[j], &b.slotOp[j + 1], above);
        std::memmove(&b.slotPiece[j], &b.slotPiece[j + 1], above);
        std::memmove(&b.colourLow[j], &b.colourLow[j + 1], above * sizeof b.colourLow[0]);
        std::memmove(&b.colourHigh[j], &b.colourHigh[j + 1], above * sizeof b.colourHigh[0]);
    }
    --b.slotCount;
    // Slot i changed, so the pairs it belongs to must be looked at again.
    b.mergeChecked = static_cast<uint8_t>(std::min<int>(b.mergeChecked, std::max(i - 2, 0)));
    return true;
}
}  // namespace

void SceneBox()
{
    Point3 low{300000, 300000, 300000};
    Point3 high{-300000, -300000, -300000};
    for (int s = 1; s <= LastShape(); ++s) {
        if (gScene.ShapeOps[s] != kOpFusion) continue;
        for (int f = FirstFacet(s); f <= LastFacet(s); ++f) {
            const Point3* v = FacetVertices(f);
            for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k) {
                low = {std::min(low.x, v[k].x), std::min(low.y, v[k].y), std::min(low.z, v[k].z)};
                high = {std::max(high.x, v[k].x), std::max(high.y, v[k].y), std::max(high.z, v[k].z)};
            }
        }
    }
    gDepth.sceneMin = low;
    gDepth.sceneMax = high;
}

void FacingPass()
{
    Extended maxAbsDepth = 1;
    for (int f = 1; f <= gScene.FacetCount; ++f) {
        Facet& facet = gScene.FacetTable[f];
        const int n = facet.VertexCount;
        const Point3* v = FacetVertices(f);
        facet.RenderWork[kFacing] = 0;
        if (n == 0) continue;
        Extended sumY = 0;
        Extended sumZ = 0;
        for (int k = 0; k < n; ++k) {
            sumY += v[k].y;
            sumZ += v[k].z;
            const Extended depth = std::fabs(Extended(v[k].x));
            if (depth > maxAbsDepth) maxAbsDepth = depth;
        }
        const Extended cy = sumY / n;
        const Extended cz = sumZ / n;
        const Point3& a = v[0];
        const Point3& b = v[n > 1 ? 1 : 0];
        const Extended turn = (Extended(b.y) - a.y) * (b.z - cz) - (Extended(b.z) - a.z) * (b.y - cy);
        if (!(turn > 0)) facet.RenderWork[kFacing] = kFacesViewer;
    }
    gDepth.maxAbsDepth = static_cast<float>(maxAbsDepth);
    gDepth.depthScale = static_cast<float>(100000000 / Extended(gDepth.maxAbsDepth));
    gDepth.depthEpsilon = static_cast<int32_t>(RoundHalfEven(0.05L * gDepth.depthScale));
}

namespace {
struct FacetPreparation {
    Extended scale;
    long positionOffset;
    int32_t droppedLine;
};

void PrepareFacetRange(int first, int last, void* context)
{
    const FacetPreparation& p = *static_cast<const FacetPreparation*>(context);
    for (int f = first; f <= last; ++f) {
        Facet& facet = gScene.FacetTable[f];
        if (facet.Tag == 0) facet.Tag = kUntaggedTag;
        const int n = facet.VertexCount;
        Point3* v = FacetVertices(f);
        int32_t* work = facet.RenderWork;
        work[kDepthSlope] = 0;
        if (n == 0) {
            work[kMinLine] = 0;
            work[kMaxLine] = p.droppedLine;
            continue;
        }
        // The outline pass draws a facet it moves at depths of its own.
        int32_t* movedDepth = gPaired.anyMoved && gPaired.moved[f] ? &gPaired.movedDepth[facet.firstVertex] : nullptr;
        int32_t minLine = INT32_MAX;
        int32_t maxLine = INT32_MIN;
        for (int k = 0; k < n; ++k) {
            if (movedDepth != nullptr)
                movedDepth[k] = Bounded(RoundHalfEven(MovedTowardsViewer(v[k].x) * p.scale), kDepthLimit);
            const IntVertex iv{Bounded(RoundHalfEven(v[k].x * p.scale), kDepthLimit),
                               Bounded(RoundHalfEven(v[k].y), kCoordinateLimit),
                               Bounded(RoundHalfEven(v[k].z) + p.positionOffset, kCoordinateLimit)};
            WriteIntVertex(&v[k], iv);
            minLine = std::min(minLine, iv.l);
            maxLine = std::max(maxLine, iv.l);
        }
        WriteIntVertex(&v[n], ReadIntVertex(v[0]));
        work[kMinLine] = minLine;
        work[kMaxLine] = maxLine;
        // A facet whose middle line meets it at one position only may still cover several positions on other
        // lines (a sliver next to a sphere's pole or along a silhouette): dropping it would leave a hole in the
        // surface, so it takes the slope of its plane and fills what the other facets leave open.
        int32_t planeSlope = 0;
        const bool middleSlope = MiddleLineSlope(v, nullptr, n, minLine, maxLine, &work[kDepthSlope]);
        const bool haveSlope = !middleSlope && PlaneSlope(v, n, &planeSlope);
        if (!middleSlope) work[kDepthSlope] = planeSlope;
        if (!middleSlope && !haveSlope) work[kMaxLine] = p.droppedLine;
        if (haveSlope) work[kFacing] |= kFillsGaps;
        if (movedDepth == nullptr) continue;
        movedDepth[n] = movedDepth[0];
        gPaired.movedSlope[f] = planeSlope;  // moved as a whole, the facet keeps its plane's slope
        if (middleSlope) MiddleLineSlope(v, movedDepth, n, minLine, maxLine, &gPaired.movedSlope[f]);
    }
}
}  // namespace

// Each facet is prepared from its own vertices alone, so the facets are shared out among the workers.
void PrepareFacets(int firstLine)
{
    FacetPreparation preparation{gDepth.depthScale, long{kLastPosition} - gView.panY,
                                 static_cast<int32_t>(std::max(long(firstLine) - 2, long(INT32_MIN)))};
    RunOnStretches(gScene.FacetCount, kFacetsPerWorker, PrepareFacetRange, &preparation);
}

void ShapeLineRanges()
{
    DepthBuffer& b = gDepth;
    const int32_t sceneLow = static_cast<int32_t>(RoundHalfEven(b.sceneMin.y));
    const int32_t sceneHigh = static_cast<int32_t>(RoundHalfEven(b.sceneMax.y));
    for (int s = 1; s <= LastShape(); ++s) {
        int32_t low = sceneHigh;
        int32_t high = sceneLow;
        for (int f = FirstFacet(s); f <= LastFacet(s); ++f) {
            const Point3* v = FacetVertices(f);
            for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k) {
                const int32_t line = ReadIntVertex(v[k]).l;
                low = std::min(low, line);
                high = std::max(high, line);
            }
        }
        b.shapeMinLine[s] = low;
        b.shapeMaxLine[s] = high;
    }
}

void FillLineSlots(DepthBuffer* buffer, int line)
{
    DepthBuffer& b = *buffer;
    const DepthBuffer& frame = gDepth;
    b.spanLow = kLastPosition;
    b.spanHigh = -kLastPosition;
    b.slotCount = 0;
    b.mergeChecked = 0;
    if (b.movedLow <= b.movedHigh)
        std::memset(b.movedAt + b.movedLow, 0, static_cast<size_t>(b.movedHigh - b.movedLow + 1));
    b.movedLow = kPositionSlots;
    b.movedHigh = -1;
    for (int s = 1; s <= LastShape(); ++s) {
        if (b.slotCount >= kDepthSlots && !MergeLineSlots(&b)) {
            b.saturated = true;  // the shape is left out of the line
            continue;
        }
        const uint8_t op = gScene.ShapeOps[s];
        const uint8_t piece = gScene.ShapePiece[s];
        const bool moved = gPaired.anyMoved && gPaired.shapeMoved[s];
        if (op == kOpInter) OpenInterSlot(b, piece, moved);
        if (frame.shapeMinLine[s] > line || frame.shapeMaxLine[s] < line) continue;
        if (b.slotCount == 0 && op == kOpCoupe) continue;  // nothing before it that it could cut
        if (op != kOpInter) OpenSlot(b, op, piece, moved);
        if (gView.historyPiece != 0 && gView.historyPiece != piece) continue;
        RasterizeShape(b, s, line);
        // Shapes side by side (holes along a line) then take one slot, which every position of the line
        // replays once instead of once a shape.
        if (op != kOpInter && b.slotCount >= 2) MergePair(b, b.slotCount - 1);
    }
}

void FillSlots(int line)
{
    FillLineSlots(&gDepth, line);
    if (gDepth.saturated) ReportSaturation();
}

void ReportSaturation()
{
    // One message a frame is enough to tell the user.
    gDepth.saturated = false;
    if (gDepth.saturationShown) return;
    gDepth.saturationShown = true;
    TheHost().ShowError("Saturation du buffer de profondeur");
}

// Pairs already found to overlap are not scanned again: a slot changes only when it takes a merge, and then
// only the pairs from the one below it on can have changed.
bool MergeLineSlots(DepthBuffer* buffer)
{
    DepthBuffer& b = *buffer;
    for (int i = std::max<int>(b.mergeChecked, 0) + 1; i < b.slotCount; ++i) {
        b.mergeChecked = static_cast<uint8_t>(i);
        if (MergePair(b, i)) return true;
    }
    return false;
}

bool MergeSlots() { return MergeLineSlots(&gDepth); }

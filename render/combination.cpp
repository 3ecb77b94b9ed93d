// Per-position combination of the depth buffer's slots: each piece's consecutive slots replayed as union,
// difference and intersection of depth intervals, the nearest interval thicker than the tolerance giving the
// colour; and the sampling of a line every fourth position, refined where the colour changes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/depth_buffer.h"
#include "render/paired_passes.h"

namespace {
constexpr int kMaxIntervals = kIntervalSlots - 1;

// A full list refuses the interval rather than grow past its storage: only a position where cuts split many
// overlapping intervals gets there, and it then loses that one stretch of material.
inline void AppendInterval(DepthBuffer& b, int32_t farDepth, int32_t nearDepth, uint16_t colour)
{
    if (b.intervalCount >= kMaxIntervals) return;
    const int k = ++b.intervalCount;
    b.intervalFar[k] = farDepth;
    b.intervalNear[k] = nearDepth;
    b.intervalColour[k] = colour;
}

// The last interval takes the place of interval k.
inline void RemoveInterval(DepthBuffer& b, int k)
{
    const int last = b.intervalCount;
    if (k != last) {
        b.intervalFar[k] = b.intervalFar[last];
        b.intervalNear[k] = b.intervalNear[last];
        b.intervalColour[k] = b.intervalColour[last];
    }
    --b.intervalCount;
}

// The three steps below are inlined into both replays of a position (EvaluateAt), the hottest loop of a frame.

// Only the first interval the new material touches is extended; intervals are never joined to each other.
[[gnu::always_inline]] inline void Fuse(DepthBuffer& b, int32_t n, int32_t f, uint16_t c)
{
    for (int k = b.pieceFirstInterval; k <= b.intervalCount; ++k) {
        int32_t& nearK = b.intervalNear[k];
        int32_t& farK = b.intervalFar[k];
        if (n >= nearK) {
            if (f > nearK) continue;
            nearK = n;
            farK = std::min(farK, f);
            b.intervalColour[k] = c;
            return;
        }
        if (n < farK) continue;
        farK = std::min(farK, f);
        return;
    }
    AppendInterval(b, f, n, c);
}

// Downwards, so that the interval moved into a removed one's place and the back parts appended by splits are
// not cut a second time.
[[gnu::always_inline]] inline void Cut(DepthBuffer& b, int32_t n, int32_t f, uint16_t c)
{
    for (int k = b.intervalCount; k >= b.pieceFirstInterval; --k) {
        int32_t& nearK = b.intervalNear[k];
        int32_t& farK = b.intervalFar[k];
        if (f > nearK || n < farK) continue;
        if (n >= nearK) {
            if (f <= farK) {
                RemoveInterval(b, k);
            } else {
                nearK = f;
                b.intervalColour[k] = c;
            }
        } else if (f <= farK) {
            farK = n;
        } else {
            const int32_t backFar = farK;
            farK = n;
            AppendInterval(b, backFar, f, c);
        }
    }
}

[[gnu::always_inline]] inline void Intersect(DepthBuffer& b, int32_t n, int32_t f, uint16_t c)
{
    int k = b.pieceFirstInterval;
    while (k <= b.intervalCount) {
        if (f > b.intervalNear[k] || n < b.intervalFar[k]) {
            RemoveInterval(b, k);
            continue;
        }
        if (n < b.intervalNear[k]) {
            b.intervalNear[k] = n;
            b.intervalColour[k] = c;
        }
        b.intervalFar[k] = std::max(b.intervalFar[k], f);
        ++k;
    }
}

// Interval 1 first, then the others from the last down, a nearer thick one replacing the candidate; 0 is the
// background.
int VisibleInterval(const DepthBuffer& b)
{
    const int64_t e = gDepth.depthEpsilon;
    const auto thick = [&](int k) { return int64_t(b.intervalNear[k]) - b.intervalFar[k] > e; };
    if (b.intervalCount == 0) return 0;
    int candidate = thick(1) ? 1 : 0;
    for (int k = b.intervalCount; k >= 2; --k)
        if (thick(k) && (candidate == 0 || b.intervalNear[k] > b.intervalNear[candidate])) candidate = k;
    return candidate;
}

enum class Replay { kColourPass, kBothPasses, kOutlinePassMoved };

// The replay of the slots at one position: for the colour pass alone, for both passes at once, or for the
// outline pass on its own depths where a slot has them.
template <Replay replay>
uint16_t EvaluateAt(DepthBuffer& b, int position)
{
    b.intervalCount = 0;
    b.pieceFirstInterval = 1;
    b.intervalColour[0] = 0;
    if (position < -kPositionLimit || position > kPositionLimit) return 0;
    const int p = PositionIndex(position);
    int piece = -1;
    for (int i = 1; i <= b.slotCount; ++i) {
        if (b.slotPiece[i] != piece) {
            piece = b.slotPiece[i];
            b.pieceFirstInterval = static_cast<uint8_t>(b.intervalCount + 1);
        }
        if (b.surfaceColour[i][p] == 0) continue;
        const uint16_t c = replay == Replay::kColourPass ? b.surfaceColour[i][p]
                                                         : b.surfaceColour[i][p] | b.outlineColour[i][p] << 8;
        const bool moved = replay == Replay::kOutlinePassMoved && b.slotMoved[i];
        const int32_t n = moved ? b.movedNear[i][p] : b.nearDepth[i][p];
        const int32_t f = moved ? b.movedFar[i][p] : b.farDepth[i][p];
        switch (b.slotOp[i]) {
        case kOpFusion: Fuse(b, n, f, c); break;
        case kOpCoupe: Cut(b, n, f, c); break;
        case kOpInter: Intersect(b, n, f, c); break;
        default: break;
        }
    }
    return b.intervalColour[VisibleInterval(b)];
}

// One group of four positions z - 3..z sampled as a line is: z first, and the three before it only as far as
// z's code differs from the one before the group. code(position) gives a position's code.
template <typename Code>
inline void SampleGroup(uint8_t* result, int z, uint8_t prev, Code code)
{
    result[z] = code(z);
    if (result[z] == prev) {
        result[z - 3] = result[z - 2] = result[z - 1] = prev;
        return;
    }
    result[z - 2] = code(z - 2);
    if (result[z - 2] == prev) {
        result[z - 3] = prev;
        result[z - 1] = code(z - 1);
        return;
    }
    result[z - 3] = code(z - 3);
    result[z - 1] = result[z - 2] == result[z] ? result[z] : code(z - 1);
}

struct SampledRange {
    int lo;
    int hi;
};

SampledRange RangeOf(const DepthBuffer& b)
{
    return {std::clamp(b.rangeLow, -kPositionLimit, kPositionLimit),
            std::min(std::min(b.rangeHigh, kPositionLimit) + 2, kPositionLimit)};
}
}  // namespace

uint8_t EvaluatePosition(int position) { return static_cast<uint8_t>(EvaluateLinePosition(&gDepth, position)); }

uint16_t EvaluateLinePosition(DepthBuffer* buffer, int position)
{
    return gPaired.active ? EvaluateAt<Replay::kBothPasses>(*buffer, position)
                          : EvaluateAt<Replay::kColourPass>(*buffer, position);
}

void SampleLine() { SampleLineInto(&gDepth, gDepth.resultLine); }

int SampleLineInto(DepthBuffer* buffer, uint8_t* resultLine)
{
    DepthBuffer& b = *buffer;
    uint8_t* result = resultLine + kPositionLimit;  // indexed by position
    const SampledRange range = RangeOf(b);
    result[range.lo] = 0;
    const auto code = [&b](int z) { return static_cast<uint8_t>(EvaluateAt<Replay::kColourPass>(b, z)); };
    int z = range.lo + 4;
    for (; z <= range.hi; z += 4) SampleGroup(result, z, result[z - 4], code);
    return z - 4;
}

// Each pass takes the positions it would evaluate alone; a position both take is evaluated once, and again on
// the outline pass's own depths where a facet it moves was written.
int SamplePairedLineInto(DepthBuffer* buffer, uint8_t* colourLine, uint8_t* outlineLine)
{
    DepthBuffer& b = *buffer;
    uint8_t* colours = colourLine + kPositionLimit;  // indexed by position
    uint8_t* outlines = outlineLine + kPositionLimit;
    const SampledRange range = RangeOf(b);
    colours[range.lo] = 0;
    outlines[range.lo] = 0;
    uint16_t codes[4];
    bool known[4];
    const auto pair = [&](int z, int group) -> uint16_t {
        const int k = z - (group - 3);
        if (!known[k]) {
            known[k] = true;
            codes[k] = EvaluateAt<Replay::kBothPasses>(b, z);
            if (b.movedAt[PositionIndex(z)] != 0)
                codes[k] = static_cast<uint16_t>((codes[k] & 0xFF) | (EvaluateAt<Replay::kOutlinePassMoved>(b, z) & 0xFF00));
        }
        return codes[k];
    };
    int z = range.lo + 4;
    for (; z <= range.hi; z += 4) {
        known[0] = known[1] = known[2] = known[3] = false;
        const uint16_t last = pair(z, z);
        if ((last & 0xFF) == colours[z - 4] && last >> 8 == outlines[z - 4]) {  // both go on as they were
            colours[z - 3] = colours[z - 2] = colours[z - 1] = colours[z] = colours[z - 4];
            outlines[z - 3] = outlines[z - 2] = outlines[z - 1] = outlines[z] = outlines[z - 4];
            continue;
        }
        SampleGroup(colours, z, colours[z - 4], [&](int at) { return static_cast<uint8_t>(pair(at, z) & 0xFF); });
        SampleGroup(outlines, z, outlines[z - 4], [&](int at) { return static_cast<uint8_t>(pair(at, z) >> 8); });
    }
    return z - 4;
}

void AdvanceLine()
{
    DepthBuffer& b = gDepth;
    std::memcpy(b.lineBeforePrevious, b.previousLine, sizeof b.previousLine);
    std::memcpy(b.previousLine, b.resultLine, sizeof b.resultLine);
    b.rangeLow = b.spanLow;
    b.rangeHigh = b.spanHigh + 1;
}

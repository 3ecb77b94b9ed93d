// Per-position combination of the depth buffer's slots: each piece's consecutive slots replayed as union,
// difference and intersection of depth intervals, the nearest interval thicker than the tolerance giving the
// colour; and the sampling of a line every fourth position, refined where the colour changes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/depth_buffer.h"

namespace {
constexpr int kMaxIntervals = kIntervalSlots - 1;

// A full list refuses the interval rather than grow past its storage: only a position where cuts split many
// overlapping intervals gets there, and it then loses that one stretch of material.
inline void AppendInterval(DepthBuffer& b, int32_t farDepth, int32_t nearDepth, uint8_t colour)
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

// Only the first interval the new material touches is extended; intervals are never joined to each other.
void Fuse(DepthBuffer& b, int32_t n, int32_t f, uint8_t c)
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
void Cut(DepthBuffer& b, int32_t n, int32_t f, uint8_t c)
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

void Intersect(DepthBuffer& b, int32_t n, int32_t f, uint8_t c)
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

inline void Evaluate(DepthBuffer* b, uint8_t* result, int z) { result[z] = EvaluateLinePosition(b, z); }
}  // namespace

uint8_t EvaluatePosition(int position) { return EvaluateLinePosition(&gDepth, position); }

uint8_t EvaluateLinePosition(DepthBuffer* buffer, int position)
{
    DepthBuffer& b = *buffer;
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
        const uint8_t c = b.surfaceColour[i][p];
        if (c == 0) continue;
        const int32_t n = b.nearDepth[i][p];
        const int32_t f = b.farDepth[i][p];
        switch (b.slotOp[i]) {
        case kOpFusion: Fuse(b, n, f, c); break;
        case kOpCoupe: Cut(b, n, f, c); break;
        case kOpInter: Intersect(b, n, f, c); break;
        default: break;
        }
    }
    return b.intervalColour[VisibleInterval(b)];
}

void SampleLine() { SampleLineInto(&gDepth, gDepth.resultLine); }

int SampleLineInto(DepthBuffer* buffer, uint8_t* resultLine)
{
    DepthBuffer& b = *buffer;
    uint8_t* result = resultLine + kPositionLimit;  // indexed by position
    const int lo = std::clamp(b.rangeLow, -kPositionLimit, kPositionLimit);
    const int hi = std::min(std::min(b.rangeHigh, kPositionLimit) + 2, kPositionLimit);
    result[lo] = 0;
    uint8_t prev = 0;
    int z = lo + 4;
    for (; z <= hi; z += 4) {
        Evaluate(&b, result, z);
        if (result[z] == prev) {
            result[z - 3] = result[z - 2] = result[z - 1] = prev;
        } else {
            Evaluate(&b, result, z - 2);
            if (result[z - 2] == prev) {
                result[z - 3] = prev;
                Evaluate(&b, result, z - 1);
            } else {
                Evaluate(&b, result, z - 3);
                if (result[z - 2] == result[z])
                    result[z - 1] = result[z];
                else
                    Evaluate(&b, result, z - 1);
            }
        }
        prev = result[z];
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

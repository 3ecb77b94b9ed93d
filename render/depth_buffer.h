// The depth buffer: facets in integer view coordinates, scan-converted one image column ("line") at a time
// into one slot per shape (near and far depth and the colour seen at every position), and the per-position
// replay of the slots, piece by piece, as union, difference and intersection of depth intervals.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/geometry.h"
#include "model/scene.h"

inline constexpr int kPositionLimit = 1013;                     // positions -1013..+1013
// The last position a line is evaluated at; position z is drawn in row kLastPosition - z of the picture.
inline constexpr int kLastPosition = kPositionLimit - 1;
inline constexpr int kPositionSlots = 2 * kPositionLimit + 2;   // one spare for the fill past a span's end
inline constexpr int kDepthSlots = 128;
inline constexpr int kIntervalSlots = 130;                      // intervals 1..129; 0 is the background
inline constexpr int32_t kEmptyDepth = -100099999;
inline constexpr int32_t kUntaggedTag = 113;  // the code of a facet that has no tag

// Per-position arrays are indexed by position + kPositionLimit.
inline constexpr int PositionIndex(int position) { return position + kPositionLimit; }

// Indexes of the four RenderWork words of a facet.
enum RenderWorkIndex { kMinLine = 0, kMaxLine = 1, kDepthSlope = 2, kFacing = 3 };
inline constexpr int32_t kFacesViewer = 255;
// Above the facing byte: the facet only fills what the shape's other facets leave open on a line (its slope
// comes from its plane, its middle line meeting it at one position only).
inline constexpr int32_t kFillsGaps = 0x100;

// After PrepareFacets a vertex slot holds three 32-bit integers in place of its three floats.
struct IntVertex {
    int32_t d, l, z;  // depth, line, position
};
static_assert(sizeof(IntVertex) == sizeof(Point3));

inline IntVertex ReadIntVertex(const Point3& slot)
{
    IntVertex v;
    std::memcpy(&v, &slot, sizeof v);
    return v;
}

inline void WriteIntVertex(Point3* slot, const IntVertex& v) { std::memcpy(slot, &v, sizeof v); }

struct DepthBuffer {
    uint8_t slotCount;
    int32_t nearDepth[kDepthSlots + 1][kPositionSlots];
    int32_t farDepth[kDepthSlots + 1][kPositionSlots];
    uint8_t surfaceColour[kDepthSlots + 1][kPositionSlots];
    // The outline pass's codes when both passes are drawn at once, where surfaceColour is not zero (and so
    // written on this line) only.
    uint8_t outlineColour[kDepthSlots + 1][kPositionSlots];
    // The depths of the outline pass, for the slots of shapes it moves facets of (slotMoved), and where a moved
    // facet wrote on the line (movedAt, non-zero between movedLow and movedHigh at most).
    int32_t movedNear[kDepthSlots + 1][kPositionSlots];
    int32_t movedFar[kDepthSlots + 1][kPositionSlots];
    bool slotMoved[kDepthSlots + 1];
    uint8_t movedAt[kPositionSlots];
    int16_t movedLow;
    int16_t movedHigh;
    uint8_t slotOp[kDepthSlots + 1];
    uint8_t slotPiece[kDepthSlots + 1];
    // The position indexes between which a slot's colours may be non-zero (low > high: none).
    int16_t colourLow[kDepthSlots + 1];
    int16_t colourHigh[kDepthSlots + 1];
    // Slot pairs (1, 2) .. (mergeChecked, mergeChecked + 1) are known not to merge: neither slot has changed
    // since they were found to overlap.
    uint8_t mergeChecked;
    bool saturated;  // a shape was left out of the line for want of a slot

    float maxAbsDepth;
    float depthScale;
    int32_t depthEpsilon;
    int32_t shapeMinLine[kShapeSlots];
    int32_t shapeMaxLine[kShapeSlots];
    int32_t spanLow;
    int32_t spanHigh;
    Point3 sceneMin;  // box of the Fusion shapes in view coordinates
    Point3 sceneMax;

    // The interval list of one position.
    int32_t intervalNear[kIntervalSlots];
    int32_t intervalFar[kIntervalSlots];
    uint16_t intervalColour[kIntervalSlots];
    uint8_t intervalCount;
    uint8_t pieceFirstInterval;

    // Colour codes of the current line and the two before it, by position index.
    uint8_t resultLine[kPositionSlots];
    uint8_t previousLine[kPositionSlots];
    uint8_t lineBeforePrevious[kPositionSlots];
    int32_t rangeLow;
    int32_t rangeHigh;
    bool saturationShown;  // the saturation message was shown in this frame
};

extern DepthBuffer gDepth;

// The line operations below work on gDepth. The frame's workers run the same on line buffers of their own,
// which hold the line state (slots, intervals, spans) and read the frame's fields from gDepth.
void FillLineSlots(DepthBuffer* b, int line);
bool MergeLineSlots(DepthBuffer* b);
// The code of the colour pass, with the outline pass's in the high byte when both are drawn at once.
uint16_t EvaluateLinePosition(DepthBuffer* b, int position);
// Evaluates b's range rangeLow..rangeHigh into result (by position index) and returns the last position
// written: every position from the range's first to that one is.
int SampleLineInto(DepthBuffer* b, uint8_t* result);
// The same for both passes of a paired frame, each sampled as it would be alone.
int SamplePairedLineInto(DepthBuffer* b, uint8_t* colourResult, uint8_t* outlineResult);
// Shows the saturation message, once a frame.
void ReportSaturation();

// The box of the Fusion shapes' vertices, in the coordinates the facets hold now.
void SceneBox();
// Facing flags of facets 1..FacetCount (view coordinates) and maxAbsDepth, depthScale, depthEpsilon.
void FacingPass();
void PrepareFacets(int firstLine);
void ShapeLineRanges();
void FillSlots(int line);
bool MergeSlots();
uint8_t EvaluatePosition(int position);
void SampleLine();
// After a line is drawn: the result lines move back and the next line's range is the span range.
void AdvanceLine();

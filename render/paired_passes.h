// The two passes of "Rendu Cont", "Rendu Fac", "Couleur Cont" and "Couleur Fac" drawn from one filling and
// evaluation of each line: every facet carries the code of each pass, the outline pass's black pixels are kept
// aside and put over the picture once the colour passes are drawn, and the flush faces the outline pass moves
// nearer have their depths for it written beside the colour pass's and replayed where they were written.
#pragma once

#include <cstdint>

#include "model/scene.h"
#include "render/depth_buffer.h"
#include "render/surface.h"
#include "render/view.h"

// On large pages, the per-vertex depths last: what a frame touches lies on the first one.
struct alignas(kLargePageSize) PairedPasses {
    bool separate;        // draws the two passes one after the other, as they are defined
    uint8_t outlineMode;  // the outline pass's mode while the colour pass of a two-pass frame is drawn
    bool active;          // the view being drawn draws both passes
    bool anyMoved;        // ...and the outline pass moves some of its facets
    int viewsAlone;       // views of the colour pass that the outline pass must draw itself
    bool viewPaired[kViewSlots];
    int pairedViews;  // views of the current or last two-pass frame drawn with both passes at once
    uint8_t colourLine[kPositionSlots];  // the colour pass's line, kept from line to line as resultLine is
    uint64_t keptOutline[kSurfaceHeight][(kSurfaceWidth + 63) / 64];
    bool shapeMoved[kShapeSlots];
    int32_t outlineTag[kFacetSlots];  // the outline pass's tags, by facet
    bool moved[kFacetSlots];          // the facets the outline pass moves nearer
    uint8_t outlineCode[kFacetSlots];
    int32_t movedSlope[kFacetSlots];
    int32_t movedDepth[kVertexPoolCapacity];  // by vertex slot: a moved facet's integer depths for the outline pass
};

extern PairedPasses gPaired;

// Before the colour pass of a frame or an animation cell whose outline pass has mode outlineMode.
void BeginPairedPasses(uint8_t outlineMode);
// After the colour pass: whether the outline pass must still be drawn, for the views it could not pair. The
// views drawn then skip those already drawn.
bool OutlinePassNeeded();
// After the outline pass (or in its place): the kept outline pixels go over the picture.
void EndPairedPasses();

// Whether view `view` of the colour pass can draw the outline pass too: called once its section is applied,
// before the colour pass rewrites the tags; keeps the tags the run left.
bool PairingPossible(int view);
// The outline pass's codes and the facets it moves, from the kept tags (after the colour pass's own); false
// when the two passes see different facets, which then draw the view apart.
bool PrepareOutlineCodes(int view);
// Whether the outline pass skips the view, drawn already with the colour pass. Every view starts with it:
// the view drawn before no longer pairs its passes.
bool DrawnWithColourPass(int view);

inline uint16_t PairedCode(int facet, uint8_t colourCode)
{
    return gPaired.active ? static_cast<uint16_t>(colourCode | gPaired.outlineCode[facet] << 8) : colourCode;
}

// A black pixel of the outline pass: kept when the passes are paired, drawn otherwise.
void OutlinePixel(int x, int y);

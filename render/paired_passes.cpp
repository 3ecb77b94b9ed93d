// The colour and outline passes of a two-pass frame drawn together.
#include "render/paired_passes.h"

#include <algorithm>
#include <iterator>

#include "render/shading.h"

PairedPasses gPaired;

namespace {
inline uint8_t CodeOf(int32_t tag) { return static_cast<uint8_t>((tag == 0 ? kUntaggedTag : tag) & 0xFF); }
}  // namespace

void BeginPairedPasses(uint8_t outlineMode)
{
    gPaired.outlineMode = gPaired.separate ? 0 : outlineMode;
    gPaired.viewsAlone = 0;
    gPaired.pairedViews = 0;
    std::fill(std::begin(gPaired.viewPaired), std::end(gPaired.viewPaired), false);
}

bool OutlinePassNeeded()
{
    const bool needed = gPaired.outlineMode == 0 || gPaired.viewsAlone > 0;
    gPaired.outlineMode = 0;
    return needed;
}

void EndPairedPasses()
{
    gPaired.active = false;
    std::fill(std::begin(gPaired.viewPaired), std::end(gPaired.viewPaired), false);
    if (gPaired.pairedViews == 0) return;
    for (int y = 0; y < kSurfaceHeight; ++y) {
        for (int word = 0; word < (kSurfaceWidth + 63) / 64; ++word) {
            uint64_t bits = gPaired.keptOutline[y][word];
            gPaired.keptOutline[y][word] = 0;
            for (; bits != 0; bits &= bits - 1) PutPixel(word * 64 + __builtin_ctzll(bits), y, kBlack);
        }
    }
    SetColour(kBlack);  // as the outline pass leaves the pen
}

bool PairingPossible(int view)
{
    if (gPaired.outlineMode == 0) return false;
    // A view cut for the colour pass that the outline pass draws whole ("Dessin des formes en avant du plan de
    // coupe ?") cannot share its lines.
    if (gView.sectionShown && gView.cutState[view] == CutState::NoCut) {
        ++gPaired.viewsAlone;
        return false;
    }
    const Scene& s = gScene;
    for (int f = 1; f <= s.FacetCount; ++f) gPaired.outlineTag[f] = s.FacetTable[f].Tag;
    return true;
}

bool PrepareOutlineCodes(int view)
{
    const Scene& s = gScene;
    if (gPaired.outlineMode == kModeFacets) FacetIdentityTags(gPaired.outlineTag);
    OutlineTags(gPaired.outlineTag, gPaired.moved);
    bool anyMoved = false;
    for (int f = 1; f <= s.FacetCount; ++f) {
        const uint8_t code = CodeOf(gPaired.outlineTag[f]);
        // A code 0 draws nothing: a facet one pass sees and the other does not changes the combination.
        if ((code == 0) != (CodeOf(s.FacetTable[f].Tag) == 0)) {
            ++gPaired.viewsAlone;
            return false;
        }
        gPaired.outlineCode[f] = code;
        anyMoved = anyMoved || gPaired.moved[f];
    }
    for (int m = 1; m <= s.ShapeCount && m < kShapeSlots; ++m) {
        bool moved = false;
        for (int f = std::max(s.ShapeFirstFacet[m], 1); f <= std::min(s.ShapeLastFacet[m], s.FacetCount); ++f)
            moved = moved || gPaired.moved[f];
        gPaired.shapeMoved[m] = moved;
    }
    gPaired.anyMoved = anyMoved;
    gPaired.active = true;
    gPaired.viewPaired[view] = true;
    ++gPaired.pairedViews;
    return true;
}

bool DrawnWithColourPass(int view)
{
    gPaired.active = false;
    gPaired.anyMoved = false;
    return gPaired.viewPaired[view];
}

void OutlinePixel(int x, int y)
{
    if (!gPaired.active) {
        PutPixel(x, y, kBlack);
        return;
    }
    if (x < 0 || x >= kSurfaceWidth || y < 0 || y >= kSurfaceHeight) return;
    gPaired.keptOutline[y][x / 64] |= uint64_t{1} << (x % 64);
}

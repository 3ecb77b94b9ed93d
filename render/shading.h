// Display modes and the colouring of a frame: what the colour codes of the depth buffer mean in each mode
// (shades, flat colours, surface or facet identities), and the drawing of one evaluated line as filled runs
// or black outline pixels, with the hatching of the section face.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/geometry.h"

// Display mode codes (ViewState::displayMode) and pass modes.
enum DisplayModeCode : uint8_t {
    kModeFacets = 1,       // outline of every facet
    kModeContour = 2,      // outline of surfaces
    kModeShaded = 4,
    kModeShadedContour = 5,
    kModeShadedFacets = 6,
    kModeColourContour = 7,  // as a pass: flat colour
    kModeColourFacets = 8,
};

struct DisplayModeItem {
    std::string_view caption;
    uint8_t displayMode;  // unused for "Filaire", which keeps the code and turns solidMode off
    bool solid;
};

// The items of the "Visualisation" radio group, in order.
inline constexpr DisplayModeItem kDisplayModes[] = {
    {"Contour",      kModeContour,       true},
    {"Facettes",     kModeFacets,        true},
    {"Rendu",        kModeShaded,        true},
    {"Rendu Fac",    kModeShadedFacets,  true},
    {"Rendu Cont",   kModeShadedContour, true},
    {"Couleur Fac",  kModeColourFacets,  true},
    {"Couleur Cont", kModeColourContour, true},
    {"Filaire",      0,                  false},
};
inline constexpr int kDisplayModeCount = 8;
inline constexpr int kRenduContItem = 4;

// Chooses item i of "Visualisation": displayMode and solidMode as the radio group sets them.
void SelectDisplayItem(int item);

// Rewrites the tags of the model's facets for the pass mode (gView.displayMode) in force.
void SurfaceColouring();
void OutlinePreparation();
// The tags of the Facets pass: a fresh one for every facet, the sign kept (tags by facet, rewritten in place).
void FacetIdentityTags(int32_t* tags);
// The outline pass's tags: flush faces of a piece share one, and `moved` marks those it draws a little nearer
// (tags and moved by facet; only what OutlinePreparation decides, nothing moved).
void OutlineTags(int32_t* tags, bool* moved);
// A flush face's depth coordinate once the outline pass has moved it towards the viewer.
inline float MovedTowardsViewer(float x) { return static_cast<float>(Extended(x) + 0.02L); }
// Draws resultLine of line L into image column panX + L - 1.
void DrawLine(int line);
// Draws line L of a pass of mode passMode from its result line (by position index), which it may change.
void DrawPassLine(int line, uint8_t passMode, uint8_t* result);

// Drawing the examples as the drawing window shows them, in any display mode and layout, for the tests that
// compare pictures with their references and with each other.
#pragma once

#include <string>
#include <vector>

#include "host/headless_host.h"

enum class Layout { Single, ThreeViews, CutView, CutThreeViews };
inline constexpr Layout kLayouts[] = {Layout::Single, Layout::ThreeViews, Layout::CutView, Layout::CutThreeViews};

const char* LayoutName(Layout layout);
// The example scripts, sorted by name.
std::vector<std::string> ExampleNames();
// "plaque_percee-4-vue": the example without its extension, the display item and the layout.
std::string ReferenceName(const std::string& example, int modeItem, Layout layout);

// How a picture is drawn besides its mode and layout: the two passes of a two-pass mode one after the other
// (as they are defined) rather than at once, and "Oui" to the question about the shapes in front of the plane.
struct DrawOptions {
    bool separatePasses = false;
    bool shapesInFront = false;
};

// From the start-up state: the example fitted to the picture ("Ajuster image") in "Visualisation" item
// modeItem, then the layout command; cutting depths are answered 0 and the question about the shapes in
// front of the plane "Non".
void DrawReference(HeadlessHost* host, const std::string& example, int modeItem, Layout layout,
                   DrawOptions options = {});
// The same from the given script lines.
void DrawScript(HeadlessHost* host, ScriptLines lines, int modeItem, Layout layout, DrawOptions options = {});

// A 64-bit FNV-1a digest of the drawing surface's pixels, in hexadecimal.
std::string PictureDigest();

// The fixture of the tests that look at pictures: the start-up state with the oblique projection and the
// axes glyph off, a redraw in a chosen display mode, and the colour of a pixel as drawn.
#pragma once

#include "render/frame.h"
#include "render/shading.h"
#include "render/surface.h"
#include "tests/test_support.h"

class RenderTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        SelectDisplayItem(kRenduContItem);
        gView.cavalier = false;
        gView.showAxes = false;
    }

    // Sets the script and redraws in item modeItem of "Visualisation".
    void Draw(std::vector<std::string> lines, int modeItem)
    {
        host.lines = std::move(lines);
        SelectDisplayItem(modeItem);
        changementvue();
    }

    static uint32_t Pixel(int x, int y) { return FromRgb565(gSurface.pixels[y][x]); }
    // The colour a code is drawn with, after its trip through the 16-bit picture.
    static uint32_t Drawn(int code) { return FromRgb565(ToRgb565(ShadingPalette[code - 1])); }
};

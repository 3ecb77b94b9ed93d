// Fuzz target: a whole frame of any script in every display mode and layout, with view settings and prompt
// answers taken from the input's first bytes; in the two-pass modes, drawn again with the passes one after
// the other, which must give the same picture.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/headless_host.h"
#include "model/geometry.h"
#include "render/frame.h"
#include "render/paired_passes.h"
#include "render/shading.h"
#include "render/view.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
constexpr size_t kSettingsBytes = 12;

float Angle(uint8_t byte) { return ToRadians(byte * 360.0f / 256); }

// The frame the input describes.
void DrawFrame(HeadlessHost& host, const uint8_t* data, size_t size)
{
    const uint8_t* b = data;
    ResetViewState();
    SelectDisplayItem(b[0] % kDisplayModeCount);
    SetAngles(Angle(b[1]), Angle(b[2]), Angle(b[3]));
    gView.scale = 0.05f + b[4] * 0.25f;
    gView.panX = (b[5] - 128) * 10;
    gView.panY = (b[6] - 128) * 10;
    gView.cavalier = (b[7] & 1) != 0;
    gView.cavalierK = (b[7] >> 1) / 64.0f;
    gView.cavalierAlpha = Angle(b[8]);
    gView.showAxes = (b[9] & 1) != 0;
    host.answers.clear();
    for (int k = 0; k < 3; ++k) {
        const int cut = static_cast<int8_t>(b[10] + 37 * k);
        host.answers.push_back({(cut & 3) != 0, std::to_string(cut)});
    }
    host.answers.push_back({true, (b[11] & 1) != 0 ? "Oui" : "Non"});
    host.lines = InputLines(data + kSettingsBytes, size - kSettingsBytes, 400);
    host.messages.clear();
    switch ((b[9] >> 1) % 4) {
    case 0: changementvue(); break;
    case 1: DrawCutView(); break;
    case 2: DrawThreeViews(); break;
    default: DrawCutThreeViews(); break;
    }
}
}  // namespace

// The two-pass modes draw both passes at once: the picture must be the one the passes give one after the other.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HeadlessHost& host = StartedHost();
    if (size < kSettingsBytes) return 0;
    DrawFrame(host, data, size);
    const uint8_t mode = kDisplayModes[data[0] % kDisplayModeCount].displayMode;
    if (!gView.solidMode || mode < kModeShadedContour || mode > kModeColourFacets) return 0;
    static DrawingSurface paired;
    std::memcpy(paired.pixels, gSurface.pixels, sizeof paired.pixels);
    gPaired.separate = true;
    DrawFrame(host, data, size);
    gPaired.separate = false;
    if (std::memcmp(paired.pixels, gSurface.pixels, sizeof paired.pixels) != 0) __builtin_trap();
    return 0;
}

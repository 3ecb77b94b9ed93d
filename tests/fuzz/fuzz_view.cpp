// Fuzz target: the view of any script: angles (standard or from the input), scale, the scene's extent and
// "Ajuster image" into any window size, then the picture drawn with the fitted view.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "host/headless_host.h"
#include "model/geometry.h"
#include "render/frame.h"
#include "render/shading.h"
#include "render/view.h"
#include "script/runner.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
constexpr size_t kSettingsBytes = 10;

float Angle(uint8_t high, uint8_t low) { return ToRadians((high * 256 + low) * 720.0f / 65536 - 360); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HeadlessHost& host = StartedHost();
    if (size < kSettingsBytes) return 0;
    const uint8_t* b = data;
    ResetViewState();
    SelectDisplayItem(b[0] % kDisplayModeCount);
    if (b[1] < 6) {
        const ViewAngles angles = StandardViewAngles(static_cast<StandardView>(b[1]));
        SetAngles(angles.longitude, angles.latitude, angles.roll);
    } else {
        SetAngles(Angle(b[1], b[2]), Angle(b[2], b[3]), Angle(b[3], b[1]));
    }
    gView.scale = std::ldexp(1.0f + b[4] % 16, b[4] / 16 - 8);
    // Window sizes around the drawing window's, zero and negative ones included.
    const int width = (b[5] * 256 + b[6]) % 2600 - 100;
    const int height = (b[7] * 256 + b[8]) % 1800 - 100;
    gView.cavalier = (b[9] & 1) != 0;
    host.lines = InputLines(data + kSettingsBytes, size - kSettingsBytes, 400);
    host.messages.clear();
    host.answers.clear();
    Relecture();
    if (gRun.scriptOk) SceneExtent();
    FitToWindow(width, height);
    if (!std::isfinite(gView.scale) || !(gView.scale > 0)) __builtin_trap();
    return 0;
}

// Whole redraws of the drawing window (changementvue with all its script runs and passes) in every display
// mode, in three views, and on a scene of 300 shapes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/headless_host.h"
#include "host/startup.h"
#include "render/frame.h"
#include "render/shading.h"
#include "render/view.h"
#include "script/runner.h"

namespace {

// Par(200,200,10) fused and 100 holes Cyl(3,20) cut in a 10 x 10 grid.
std::vector<std::string> PlateWithHoles()
{
    std::vector<std::string> lines = {"Par(200,200,10); Fusion;"};
    for (int i = 0; i < 100; ++i)
        lines.push_back("Cyl(3,20); Tx(" + std::to_string(10 + (i % 10) * 20) + "); Ty(" +
                        std::to_string(10 + (i / 10) * 20) + "); Tz(-5); Coupe;");
    return lines;
}

// 300 shapes: boxes, cylinders and cones in rows, each fused or cut.
std::vector<std::string> ThreeHundredShapes()
{
    std::vector<std::string> lines = {"Par(300,300,5); Fusion;"};
    for (int i = 1; i < 300; ++i) {
        const std::string at = "Tx(" + std::to_string(10 + (i % 17) * 17) + "); Ty(" + std::to_string(10 + (i / 17) * 17) + ");";
        switch (i % 3) {
        case 0: lines.push_back("Par(8,8,12); " + at + " Fusion;"); break;
        case 1: lines.push_back("Cyl(3,20); " + at + " Tz(-5); Coupe;"); break;
        default: lines.push_back("Cone(5,2,8); " + at + " Tz(5); Fusion;"); break;
        }
    }
    return lines;
}

enum class Layout { Single, ThreeViews };

void Redraw(benchmark::State& state, std::vector<std::string> lines, int modeItem, Layout layout)
{
    HeadlessHost host;
    host.lines = std::move(lines);
    StartCore(&host);
    SelectDisplayItem(kRenduContItem);
    gView.longitude = ToRadians(30);
    gView.latitude = ToRadians(20);
    changementvue();
    FitToWindow(gView.imageWidth, gView.imageHeight);  // "Ajuster image"
    SelectDisplayItem(modeItem);
    for (auto _ : state) {
        if (layout == Layout::ThreeViews)
            DrawThreeViews();
        else
            changementvue();
    }
    if (!gRun.scriptOk) state.SkipWithError("the script failed");
    SetHost(nullptr);
}

const bool registered = [] {
    for (int item = 0; item < kDisplayModeCount; ++item) {
        const std::string mode(kDisplayModes[item].caption);
        benchmark::RegisterBenchmark(("BM_PlateWithHoles/" + mode).c_str(), Redraw, PlateWithHoles(), item,
                                     Layout::Single)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ThreeHundredShapes/" + mode).c_str(), Redraw, ThreeHundredShapes(), item,
                                     Layout::Single)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_PlateWithHoles/3 vues", Redraw, PlateWithHoles(), kRenduContItem,
                                 Layout::ThreeViews)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ThreeHundredShapes/3 vues", Redraw, ThreeHundredShapes(), kRenduContItem,
                                 Layout::ThreeViews)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

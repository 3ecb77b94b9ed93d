// Whole redraws of the drawing window (changementvue with all its script runs and passes) in every display
// mode, in three views, and on a scene of 300 shapes; and the scenes at the depth buffer's limits: 1 998
// boxes stacked on one another, which fill every slot, and 32 760 large triangles of one shape; and the
// animation sheet of an animation of two thousand million frames.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/headless_host.h"
#include "host/startup.h"
#include "render/animation_sheet.h"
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
        const std::string at =
            "Tx(" + std::to_string(10 + (i % 17) * 17) + "); Ty(" + std::to_string(10 + (i / 17) * 17) + ");";
        switch (i % 3) {
            case 0:
                lines.push_back("Par(8,8,12); " + at + " Fusion;");
                break;
            case 1:
                lines.push_back("Cyl(3,20); " + at + " Tz(-5); Coupe;");
                break;
            default:
                lines.push_back("Cone(5,2,8); " + at + " Tz(5); Fusion;");
                break;
        }
    }
    return lines;
}

std::vector<std::string> StackedBoxes()
{
    std::vector<std::string> lines;
    for (int i = 0; i < 1998; ++i) lines.push_back("Par(1,1,1);Fusion;");
    return lines;
}

// One line holds up to 250 characters, so the faces go twenty to a line.
std::vector<std::string> FaceTriangles()
{
    std::vector<std::string> lines = {"Manu;Pt(0,0);Pt(1,0);Pt(0,1);"};
    for (int i = 0; i < 32760 / 20; ++i) {
        std::string line;
        for (int k = 0; k < 20; ++k) line += "Face(1,2,3);";
        lines.push_back(line);
    }
    lines.push_back("Fusion;");
    return lines;
}

enum class Layout { Single, ThreeViews, CutThreeViews };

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
        if (layout == Layout::ThreeViews) {
            DrawThreeViews();
        } else if (layout == Layout::CutThreeViews) {
            for (int view = 0; view < 3; ++view) host.answers.push_back({true, "0"});
            DrawCutThreeViews();
        } else {
            changementvue();
        }
    }
    if (!gRun.scriptOk) state.SkipWithError("the script failed");
    SetHost(nullptr);
}

// "Planche animation" of a turning arm over Anim(0,360,2000000000): the sheet draws what its cells show.
void AnimationSheet(benchmark::State& state)
{
    HeadlessHost host;
    host.lines = {"Anim(0,360,2000000000);", "Par(40,6,4);Rz(U);Fusion;"};
    StartCore(&host);
    SelectDisplayItem(kRenduContItem);
    Relecture();
    for (auto _ : state) DrawAnimationSheet();
    if (!gRun.scriptOk) state.SkipWithError("the script failed");
    SetHost(nullptr);
}

const bool registered = [] {
    for (int item = 0; item < kDisplayModeCount; ++item) {
        const std::string mode(kDisplayModes[item].caption);
        benchmark::RegisterBenchmark(("BM_PlateWithHoles/" + mode).c_str(), Redraw, PlateWithHoles(), item,
                                     Layout::Single)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ThreeHundredShapes/" + mode).c_str(), Redraw, ThreeHundredShapes(), item,
                                     Layout::Single)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_PlateWithHoles/3 vues", Redraw, PlateWithHoles(), kRenduContItem,
                                 Layout::ThreeViews)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ThreeHundredShapes/3 vues", Redraw, ThreeHundredShapes(), kRenduContItem,
                                 Layout::ThreeViews)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StackedBoxes/Rendu Cont", Redraw, StackedBoxes(), kRenduContItem, Layout::Single)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StackedBoxes/coupées", Redraw, StackedBoxes(), kRenduContItem,
                                 Layout::CutThreeViews)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FaceTriangles/Rendu Cont", Redraw, FaceTriangles(), kRenduContItem, Layout::Single)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FaceTriangles/3 vues", Redraw, FaceTriangles(), kRenduContItem, Layout::ThreeViews)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_AnimationSheet/2000000000 frames", AnimationSheet)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

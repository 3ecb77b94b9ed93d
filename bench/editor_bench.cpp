// From a key in the editor to the new picture on examples/bride.CAD: Alt+Haut and Alt+Bas on the 5 of the
// first Cyl(5,30), each changing the number, running the script and drawing the one view in "Rendu Cont",
// as the user sees it. F5 on the unchanged text is measured beside it.
#include <benchmark/benchmark.h>

#include <QTest>

#include "app/drawing_window.h"
#include "app/main_window.h"
#include "app/script_editor.h"
#include "app_bench_support.h"
#include "script/runner.h"

namespace {
constexpr int kTweakedLine = 7;    // "Cyl(5,30); Tx(V); Tz(-10); Coupe;"
constexpr int kTweakedOffset = 4;  // the caret before the 5

void PressInEditor(benchmark::State& state, Qt::Key key, bool alternate)
{
    BenchProgram program("bride.CAD");
    ScriptEditor& editor = *program.windows->form1->RichEdit1;
    editor.setFocus();
    editor.PutCaret(kTweakedLine, kTweakedOffset);
    int step = 0;
    for (auto _ : state) {
        const bool up = !alternate || step++ % 2 == 0;
        QTest::keyClick(&editor, up ? key : Qt::Key_Down, alternate ? Qt::AltModifier : Qt::NoModifier);
        if (!gRun.scriptOk) {
            state.SkipWithError("the script did not run");
            break;
        }
    }
}

void BM_NumberTweakToPictureOnBride(benchmark::State& state) { PressInEditor(state, Qt::Key_Up, true); }
BENCHMARK(BM_NumberTweakToPictureOnBride)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_F5ToPictureOnBride(benchmark::State& state) { PressInEditor(state, Qt::Key_F5, false); }
BENCHMARK(BM_F5ToPictureOnBride)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv) { return RunAppBenchmarks(argc, argv); }

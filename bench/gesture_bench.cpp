// A drag across the drawing window's picture on examples/bride.CAD: 200 motions delivered as fast as the
// event loop takes them. The drag must redraw at most once per 16 ms frame and end on the last motion's
// view; the counters give the redraws per drag and the shortest time between two of them. The cost of one
// redraw of the same view, as each step of an angle bar makes it, is measured beside it.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <limits>
#include <vector>

#include "app/drawing_window.h"
#include "app/picture_widget.h"
#include "app/view_gestures.h"
#include "app_bench_support.h"
#include "render/view.h"

namespace {
constexpr int kMotions = 200;

void BM_DragOnBride(benchmark::State& state)
{
    BenchProgram program("bride.CAD");
    TForm2& form = *program.windows->form2;
    ViewGestures& gestures = *form.findChild<ViewGestures*>();
    const QPoint press(300, 300);
    int redraws = 0;
    int drags = 0;
    qint64 shortestGap = std::numeric_limits<qint64>::max();
    qint64 dragMs = 0;
    for (auto _ : state) {
        const ViewAngles atPress{gView.longitude, gView.latitude, gView.roll};
        const int before = gestures.DragRedraws();
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> drawnAt;
        QTest::mousePress(form.Image1, Qt::LeftButton, Qt::NoModifier, press);
        QPoint at = press;
        for (int i = 1; i <= kMotions; ++i) {
            at = press + QPoint(i, i / 2);
            QTest::mouseMove(form.Image1, at);
            const int drawn = gestures.DragRedraws();
            QCoreApplication::processEvents();
            if (gestures.DragRedraws() != drawn) drawnAt.push_back(clock.elapsed());
        }
        QTest::mouseRelease(form.Image1, Qt::LeftButton, Qt::NoModifier, at);
        while (gestures.RedrawWaiting()) {
            const int drawn = gestures.DragRedraws();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (gestures.DragRedraws() != drawn) drawnAt.push_back(clock.elapsed());
        }
        dragMs += clock.elapsed();
        const ViewAngles last = DragTurn(atPress, at.x() - press.x(), at.y() - press.y());
        if (gView.longitude != last.longitude || gView.latitude != last.latitude) {
            state.SkipWithError("the last motion's view is not the one drawn");
            break;
        }
        for (size_t k = 1; k < drawnAt.size(); ++k) shortestGap = std::min(shortestGap, drawnAt[k] - drawnAt[k - 1]);
        if (shortestGap < kFrameMilliseconds) {
            state.SkipWithError("two redraws within one frame");
            break;
        }
        const int drawn = gestures.DragRedraws() - before;
        if (drawn > clock.elapsed() / kFrameMilliseconds + 1) {
            state.SkipWithError("more redraws than frames");
            break;
        }
        redraws += drawn;
        ++drags;
        form.Button1->click();  // back to "Face" for the next drag
    }
    if (drags == 0) return;
    state.counters["motions"] = kMotions;
    state.counters["redraws_per_drag"] = static_cast<double>(redraws) / drags;
    state.counters["drag_ms"] = static_cast<double>(dragMs) / drags;
    state.counters["shortest_gap_ms"] = shortestGap == std::numeric_limits<qint64>::max() ? 0 : shortestGap;
}
BENCHMARK(BM_DragOnBride)->Unit(benchmark::kMillisecond)->Iterations(3);

// One step of the longitude bar: what each motion would cost if every motion redrew.
void BM_BarStepOnBride(benchmark::State& state)
{
    BenchProgram program("bride.CAD");
    TForm2& form = *program.windows->form2;
    int position = 0;
    for (auto _ : state) {
        position = (position + 1) % 72;
        form.ScrollBar1->setValue(position);
    }
}
BENCHMARK(BM_BarStepOnBride)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) { return RunAppBenchmarks(argc, argv); }

// The lines of a view in bands. A line's slots and colours depend only on the facets and on the span range
// of the line before it, so a band starts by filling that line's slots once. The calling thread draws the
// lines in order as their bands are ready, and evaluates bands itself while the next one to draw is not:
// drawing reads positions a line leaves unevaluated from earlier lines, outlines look at the two lines
// before, and the canvas is not shared.
#include "render/frame_lines.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/large_pages.h"
#include "render/depth_buffer.h"
#include "render/paired_passes.h"
#include "render/shading.h"
#include "render/surface.h"
#include "render/workers.h"

namespace {
// Every line of a frame lies on the picture, plus one on each side.
constexpr int kMaxFrameLines = kSurfaceWidth + 3;
// Small enough to share the lines out evenly, large enough that the line before each band is little work.
constexpr int kBandLines = 16;
constexpr int kMaxBands = (kMaxFrameLines + kBandLines - 1) / kBandLines;
// Evaluated bands wait for their drawing in a ring of this many bands at most: a worker does not start a
// band until the one it replaces is drawn, so that a frame touches a few pages of line colours, not a
// picture's worth of them.
constexpr int kRingCapacity = 4 * kMaxWorkers;

// On large pages, the ring last: the bands a frame uses are one stretch at the start of it, the outline
// pass's lines (when paired) right after the colour pass's.
struct alignas(kLargePageSize) FrameLines {
    int firstLine;
    int lineCount;
    int bandCount;
    int ringBands;  // four a worker, so that none waits for the drawing while it keeps up
    std::atomic<int> nextBand;
    std::atomic<int> drawnBands;
    std::atomic<bool> bandReady[kMaxBands];
    int32_t rangeLow[kMaxFrameLines];
    int32_t rangeHigh[kMaxFrameLines];
    int16_t lastEvaluated[kMaxFrameLines];  // the last position each line's sampling wrote
    uint8_t colours[2 * kRingCapacity * kBandLines][kPositionSlots];  // by ring line, then position index
};

constinit FrameLines gLines{};  // no initializer may touch its pages before the large-page advice

// The line buffers the workers evaluate in; gDepth holds the frame's fields and the lines being drawn. They
// come zeroed from calloc, whose fresh pages cost nothing until a line touches them, and are kept for the
// process: the system takes them back at its end faster than a free each would.
DepthBuffer* gWorkerBuffers[kMaxWorkers];

DepthBuffer& BufferOf(int worker) { return *gWorkerBuffers[worker]; }

int RingLine(int line) { return (line / kBandLines) % gLines.ringBands * kBandLines + line % kBandLines; }
uint8_t* ColoursOf(int line) { return gLines.colours[RingLine(line)]; }
uint8_t* OutlineColoursOf(int line) { return gLines.colours[gLines.ringBands * kBandLines + RingLine(line)]; }

// Evaluates band `band` into its place in the ring. spansOf is the line whose span range the worker's
// buffer holds.
void EvaluateBand(DepthBuffer& b, int band, int* spansOf)
{
    FrameLines& lines = gLines;
    const int first = band * kBandLines;
    const int last = std::min(first + kBandLines, lines.lineCount) - 1;
    int32_t low = -kLastPosition;
    int32_t high = kLastPosition;
    if (first > 0) {
        if (*spansOf != first - 1) FillLineSlots(&b, lines.firstLine + first - 1);
        low = b.spanLow;
        high = b.spanHigh + 1;
    }
    for (int i = first; i <= last; ++i) {
        b.rangeLow = lines.rangeLow[i] = low;
        b.rangeHigh = lines.rangeHigh[i] = high;
        FillLineSlots(&b, lines.firstLine + i);
        const int lastEvaluated = gPaired.active ? SamplePairedLineInto(&b, ColoursOf(i), OutlineColoursOf(i))
                                                 : SampleLineInto(&b, ColoursOf(i));
        lines.lastEvaluated[i] = static_cast<int16_t>(lastEvaluated);
        low = b.spanLow;
        high = b.spanHigh + 1;
    }
    *spansOf = last;
    lines.bandReady[band].store(true, std::memory_order_release);
    lines.bandReady[band].notify_one();
}

// A worker that draws nothing takes the next band and waits, if need be, for its place in the ring.
bool EvaluateNextBand(DepthBuffer& b, int* spansOf)
{
    FrameLines& lines = gLines;
    const int band = lines.nextBand.fetch_add(1, std::memory_order_relaxed);
    if (band >= lines.bandCount) return false;
    for (int drawn = lines.drawnBands.load(std::memory_order_acquire); drawn + lines.ringBands <= band;
         drawn = lines.drawnBands.load(std::memory_order_acquire))
        lines.drawnBands.wait(drawn, std::memory_order_acquire);
    EvaluateBand(b, band, spansOf);
    return true;
}

// The drawing thread takes a band only when its place in the ring is free already, or it would wait for
// itself; false when there is none such.
bool EvaluateFreeBand(DepthBuffer& b, int* spansOf)
{
    FrameLines& lines = gLines;
    const int limit = std::min(lines.bandCount, lines.drawnBands.load(std::memory_order_relaxed) + lines.ringBands);
    int band = lines.nextBand.load(std::memory_order_relaxed);
    do {
        if (band >= limit) return false;
    } while (!lines.nextBand.compare_exchange_weak(band, band + 1, std::memory_order_relaxed));
    EvaluateBand(b, band, spansOf);
    return true;
}

void DrawBand(int band)
{
    FrameLines& lines = gLines;
    DepthBuffer& d = gDepth;
    const int first = band * kBandLines;
    const int last = std::min(first + kBandLines, lines.lineCount) - 1;
    for (int i = first; i <= last; ++i) {
        d.rangeLow = lines.rangeLow[i];
        d.rangeHigh = lines.rangeHigh[i];
        const int from = PositionIndex(std::clamp(d.rangeLow, -kPositionLimit, kPositionLimit));
        const size_t count = static_cast<size_t>(PositionIndex(lines.lastEvaluated[i]) - from + 1);
        if (gPaired.active) {
            std::memcpy(gPaired.colourLine + from, ColoursOf(i) + from, count);
            DrawPassLine(lines.firstLine + i, gView.displayMode, gPaired.colourLine);
            std::memcpy(d.resultLine + from, OutlineColoursOf(i) + from, count);
            DrawPassLine(lines.firstLine + i, gPaired.outlineMode, d.resultLine);
        } else {
            std::memcpy(d.resultLine + from, ColoursOf(i) + from, count);
            DrawLine(lines.firstLine + i);
        }
        AdvanceLine();
    }
}

void EvaluateAndDraw(int worker, void*)
{
    FrameLines& lines = gLines;
    DepthBuffer& b = BufferOf(worker);
    int spansOf = -2;
    if (worker != 0) {
        while (EvaluateNextBand(b, &spansOf)) {
        }
        return;
    }
    for (int band = 0; band < lines.bandCount; ++band) {
        while (!lines.bandReady[band].load(std::memory_order_acquire))
            if (!EvaluateFreeBand(b, &spansOf)) lines.bandReady[band].wait(false, std::memory_order_acquire);
        DrawBand(band);
        lines.drawnBands.store(band + 1, std::memory_order_release);
        lines.drawnBands.notify_all();
    }
}
}  // namespace

void DrawFrameLines(int firstLine, int lastLine)
{
    FrameLines& lines = gLines;
    lines.firstLine = firstLine;
    lines.lineCount = std::clamp(lastLine - firstLine + 1, 0, kMaxFrameLines);
    lines.bandCount = (lines.lineCount + kBandLines - 1) / kBandLines;
    lines.nextBand.store(0, std::memory_order_relaxed);
    lines.drawnBands.store(0, std::memory_order_relaxed);
    for (int band = 0; band < lines.bandCount; ++band) lines.bandReady[band].store(false, std::memory_order_relaxed);
    int workers = std::min(WorkerCount(), std::max(lines.bandCount, 1));
    for (int w = 0; w < workers; ++w) {
        if (gWorkerBuffers[w] == nullptr) {
            gWorkerBuffers[w] = static_cast<DepthBuffer*>(std::calloc(1, sizeof(DepthBuffer)));
            // Short of memory, the frame is drawn by the threads that have a buffer; the calling thread's
            // is as any other allocation of the program.
            if (gWorkerBuffers[w] == nullptr && w == 0) throw std::bad_alloc();
            if (gWorkerBuffers[w] == nullptr) {
                workers = w;
                break;
            }
        }
        BufferOf(w).saturated = false;
    }
    lines.ringBands = 4 * workers;
    RunOnWorkers(workers, EvaluateAndDraw, nullptr);
    for (int w = 0; w < workers; ++w)
        if (BufferOf(w).saturated) ReportSaturation();
}

void AdviseFrameLinePages() { AdviseLargePages(&gLines, sizeof gLines); }

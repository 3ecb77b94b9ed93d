// The lines of a view in bands. A line's slots and colours depend only on the facets and on the span range
// of the line before it, so a band starts by filling that line's slots once. The drawing then goes in line
// order on the calling thread: it reads positions a line leaves unevaluated from earlier lines, outlines
// look at the two lines before, and the canvas is not shared.
#include "render/frame_lines.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "render/depth_buffer.h"
#include "render/shading.h"
#include "render/surface.h"
#include "render/workers.h"

namespace {
// Every line of a frame lies on the picture, plus one on each side.
constexpr int kMaxFrameLines = kSurfaceWidth + 3;
// Small enough to share the lines out evenly, large enough that the line before each band is little work.
constexpr int kBandLines = 16;

struct FrameLines {
    int firstLine;
    int lineCount;
    int bandCount;
    std::atomic<int> nextBand;
    uint8_t colours[kMaxFrameLines][kPositionSlots];  // by line, then position index
    int32_t rangeLow[kMaxFrameLines];
    int32_t rangeHigh[kMaxFrameLines];
    int16_t lastEvaluated[kMaxFrameLines];  // the last position each line's sampling wrote
};

FrameLines gLines;
std::unique_ptr<DepthBuffer> gWorkerBuffers[kMaxWorkers];  // worker 0 works in gDepth

DepthBuffer& BufferOf(int worker) { return worker == 0 ? gDepth : *gWorkerBuffers[worker]; }

void EvaluateBands(int worker, void*)
{
    DepthBuffer& b = BufferOf(worker);
    FrameLines& lines = gLines;
    int spansOf = -2;  // the line whose span range b holds
    for (;;) {
        const int band = lines.nextBand.fetch_add(1, std::memory_order_relaxed);
        if (band >= lines.bandCount) return;
        const int first = band * kBandLines;
        const int last = std::min(first + kBandLines, lines.lineCount) - 1;
        int32_t low = -kLastPosition;
        int32_t high = kLastPosition;
        if (first > 0) {
            if (spansOf != first - 1) FillLineSlots(&b, lines.firstLine + first - 1);
            low = b.spanLow;
            high = b.spanHigh + 1;
        }
        for (int i = first; i <= last; ++i) {
            b.rangeLow = lines.rangeLow[i] = low;
            b.rangeHigh = lines.rangeHigh[i] = high;
            FillLineSlots(&b, lines.firstLine + i);
            lines.lastEvaluated[i] = static_cast<int16_t>(SampleLineInto(&b, lines.colours[i]));
            low = b.spanLow;
            high = b.spanHigh + 1;
        }
        spansOf = last;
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
    const int workers = std::min(WorkerCount(), std::max(lines.bandCount, 1));
    for (int w = 1; w < workers; ++w)
        if (!gWorkerBuffers[w]) gWorkerBuffers[w] = std::make_unique<DepthBuffer>();
    for (int w = 0; w < workers; ++w) BufferOf(w).saturated = false;
    RunOnWorkers(workers, EvaluateBands, nullptr);
    for (int w = 0; w < workers; ++w)
        if (BufferOf(w).saturated) ReportSaturation();

    DepthBuffer& d = gDepth;
    for (int i = 0; i < lines.lineCount; ++i) {
        d.rangeLow = lines.rangeLow[i];
        d.rangeHigh = lines.rangeHigh[i];
        const int from = PositionIndex(std::clamp(d.rangeLow, -kPositionLimit, kPositionLimit));
        const int to = PositionIndex(lines.lastEvaluated[i]);
        std::memcpy(d.resultLine + from, lines.colours[i] + from, static_cast<size_t>(to - from + 1));
        DrawLine(firstLine + i);
        AdvanceLine();
    }
}

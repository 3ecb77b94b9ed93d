// sivek-cli render as a person runs it: the whole process, from start to exit, drawing the plate with 100
// holes in "Rendu Cont", fitted, to PNG and to BMP, and every example to PNG. The picture goes to the
// temporary folder (TMPDIR): the replace-into-place writer syncs it, so a disk folder adds its sync time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/child_process.h"

namespace {
std::string PlateWithHoles()
{
    std::string script = "Par(200,200,10); Fusion;\n";
    for (int i = 0; i < 100; ++i)
        script += "Cyl(3,20); Tx(" + std::to_string(10 + (i % 10) * 20) + "); Ty(" +
                  std::to_string(10 + (i / 10) * 20) + "); Tz(-5); Coupe;\n";
    return script;
}

std::filesystem::path TemporaryPath(const std::string& name)
{
    return std::filesystem::temp_directory_path() / ("sivek_render_bench_" + std::to_string(getpid()) + "_" + name);
}

void RenderProcess(benchmark::State& state, const std::string& script, const std::string& extension)
{
    const std::string output = TemporaryPath("picture." + extension);
    ChildUsage usage;
    for (auto _ : state)
        if (!RunChild({SIVEK_CLI_PATH, "render", script, "-o", output, "--mode", "Rendu Cont", "--fit"}, &usage))
            state.SkipWithError("sivek-cli render failed");
    state.counters["cpu_ms"] = benchmark::Counter(usage.cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["peak_MiB"] = static_cast<double>(usage.peakKiB) / 1024;
    std::filesystem::remove(output);
}

void RenderPng(benchmark::State& state, const std::string& script) { RenderProcess(state, script, "png"); }
void RenderBmp(benchmark::State& state, const std::string& script) { RenderProcess(state, script, "bmp"); }

// The plate's script, written once for the run and removed at its end.
struct PlateScript {
    std::string path = TemporaryPath("plate.CAD");
    PlateScript() { std::ofstream(path) << PlateWithHoles(); }
    ~PlateScript() { std::filesystem::remove(path); }
};

const bool registered = [] {
    static const PlateScript plate;
    RegisterProcessBenchmark("BM_RenderProcess/plate_100_holes/png", RenderPng, plate.path);
    RegisterProcessBenchmark("BM_RenderProcess/plate_100_holes/bmp", RenderBmp, plate.path);
    RegisterForEveryExample("BM_RenderProcess/", "/png", RenderPng);
    return true;
}();
}  // namespace

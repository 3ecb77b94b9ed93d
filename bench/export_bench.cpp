// The export as a person meets it: the whole sivek-cli export process, timed from start to exit, on plates
// with 100 and 400 holes, on 400 overlapping cylinders united, on 400 bars crossing at one point, and on every
// example; the child's peak resident memory, its processor time (user and system, which a busy machine
// inflates less than the wall-clock time) and the triangles it wrote are reported as counters.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/child_process.h"

namespace {

// A plate with n x n holes, one Coupe each.
std::string Plate(int n)
{
    std::string script = "Par(" + std::to_string(20 * n) + "," + std::to_string(20 * n) + ",10); Fusion;\n";
    for (int i = 0; i < n * n; ++i)
        script += "Cyl(4,20); Tx(" + std::to_string(10 + 20 * (i % n)) + "); Ty(" + std::to_string(10 + 20 * (i / n)) +
                  "); Tz(-5); Coupe;\n";
    return script;
}

// 20 x 20 cylinders of radius 3, 4 apart: each overlaps its neighbours.
std::string OverlappingCylinders()
{
    std::string script;
    for (int i = 0; i < 400; ++i)
        script +=
            "Cyl(3,10); Tx(" + std::to_string(4 * (i % 20)) + "); Ty(" + std::to_string(4 * (i / 20)) + "); Fusion;\n";
    return script;
}

// 400 bars through one point, each tilted about y and turned a little about z: every bar crosses every other.
std::string TiltedBars()
{
    std::string script;
    for (int i = 0; i < 400; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "Par(100,2,2);Tx(-50);Ty(-1);Tz(-1);Ry(%d);Rz(%g);Fusion;\n", 37 * i,
                      0.45 * i);
        script += line;
    }
    return script;
}

void ExportProcess(benchmark::State& state, const std::string& script)
{
    const std::string output =
        std::filesystem::temp_directory_path() / ("sivek_export_bench_" + std::to_string(getpid()) + ".stl");
    ChildUsage usage;
    for (auto _ : state)
        if (!RunChild({SIVEK_CLI_PATH, "export", script, "-o", output}, &usage))
            state.SkipWithError("sivek-cli export failed");
    state.counters["peak_MiB"] = static_cast<double>(usage.peakKiB) / 1024;
    state.counters["cpu_s"] = benchmark::Counter(usage.cpuSeconds, benchmark::Counter::kAvgIterations);
    const auto size = static_cast<double>(std::filesystem::file_size(output));
    state.counters["stl_MiB"] = size / (1024 * 1024);
    state.counters["triangles"] = (size - 84) / 50;  // a binary STL: an 84-byte header, 50 bytes a triangle
    std::filesystem::remove(output);
}

// The generated scripts live in the temporary folder for the whole run.
std::string WriteScript(const std::string& name, const std::string& text)
{
    const std::string path = std::filesystem::temp_directory_path() / ("sivek_export_bench_" + name + ".txt");
    std::ofstream(path) << text;
    return path;
}

const bool registered = [] {
    const struct {
        const char* name;
        std::string script;
    } kGenerated[] = {
        {"plate_100_holes", Plate(10)},
        {"plate_400_holes", Plate(20)},
        {"overlapping_cylinders_400", OverlappingCylinders()},
        {"tilted_bars_400", TiltedBars()},
    };
    for (const auto& g : kGenerated)
        RegisterProcessBenchmark(std::string("BM_Export/") + g.name, ExportProcess, WriteScript(g.name, g.script));
    RegisterForEveryExample("BM_Export/", "", ExportProcess);
    return true;
}();
}  // namespace

// One run of the script (Relecture) on the examples and on a script that fills the tables near their limits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "host/startup.h"
#include "script/runner.h"
#include "script/script_file.h"

namespace {

// Starts the core once on these lines, then times only the Relecture calls inside the loop. The
// success flag is read after the loop, so a failing script is still timed but its result is
// reported as an error. SetHost(nullptr) runs before host, whose address StartCore received, goes
// out of scope.
void RunScript(benchmark::State& state, const ScriptLines& lines)
{
    HeadlessHost host;
    host.lines = lines;
    StartCore(&host);
    for (auto _ : state) {
        Relecture();
        // Keeps the result of each run observed, so the loop's work cannot be optimized away.
        benchmark::DoNotOptimize(gRun.scriptOk);
    }
    if (!gRun.scriptOk) state.SkipWithError("the script failed");
    SetHost(nullptr);
}

// About 960 cylinders of 34 facets: close to the 32 766 facets the table holds.
std::vector<std::string> NearTheLimits()
{
    // 963 cylinders in 31 columns give 32 rows, the last holding 2. Column 30 gives x = 5 + 30*12
    // = 365 and row 31 gives y = 377, all inside the 400 by 400 plate. 963 * 34 = 32 742 facets.
    std::vector<std::string> lines = {"Par(400,400,10);Fusion;"};
    for (int i = 0; i < 963; ++i)
        lines.push_back("Cyl(1.5,20);Tx(" + std::to_string(5 + (i % 31) * 12) + ");Ty(" +
                        std::to_string(5 + (i / 31) * 12) + ");Tz(-5);Coupe;");
    return lines;
}

void BM_RelectureNearTheLimits(benchmark::State& state) { RunScript(state, NearTheLimits()); }
BENCHMARK(BM_RelectureNearTheLimits)->Unit(benchmark::kMillisecond);

// Loading happens outside the timed loop. A file that fails to load is skipped with the loader's
// message.
void BM_RelectureExample(benchmark::State& state, const std::string& path)
{
    ScriptLines lines;
    std::string error;
    if (!LoadScriptLines(path, &lines, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    RunScript(state, lines);
}

const bool registered = [] {
    std::vector<std::filesystem::path> examples;
    for (const auto& entry : std::filesystem::directory_iterator(SIVEK_EXAMPLES_DIR)) examples.push_back(entry.path());
    std::sort(examples.begin(), examples.end());
    for (const auto& path : examples)
        benchmark::RegisterBenchmark(("BM_Relecture/" + path.filename().string()).c_str(), BM_RelectureExample,
                                     path.string())
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

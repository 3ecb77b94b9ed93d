// The export as a person meets it: the whole sivek-cli export process, timed from start to exit, on plates
// with 100 and 400 holes, on 400 overlapping cylinders united, and on every example; the child's peak
// resident memory and its processor time (user and system, which a busy machine inflates less than the
// wall-clock time) are reported as counters.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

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

// One whole process; false when it failed.
bool ExportOnce(const std::string& script, const std::string& output, long* peakKiB, double* cpuSeconds)
{
    std::vector<std::string> arguments = {SIVEK_CLI_PATH, "export", script, "-o", output};
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return false;
    *peakKiB = std::max(*peakKiB, usage.ru_maxrss);
    *cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ExportProcess(benchmark::State& state, const std::string& script)
{
    const std::string output =
        std::filesystem::temp_directory_path() / ("sivek_export_bench_" + std::to_string(getpid()) + ".stl");
    long peakKiB = 0;
    double cpuSeconds = 0;
    for (auto _ : state)
        if (!ExportOnce(script, output, &peakKiB, &cpuSeconds)) state.SkipWithError("sivek-cli export failed");
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
    state.counters["cpu_s"] = benchmark::Counter(cpuSeconds, benchmark::Counter::kAvgIterations);
    state.counters["stl_MiB"] = static_cast<double>(std::filesystem::file_size(output)) / (1024 * 1024);
    std::filesystem::remove(output);
}

// The generated scripts live in the temporary folder for the whole run.
std::string WriteScript(const std::string& name, const std::string& text)
{
    const std::string path = std::filesystem::temp_directory_path() / ("sivek_export_bench_" + name + ".txt");
    std::ofstream(path) << text;
    return path;
}

void Register()
{
    const struct {
        const char* name;
        std::string script;
    } kGenerated[] = {
        {"plate_100_holes", Plate(10)},
        {"plate_400_holes", Plate(20)},
        {"overlapping_cylinders_400", OverlappingCylinders()},
    };
    for (const auto& g : kGenerated) {
        const std::string path = WriteScript(g.name, g.script);
        benchmark::RegisterBenchmark((std::string("BM_Export/") + g.name).c_str(),
                                     [path](benchmark::State& state) { ExportProcess(state, path); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const auto& entry : std::filesystem::directory_iterator(SIVEK_EXAMPLES_DIR)) {
        const std::string path = entry.path();
        benchmark::RegisterBenchmark(("BM_Export/" + entry.path().filename().string()).c_str(),
                                     [path](benchmark::State& state) { ExportProcess(state, path); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}
}  // namespace

int main(int argc, char** argv)
{
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

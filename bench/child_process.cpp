// Children started with posix_spawn and reaped with wait4, which reports their resource use.
#include "bench/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

// The child gets this process's environment through posix_spawn.
extern char** environ;

bool RunChild(const std::vector<std::string>& arguments, ChildUsage* usage)
{
    // posix_spawn takes mutable char pointers, so they point into these copies, which outlive the
    // spawn.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output goes to /dev/null; standard error stays shared with the benchmark.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn does no PATH search, so argument 0 must be a path; failure comes back as an
    // error number.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage used{};
    // Blocks until this child ends, filling `used` with its resource use.
    if (wait4(child, &status, 0, &used) != child) return false;
    // Peak memory is the largest over all children, while processor time adds up: 0.4 s then 0.25
    // s gives 0.65.
    usage->peakKiB = std::max(usage->peakKiB, used.ru_maxrss);
    usage->cpuSeconds += static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                         static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    // A child killed by a signal or exiting non-zero still has its usage counted.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RegisterProcessBenchmark(const std::string& name, ProcessBenchmark run, const std::string& script)
{
    // The lambda copies `run` and `script`, so both outlive this call.
    benchmark::RegisterBenchmark(name.c_str(), [run, script](benchmark::State& state) { run(state, script); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void RegisterForEveryExample(const std::string& prefix, const std::string& suffix, ProcessBenchmark run)
{
    // The directory's listing order is unspecified, so registration order may vary.
    for (const auto& entry : std::filesystem::directory_iterator(SIVEK_EXAMPLES_DIR))
        RegisterProcessBenchmark(prefix + entry.path().filename().string() + suffix, run, entry.path());
}

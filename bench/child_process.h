// Whole sivek-cli processes for the benchmarks that time the program as a person runs it: one child started
// with an argument list, its output thrown away, its processor time and peak memory added up; and the
// registration of such benchmarks, on generated scripts and on every example.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

struct ChildUsage {
    long peakKiB = 0;       // the largest peak resident memory of the children
    double cpuSeconds = 0;  // user and system time of all of them
};

// Runs the program with the arguments (argument 0 is the program) and waits for it; false when it could not
// start or did not exit with status 0.
bool RunChild(const std::vector<std::string>& arguments, ChildUsage* usage);

// A benchmark of whole processes on the script at `script`.
using ProcessBenchmark = void (*)(benchmark::State& state, const std::string& script);

// Registers `name`, timed in real time and shown in milliseconds.
void RegisterProcessBenchmark(const std::string& name, ProcessBenchmark run, const std::string& script);
// Registers prefix + file name + suffix for every example.
void RegisterForEveryExample(const std::string& prefix, const std::string& suffix, ProcessBenchmark run);

// Whole sivek-cli processes for the benchmarks that time the program as a person runs it: one child started
// with an argument list, its output thrown away, its processor time and peak memory added up.
#pragma once

#include <string>
#include <vector>

struct ChildUsage {
    long peakKiB = 0;       // the largest peak resident memory of the children
    double cpuSeconds = 0;  // user and system time of all of them
};

// Runs the program with the arguments (argument 0 is the program) and waits for it; false when it could not
// start or did not exit with status 0.
bool RunChild(const std::vector<std::string>& arguments, ChildUsage* usage);

// Shared by the fuzz targets: the core started once, a script made of the fuzzer's bytes and the checks of a
// run's model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless_host.h"

// The headless host the core is started with, the first time it is asked for.
HeadlessHost& StartedHost();
// The input's lines (split at LF), at most maxLines of them.
std::vector<std::string> InputLines(const uint8_t* data, size_t size, size_t maxLines);
// Stops the fuzzer (a finding) when the scene model's counts and ranges disagree.
void CheckModel();

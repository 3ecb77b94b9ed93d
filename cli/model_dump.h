// The model after a run as JSON: run outcome, caption, messages, editor lines, hint lines, counts,
// variables, shapes, facets and piece colours.
#pragma once

#include <ostream>

#include "host/headless_host.h"

void WriteModelDump(const HeadlessHost& host, std::ostream& out);

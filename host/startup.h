// The core's start-up state: what the program has before its first run (empty model with the axis triad,
// run state with U = 0, the default view, the palette), talking to the given host.
#pragma once

#include "host/host.h"

void StartCore(Host* host);

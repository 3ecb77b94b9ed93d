// The core's start-up state: what the program has before its first run (empty model with the axis triad,
// run state with U = 0, the default view, the palette, an empty depth buffer and bitmap, no file and no history
// position in the shell state), talking to the given host. The one reset of every global record.
#pragma once

#include "host/host.h"

void StartCore(Host* host);

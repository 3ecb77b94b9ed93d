// The core's start-up state: every global record put back as the program has it before its first run, so
// that a new program, a test or the CLI never depends on what ran before it.
#include "host/startup.h"

#include <cstring>
#include <type_traits>

#include "host/shell_state.h"
#include "model/scene.h"
#include "render/depth_buffer.h"
#include "render/surface.h"
#include "render/view.h"
#include "script/runner.h"

namespace {
// The large tables are zeroed in place, as the program's static storage starts: a temporary of their size
// would not fit on the stack.
template <typename Record>
void Zero(Record* record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    std::memset(static_cast<void*>(record), 0, sizeof(Record));
}
}  // namespace

void StartCore(Host* host)
{
    SetHost(host);
    Zero(&gScene);
    Zero(&gDepth);
    Zero(&gSurface);
    gShell = ShellState{};
    ResetModel();
    RefillAxisTriad();
    SetSegmentCount(32);
    ResetRunStateAtStart();
    ResetViewState();
    BuildPalette();
    SetPenWidth(1);
}

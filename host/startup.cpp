// The core's start-up state: every global record put back as the program has it before its first run, so
// that a new program, a test or the CLI never depends on what ran before it.
#include "host/startup.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "host/large_pages.h"
#include "host/shell_state.h"
#include "model/scene.h"
#include "render/depth_buffer.h"
#include "render/frame_lines.h"
#include "render/paired_passes.h"
#include "render/surface.h"
#include "render/view.h"
#include "script/runner.h"

namespace {
// The large tables are zeroed in place, as the program's static storage starts: a temporary of their size
// would not fit on the stack. The whole pages inside a record are handed back to the system instead of
// written: they come back as zero pages when next touched, so a start costs what the last run used, not
// the 30 MB of the tables, most of which a run never touches.
template <typename Record>
void Zero(Record* record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    const auto start = reinterpret_cast<uintptr_t>(record);
    const uintptr_t end = start + sizeof(Record);
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t pagesStart = (start + page - 1) / page * page;
    const uintptr_t pagesEnd = end / page * page;
    if (pagesStart >= pagesEnd ||
        madvise(reinterpret_cast<void*>(pagesStart), pagesEnd - pagesStart, MADV_DONTNEED) != 0) {
        std::memset(static_cast<void*>(record), 0, sizeof(Record));
        return;
    }
    std::memset(reinterpret_cast<void*>(start), 0, pagesStart - start);
    std::memset(reinterpret_cast<void*>(pagesEnd), 0, end - pagesEnd);
}
}  // namespace

void StartCore(Host* host)
{
    SetHost(host);
    Zero(&gScene);
    Zero(&gDepth);
    Zero(&gSurface);
    Zero(&gPaired);
    // Every picture writes the whole surface, and a run or a frame writes hundreds of pages scattered over a
    // few large ones of the other records: a large page is one fault where small ones are hundreds, each of
    // which costs tens of microseconds on a virtual machine.
    AdviseLargePages(&gSurface, sizeof gSurface);
    AdviseLargePages(&gScene, sizeof gScene);
    AdviseLargePages(&gPaired, sizeof gPaired);
    AdviseFrameLinePages();
    gShell = ShellState{};
    ResetModel();
    RefillAxisTriad();
    SetSegmentCount(32);
    ResetRunStateAtStart();
    ResetViewState();
    BuildPalette();
    SetPenWidth(1);
}

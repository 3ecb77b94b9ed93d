// The core's start-up state.
#include "host/startup.h"

#include "model/scene.h"
#include "render/surface.h"
#include "render/view.h"
#include "script/runner.h"

void StartCore(Host* host)
{
    SetHost(host);
    ResetModel();
    RefillAxisTriad();
    SetSegmentCount(32);
    ResetRunStateAtStart();
    ResetViewState();
    BuildPalette();
    SetPenWidth(1);
}

// The shell's state and the per-document reset.
#include "host/shell_state.h"

#include "render/view.h"
#include "script/runner.h"

ShellState gShell;

void ResetDocumentState()
{
    ViewState& v = gView;
    v.longitude = v.latitude = v.roll = 0;
    gShell.historyGroup = 0;
    for (float& depth : v.cutDepthOfView) depth = 0;
    gRun.animSheetActive = false;
    v.historyPiece = 0;
    gRun.scriptOk = false;
    v.panX = kStartPanX;
    v.panY = kStartPanY;
    v.showAxes = true;
    v.cutView = false;
    v.singleView = true;
}

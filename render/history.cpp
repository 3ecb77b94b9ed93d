// History navigation through the combination steps of the last run.
#include "render/history.h"

#include <string>

#include "host/host.h"
#include "host/shell_state.h"
#include "model/scene.h"
#include "render/frame.h"
#include "render/surface.h"
#include "render/view.h"
#include "render/wireframe.h"
#include "script/runner.h"

namespace {
constexpr uint32_t kFusionBlue = 0xFF0000;
constexpr uint32_t kCoupeRed = 0x0000FF;
constexpr uint32_t kInterGreen = 0x008000;

void SetButton()
{
    std::string caption = "forme: " + std::to_string(gShell.historyGroup) + "\r" +
                          "pièce: " + std::to_string(gView.historyPiece);
    TheHost().SetHistoryButton(caption, gShell.historyColour);
}

// The piece of the step alone: solid, or its outlines and the axes.
void DrawPiece()
{
    if (gView.solidMode) {
        SolidFrame();
        return;
    }
    ClearImage();
    for (int m = 1; m <= gScene.ShapeCount; ++m)
        if (gScene.ShapePiece[m] == gView.historyPiece) DrawShapeWire(m);
    AxesGlyph();
}
}  // namespace

// Rereads the script and returns without touching the button or the picture if it fails. Each
// shape of the current group overwrites historyPiece, so the group's last shape gives the piece;
// the colour comes from the last of them with a known combination.
void ShowHistoryStep()
{
    Relecture();
    if (!gRun.scriptOk) return;
    const Scene& s = gScene;
    // Shapes are numbered from 1 to ShapeCount inclusive.
    for (int m = 1; m <= s.ShapeCount; ++m) {
        if (s.ShapeGroup[m] != gShell.historyGroup) continue;
        gView.historyPiece = s.ShapePiece[m];
        switch (s.ShapeOps[m]) {
        case kOpFusion: gShell.historyColour = kFusionBlue; break;
        case kOpCoupe: gShell.historyColour = kCoupeRed; break;
        case kOpInter: gShell.historyColour = kInterGreen; break;
        default: break;  // a shape never combined leaves the colour as it was
        }
    }
    SetButton();
    DrawPiece();

    Relecture();
    SetPenWidth(2);
    // Stays 0 when no shape belongs to the group, and then no editor line is marked.
    int lastShape = 0;
    for (int m = 1; m <= gScene.ShapeCount; ++m)
        if (gScene.ShapeGroup[m] == gShell.historyGroup) {
            DrawShapeWire(m);
            lastShape = m;
        }
    SetPenWidth(1);
    gView.historyPiece = 0;
    Host& host = TheHost();
    host.RepaintPicture();
    if (lastShape != 0) {
        const int line = gScene.ShapeLine[lastShape];
        // A shape line outside the editor's current lines is skipped rather than marked.
        if (line >= 0 && line < host.LineCount()) {
            std::string marked(host.Line(line));
            marked += kHistoryMark;
            host.ReplaceLine(line, marked);
            host.RevealLine(line);
        }
    }
    // Runs after the mark is appended, so the marked line is coloured too.
    host.ColourScript();
}

void HistoryBack()
{
    // Wraps backwards: from group 1 (or 0) to GroupCount; with five groups, 3 goes to 2 and 1 goes
    // to 5.
    gShell.historyGroup = gShell.historyGroup < 2 ? gScene.GroupCount : gShell.historyGroup - 1;
    ShowHistoryStep();
}

void HistoryStart()
{
    // Group 0 becomes 1 only when there are shapes; otherwise the step is shown at group 0.
    if (gScene.ShapeCount > 0 && gShell.historyGroup == 0) gShell.historyGroup = 1;
    ShowHistoryStep();
}

void HistoryForward()
{
    // Wraps forwards: with five groups, 5 goes back to 1.
    gShell.historyGroup = gShell.historyGroup < gScene.GroupCount ? gShell.historyGroup + 1 : 1;
    ShowHistoryStep();
}

void ResetHistoryButton()
{
    gShell.historyColour = 0;
    TheHost().SetHistoryButton("Historique", 0);
}

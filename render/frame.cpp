// Frame composition: the redraw of the drawing window, the passes of each display mode, the three views and
// the section views.
#include "render/frame.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/ask_number.h"
#include "host/host.h"
#include "model/placement.h"
#include "model/scene.h"
#include "render/depth_buffer.h"
#include "render/frame_lines.h"
#include "render/paired_passes.h"
#include "render/shading.h"
#include "render/surface.h"
#include "render/view.h"
#include "render/wireframe.h"
#include "script/runner.h"

namespace {
// strncpy does not terminate a truncated copy, so the last byte is always set to '\0'. Names
// longer than the buffer are cut short.
void SetViewName(int view, const char* name)
{
    std::strncpy(gView.viewName[view], name, sizeof(gView.viewName[view]) - 1);
    gView.viewName[view][sizeof(gView.viewName[view]) - 1] = '\0';
}

// Relies on the modes from kModeShadedContour to kModeColourFacets being consecutive values.
bool IsTwoPassMode(uint8_t mode) { return mode >= kModeShadedContour && mode <= kModeColourFacets; }

// Asks for the cutting depth of the view (once per redraw) and activates the cutting box behind the plane.
void ApplySection(int view)
{
    ViewState& v = gView;
    Scene& s = gScene;
    // Nothing is cut when the view needs no cut, the redraw did not ask for a section, there is no
    // free shape slot for the cutting box, or pieces are in use. The last case matches the cut
    // buttons being disabled in changementvue.
    if (v.cutState[view] == CutState::NoCut || !v.cutView || s.ShapeCount >= kShapeLimit || gRun.piecesUsed) return;
    bool ok = true;
    float cut = v.cutDepthOfView[view];
    // Only the first call for a view in a redraw asks. SolidFrame resets each view to NotAsked,
    // and later passes reuse cutDepthOfView.
    if (v.cutState[view] == CutState::NotAsked) {
        // The depth bounds of the scene box are divided by the view scale so the prompt shows
        // model units. The answer is multiplied back by the scale into view units.
        const float low = static_cast<float>(Extended(gDepth.sceneMin.x) / v.scale);
        const float high = static_cast<float>(Extended(gDepth.sceneMax.x) / v.scale);
        char lowText[kNumberTextCapacity];
        char highText[kNumberTextCapacity];
        std::string prompt = "Plan de coupe de la vue de ";
        prompt += v.viewName[view];
        prompt += " entre ";
        prompt += NumberText(low, lowText);
        prompt += " et ";
        prompt += NumberText(high, highText);
        const NumberAnswer answer = AskNumber(prompt, low, high, 0);
        ok = answer.confirmed;
        cut = static_cast<float>(Extended(answer.value) * v.scale);
        v.cutDepthOfView[view] = cut;
    }
    // Marked Cut before the check so a second pass does not ask again. A cancelled prompt turns it
    // into NoCut.
    v.cutState[view] = CutState::Cut;
    if (!ok) {
        v.cutState[view] = CutState::NoCut;
        return;
    }
    if (IsTwoPassMode(v.displayMode) && v.cavalier && TheHost().AskYesNo("Dessin des formes en avant du plan de coupe ?"))
        v.cutState[view] = CutState::NoCut;  // the second pass then draws the whole scene over the cut first pass
    // A cut at or beyond kNoValueThreshold adds no box. The negated test also lets a NaN depth
    // through to this return.
    if (!(Extended(cut) / v.scale < kNoValueThreshold)) return;

    // The box takes the next shape slot, using the facet range already recorded for that slot.
    // Raising FacetCount to its last facet puts those facets into the passes that follow.
    const int box = ++s.ShapeCount;
    s.ShapeOps[box] = kOpCoupe;
    s.FacetCount = s.ShapeLastFacet[box];
    // The box is moved to start at the cut depth, and 5 units below the scene's smallest line and
    // position coordinates, so it reaches past the scene on those sides.
    const Extended dy = Extended(gDepth.sceneMin.y) - 5;
    const Extended dz = Extended(gDepth.sceneMin.z) - 5;
    for (int f = s.ShapeFirstFacet[box]; f <= s.ShapeLastFacet[box]; ++f) {
        Point3* vertex = FacetVertices(f);
        for (int k = 0; k < s.FacetTable[f].VertexCount; ++k)
            vertex[k] = MakePoint(vertex[k].x + Extended(cut), vertex[k].y + dy, vertex[k].z + dz);
    }
    v.sectionShown = true;
}

// Turns the user's view of the model a quarter turn for the side views, then adds the oblique shear.
void TurnedView(char axis, int view)
{
    // The scene is transformed in the user's view first, and then turned 90 degrees about the
    // axis. The second SetView uses scale 1 so the view scale is not applied a second time.
    Relecture();
    SetView(gView.longitude, gView.latitude, gView.roll, gView.scale);
    TransformScene();
    RotateShape(axis, 0, static_cast<float>(gView.viewTurn[view]));
    SetView(0, 0, 0, 1);
    TransformScene();
}
}  // namespace

void changementvue()
{
    // Cutting is offered only when no pieces are in use, the same condition under which
    // ApplySection cuts.
    TheHost().SetCutButtonsEnabled(!gRun.piecesUsed);
    Relecture();
    // A failed script leaves the picture without a repaint.
    if (!gRun.scriptOk) return;
    if (gView.solidMode)
        SolidFrame();
    else
        WireFrame();
    TheHost().RepaintPicture();
}

void SolidFrame()
{
    ViewState& v = gView;
    ClearImage();
    Relecture();
    if (gScene.ShapeCount == 0 || !gRun.scriptOk) return;
    // Every view asks for its cut depth again on each redraw. Slot 0 keeps the user's own pan.
    for (int k = 1; k < kViewSlots; ++k) v.cutState[k] = CutState::NotAsked;
    v.viewPanX[0] = v.panX;
    v.viewPanY[0] = v.panY;
    // Allows the saturation message to be shown once in this frame.
    gDepth.saturationShown = false;

    const uint8_t mode = v.displayMode;
    if (!IsTwoPassMode(mode)) {
        DrawViews(true);
        return;
    }
    const bool flatColour = mode == kModeColourContour || mode == kModeColourFacets;
    const bool contour = mode == kModeColourContour || mode == kModeShadedContour;
    // The first pass draws the colour mode, and both flat-colour modes draw it as
    // kModeColourContour. BeginPairedPasses is given the outline mode of the second pass.
    v.displayMode = flatColour ? kModeColourContour : kModeShaded;
    BeginPairedPasses(contour ? kModeContour : kModeFacets);
    DrawViews(true);
    // The second pass runs only when the first pass leaves outlines to draw, and only after the
    // scene is reread. The display mode is restored in every two-pass case.
    if (OutlinePassNeeded()) {
        Relecture();
        if (gRun.scriptOk) {
            v.displayMode = contour ? kModeContour : kModeFacets;
            DrawViews(false);
        }
    }
    EndPairedPasses();
    v.displayMode = mode;
}

void DrawViews(bool firstPass)
{
    ViewState& v = gView;
    if (v.singleView) {
        SetViewName(1, "");
        SetView(v.longitude, v.latitude, v.roll, v.scale);
        TransformScene();
        FrameDriver(1);
        if (v.showAxes) AxesGlyph();
        return;
    }
    // Only the first pass computes the layout. The second pass reuses the pans it stored and
    // transforms the scene at scale 1, because the scale is applied just after.
    if (firstPass) {
        ThreeViewLayout();
    } else {
        SetView(v.longitude, v.latitude, v.roll, 1);
        TransformScene();
    }
    v.panX = v.viewPanX[1];
    v.panY = v.viewPanY[1];
    SetView(0, 0, 0, v.scale);
    TransformScene();
    FrameDriver(1);

    v.panX = v.viewPanX[2];
    v.panY = v.viewPanY[2];
    TurnedView('Z', 2);  // seen from the left of the user's view: new depth = -right, new right = depth
    FrameDriver(2);

    v.panX = v.viewPanX[3];
    v.panY = v.viewPanY[3];
    TurnedView('Y', 3);  // seen from above: new depth = up, new up = -depth
    FrameDriver(3);

    // The pan is left at that of the front view, where the views were laid out from.
    v.panX = v.viewPanX[1];
    v.panY = v.viewPanY[1];
}

void ThreeViewLayout()
{
    ViewState& v = gView;
    SetView(v.longitude, v.latitude, v.roll, 1);
    TransformScene();
    SceneBox();
    const Point3& low = gDepth.sceneMin;
    const Point3& high = gDepth.sceneMax;
    const Extended dx = Extended(high.x) - low.x;
    const Extended dy = Extended(high.y) - low.y;
    const Extended dz = Extended(high.z) - low.z;
    // A scene without Fusion shapes, or a flat one, keeps the scale it has.
    if (dz + dx > 0 && dy + dx > 0) {
        Extended scale = (v.imageHeight - 40) / (dz + dx);
        const Extended byWidth = (v.imageWidth - 40) / (dy + dx);
        if (byWidth < scale) scale = byWidth;
        v.scale = static_cast<float>(scale);
    }
    const Extended s = v.scale;
    // In that example, gapX = (640 - 300 * 2) / 3 ≈ 13.3 and gapY = (480 - 10 - 200 * 2) / 3 ≈
    // 23.3: three equal gaps around the two views on each axis.
    const Extended gapX = (v.imageWidth - (dy + dx) * s) / 3;
    const Extended gapY = (v.imageHeight - 10 - (dz + dx) * s) / 3;
    v.viewPanX[1] = static_cast<int32_t>(RoundHalfEven(gapX - low.y * s));
    // The side view is placed to the right of the front view, after the front view's width and one
    // gap.
    v.viewPanX[2] = static_cast<int32_t>(RoundHalfEven(high.y * s + gapX - low.x * s) + v.viewPanX[1]);
    v.viewPanX[3] = v.viewPanX[1];
    v.viewPanY[1] = static_cast<int32_t>(RoundHalfEven(high.z * s + gapY));
    v.viewPanY[2] = v.viewPanY[1];
    // The top view is placed below the front view, after its height and one gap.
    v.viewPanY[3] = static_cast<int32_t>(RoundHalfEven(-low.z * s + gapY - low.x * s) + v.viewPanY[1]);
    SetViewName(1, "Face");
    SetViewName(2, "Gauche");
    SetViewName(3, "Dessus");
    // These 90-degree turns are the quarter turns TurnedView applies to views 2 and 3.
    v.viewTurn[2] = v.viewTurn[3] = 90;
}

void FrameDriver(int view)
{
    ViewState& v = gView;
    DepthBuffer& d = gDepth;
    // A view already drawn by the paired colour pass is not drawn again.
    if (DrawnWithColourPass(view)) return;
    SetColour(kBlack);
    // The scene box must be computed before ApplySection, which reads it. FacingPass comes after
    // it so the cutting box's facets are included.
    SceneBox();
    d.maxAbsDepth = 1;
    v.sectionShown = false;
    ApplySection(view);
    FacingPass();
    std::fill(std::begin(d.resultLine), std::end(d.resultLine), 0);
    std::fill(std::begin(d.previousLine), std::end(d.previousLine), 0);
    std::fill(std::begin(d.lineBeforePrevious), std::end(d.lineBeforePrevious), 0);
    const bool pairing = PairingPossible(view);
    if (v.displayMode != kModeContour) SurfaceColouring();
    if (pairing && PrepareOutlineCodes(view))
        std::fill(std::begin(gPaired.colourLine), std::end(gPaired.colourLine), 0);
    if (v.displayMode == kModeFacets || v.displayMode == kModeContour) {
        OutlinePreparation();
        SetColour(kBlack);
    }
    // Lines are limited to the scene's extent and to the part of the image the pan leaves visible.
    // One extra line is added on each side as a margin.
    const long lineStart = std::max(RoundHalfEven(d.sceneMin.y), long{-v.panX});
    const long lineEnd = std::min(RoundHalfEven(d.sceneMax.y), long{v.imageWidth - v.panX});
    const int firstLine = static_cast<int>(lineStart - 1);
    PrepareFacets(firstLine);
    ShapeLineRanges();
    DrawFrameLines(firstLine, static_cast<int>(lineEnd + 1));
}

void DrawSingleView() { changementvue(); }

void DrawCutView()
{
    // The redraw runs with the section request set.
    FlagGuard cut(&gView.cutView, true);
    changementvue();
}

// "3 vues" and "coupées" draw at their own scale and pan, without the oblique projection.
void DrawThreeViews()
{
    // The view settings changed for the three views are put back when the redraw ends.
    ViewRestorer restorer;
    FlagGuard straight(&gView.cavalier, false);
    FlagGuard threeViews(&gView.singleView, false);
    changementvue();
}

void DrawCutThreeViews()
{
    ViewRestorer restorer;
    FlagGuard straight(&gView.cavalier, false);
    FlagGuard threeViews(&gView.singleView, false);
    FlagGuard cut(&gView.cutView, true);
    changementvue();
}

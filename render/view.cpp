// The ViewState and the view matrix: the start-up view, the matrix built from the angles and the scale,
// the projection of the whole scene in place, the standard views, and the fitting of the picture to a
// window size.
#include "render/view.h"

#include <algorithm>

#include "model/scene.h"
#include "render/frame.h"
#include "render/surface.h"
#include "render/workers.h"
#include "script/runner.h"

// Holds the shared view state and the view matrix built from it. SetAngles stores the angles,
// SetView turns angles and scale into gView.viewMatrix, and TransformScene then multiplies every
// facet vertex by that matrix in place, spread over the workers. SceneExtent and SceneCentre call
// Relecture first and measure only Fusion shapes. FitView uses the projected extent to choose
// scale and pan for a window size, and FitToWindow calls changementvue only when that fit
// succeeds.
ViewState gView;

void ResetViewState()
{
    // Starting from a value-initialised ViewState leaves every field not set below at its default,
    // so a reset clears state from earlier scripts too.
    gView = ViewState{};
    gView.scale = 3.0f;
    gView.panX = kStartPanX;
    gView.panY = kStartPanY;
    gView.cavalier = true;
    gView.cavalierK = 0.5f;
    gView.cavalierAlpha = ToRadians(45);
    // The main window starts in "Contour" with the wire frame; the drawing window then picks its own mode.
    gView.displayMode = 2;
    gView.solidMode = false;
    gView.showAxes = true;
    gView.imageWidth = kSurfaceWidth;
    gView.imageHeight = kSurfaceHeight;
    gView.viewMatrix = kIdentity3;
    gView.singleView = true;
    gView.viewTurn[2] = 90;
    gView.viewTurn[3] = 90;
    gView.lightDir = {39, 260, 108};
    gView.historyPiece = 0;
}

void SetView(float longitude, float latitude, float roll, float scale)
{
    gView.viewMatrix = ViewMatrix(longitude, latitude, roll, scale);
}

// The product is c = r·b·a: the longitude turn with the scale folded in, then the latitude turn,
// then the roll. A cavalier shear k is applied last when gView.cavalier is set, so the result also
// depends on cavalierK and cavalierAlpha as well as the arguments.
Matrix3 ViewMatrix(float longitude, float latitude, float roll, float scale)
{
    const Extended s = scale;
    Matrix3 a = kIdentity3;
    // Products are formed in Extended and rounded to float only once, which keeps the scaled
    // cosine and sine consistent with each other.
    a.m[0][0] = a.m[1][1] = static_cast<float>(s * CosF(longitude));
    a.m[0][1] = static_cast<float>(s * SinF(longitude));
    a.m[1][0] = static_cast<float>(-s * SinF(longitude));
    a.m[2][2] = scale;

    Matrix3 b = kIdentity3;
    b.m[0][0] = b.m[2][2] = CosF(latitude);
    b.m[0][2] = SinF(latitude);
    b.m[2][0] = -SinF(latitude);
    Matrix3 c = MatrixProduct(b, a);

    Matrix3 r = kIdentity3;
    r.m[1][1] = r.m[2][2] = CosF(roll);
    r.m[1][2] = SinF(roll);
    r.m[2][1] = -SinF(roll);
    c = MatrixProduct(r, c);

    // The shear adds -K·cos α and -K·sin α times the first (depth) coordinate to the second and
    // third coordinates, so nearer and farther points shift diagonally on the picture.
    if (gView.cavalier) {
        Matrix3 k = kIdentity3;
        k.m[1][0] = static_cast<float>(-Extended(gView.cavalierK) * CosF(gView.cavalierAlpha));
        k.m[2][0] = static_cast<float>(-Extended(gView.cavalierK) * SinF(gView.cavalierAlpha));
        c = MatrixProduct(k, c);
    }
    return c;
}

void SetAngles(float longitude, float latitude, float roll)
{
    gView.longitude = longitude;
    gView.latitude = latitude;
    gView.roll = roll;
}

namespace {
// Transforms in place, so calling it twice applies the matrix twice; the vertices must be fresh
// before each call.
void TransformFacets(int first, int last, void*)
{
    for (int f = first; f <= last; ++f) {
        Point3* v = FacetVertices(f);
        for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k) v[k] = MatrixTimesPoint(gView.viewMatrix, v[k]);
    }
}
}  // namespace

// Every facet has vertices of its own, so the facets are shared out among the workers.
void TransformScene()
{
    // The count is capped at kFacetSlots - 1 so no stretch indexes past the facet table.
    RunOnStretches(std::min(gScene.FacetCount, kFacetSlots - 1), kFacetsPerWorker, TransformFacets, nullptr);
}

// Only scale, pan and the cavalier flag are kept; angles and the matrix are not part of a
// SavedView.
SavedView SaveView() { return {gView.scale, gView.panX, gView.panY, gView.cavalier}; }

void RestoreView(const SavedView& saved)
{
    gView.scale = saved.scale;
    gView.panX = saved.panX;
    gView.panY = saved.panY;
    gView.cavalier = saved.cavalier;
}

ViewAngles StandardViewAngles(StandardView view)
{
    // The 32-bit values of pi/2, pi and 3*pi/2 the buttons store.
    constexpr float kQuarter = 1.5707964f;
    constexpr float kHalf = 3.1415927f;
    constexpr float kThreeQuarters = 4.712389f;
    switch (view) {
        case StandardView::Face:
            return {0, 0, 0};
        case StandardView::Dessus:
            return {0, kQuarter, 0};
        case StandardView::Dessous:
            return {0, kThreeQuarters, 0};
        case StandardView::Droite:
            return {kQuarter, 0, 0};
        case StandardView::Gauche:
            return {kThreeQuarters, 0, 0};
        case StandardView::Derriere:
            return {kHalf, 0, 0};
    }
    // Reached only for a value outside the listed enumerators, which then gets the Face angles.
    return {0, 0, 0};
}

SceneExtentBox SceneExtent()
{
    Relecture();
    // This replaces gView.viewMatrix with a scale-1 matrix for the current angles; a caller must
    // call SetView again with the real scale afterwards.
    SetView(gView.longitude, gView.latitude, gView.roll, 1);
    const Scene& s = gScene;
    const Matrix3& m = gView.viewMatrix;
    // The bounds start crossed at ±300000, so with no Fusion vertex min stays above max and
    // FitView sees a negative extent.
    SceneExtentBox box{300000, -300000, 300000, -300000};
    const int shapes = std::min(s.ShapeCount, kShapeSlots - 1);
    for (int shape = 1; shape <= shapes; ++shape) {
        if (s.ShapeOps[shape] != kOpFusion) continue;
        const int last = std::min(s.ShapeLastFacet[shape], kFacetSlots - 1);
        for (int f = std::max(s.ShapeFirstFacet[shape], 1); f <= last; ++f) {
            const Point3* v = &s.vertexPool[s.FacetTable[f].firstVertex];
            for (int k = 0; k < s.FacetTable[f].VertexCount; ++k) {
                const Extended x = v[k].x, y = v[k].y, z = v[k].z;
                // u comes from the matrix's second row and w from its third; the first row, depth,
                // plays no part in the box.
                const int u = static_cast<int>(RoundHalfEven(m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z));
                const int w = static_cast<int>(RoundHalfEven(m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z));
                box.minU = std::min(box.minU, u);
                box.maxU = std::max(box.maxU, u);
                box.minW = std::min(box.minW, w);
                box.maxW = std::max(box.maxW, w);
            }
        }
    }
    return box;
}

bool SceneCentre(Point3* centre)
{
    if (!gRun.scriptOk) return false;
    Relecture();
    const Scene& s = gScene;
    Extended low[3] = {300000, 300000, 300000};
    Extended high[3] = {-300000, -300000, -300000};
    bool any = false;
    const int shapes = std::min(s.ShapeCount, kShapeSlots - 1);
    for (int shape = 1; shape <= shapes; ++shape) {
        if (s.ShapeOps[shape] != kOpFusion) continue;
        const int last = std::min(s.ShapeLastFacet[shape], kFacetSlots - 1);
        for (int f = std::max(s.ShapeFirstFacet[shape], 1); f <= last; ++f) {
            const Point3* v = &s.vertexPool[s.FacetTable[f].firstVertex];
            for (int k = 0; k < s.FacetTable[f].VertexCount; ++k) {
                const Extended p[3] = {v[k].x, v[k].y, v[k].z};
                for (int axis = 0; axis < 3; ++axis) {
                    low[axis] = std::min(low[axis], p[axis]);
                    high[axis] = std::max(high[axis], p[axis]);
                }
                any = true;
            }
        }
    }
    // scriptOk is tested again after Relecture, so a run that leaves it false gives no centre.
    if (!any || !gRun.scriptOk) return false;
    *centre = MakePoint((low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2);
    return true;
}

void FitToWindow(int width, int height)
{
    if (FitView(width, height)) changementvue();
}

bool FitView(int width, int height)
{
    if (!gRun.scriptOk) return false;
    // A window too small to hold anything would give a scale of zero or below.
    if (width <= 0 || height <= 0) return false;
    const SceneExtentBox box = SceneExtent();
    // The extents stay below 4e9, which int cannot hold. A scene without Fusion shapes leaves the
    // accumulators crossed (a negative extent): it is as flat as a single point.
    const long long dU = static_cast<long long>(box.maxU) - box.minU;
    if (dU <= 0) return false;
    const long long dW = static_cast<long long>(box.maxW) - box.minW;
    if (dW <= 0) return false;
    // For example, width 1200 and dU 1000 give sU = 1200/1050 ≈ 1.143, and height 800 and dW 400
    // give sW ≈ 1.905. The smaller value is taken, leaving a 5% margin on the tighter axis.
    const Extended sU = width / (1.05L * dU);
    const Extended sW = height / (1.05L * dW);
    gView.scale = static_cast<float>(sU > sW ? sW : sU);
    const Extended scale = gView.scale;
    // With width 1200 and a scaled extent of 1143, left = 28. panX then places the scaled minU at
    // left + 15, and panY is the scaled maxW plus the top margin.
    const long long left = (width - static_cast<long long>(RoundHalfEven(dU * scale))) / 2;
    const long long top = (height - static_cast<long long>(RoundHalfEven(dW * scale))) / 2;
    gView.panX = static_cast<int32_t>(RoundHalfEven(left + 15 - RoundHalfEven(box.minU * scale)));
    gView.panY = static_cast<int32_t>(RoundHalfEven(RoundHalfEven(box.maxW * scale) + top));
    return true;
}

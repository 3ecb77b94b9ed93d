// The ViewState: from where the model is seen and how large it is drawn, and the view matrix built from it
// (model point -> depth, right, up in pixels). The drawing window's controls change it; every run of the
// script ends by rebuilding the matrix from it.
#pragma once

#include <cstdint>

#include "model/geometry.h"

inline constexpr int kViewSlots = 4;  // views 1..3; element 0 of the pans is the user's own pan
// The pan at start-up and after "Nouveau": where the model's origin is drawn.
inline constexpr int32_t kStartPanX = 500;
inline constexpr int32_t kStartPanY = 350;

// A view's section during one redraw: the depth is asked once, then the view is cut or drawn whole.
enum class CutState : uint8_t { NotAsked = 0, Cut = 2, NoCut = 3 };

struct ViewState {
    float longitude;  // radians
    float latitude;
    float roll;
    float scale;  // pixels per model unit
    int32_t panX;
    int32_t panY;
    bool cavalier;
    float cavalierK;
    float cavalierAlpha;  // radians
    uint8_t displayMode;
    bool solidMode;
    bool showAxes;
    int32_t imageWidth;
    int32_t imageHeight;
    Matrix3 viewMatrix;

    // Frame composition: single or three views, section views.
    bool singleView;
    bool cutView;
    bool sectionShown;
    CutState cutState[kViewSlots];
    float cutDepthOfView[kViewSlots];
    char viewName[kViewSlots][13];
    int32_t viewPanX[kViewSlots];
    int32_t viewPanY[kViewSlots];
    int32_t viewTurn[kViewSlots];
    Point3 lightDir;
    uint8_t historyPiece;  // when non-zero only the shapes of this piece are rasterized
};

// The part of the view that "3 vues" and "coupées" change and put back afterwards.
struct SavedView {
    float scale;
    int32_t panX;
    int32_t panY;
    bool cavalier;
};

extern ViewState gView;

// The state after start-up: angles 0, scale 3, pan (500, 350), cavalier on with K 0.5 and alpha 45 degrees.
void ResetViewState();
void SetView(float longitude, float latitude, float roll, float scale);
// The view matrix SetView would build, with the projection of gView, leaving gView as it is.
Matrix3 ViewMatrix(float longitude, float latitude, float roll, float scale);
void SetAngles(float longitude, float latitude, float roll);
// Replaces every vertex of facets 1..FacetCount by viewMatrix * vertex.
void TransformScene();
SavedView SaveView();
void RestoreView(const SavedView& saved);

// Raises a flag of the view or the run for the length of one command and puts the old value back on every
// way out.
class FlagGuard {
public:
    FlagGuard(bool* flag, bool value) : flag_(flag), old_(*flag) { *flag = value; }
    ~FlagGuard() { *flag_ = old_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool* flag_;
    bool old_;
};

// Puts back the scale, pan and projection a command draws with ("3 vues", "coupées", the animation sheet).
class ViewRestorer {
public:
    ViewRestorer() : saved_(SaveView()) {}
    ~ViewRestorer() { RestoreView(saved_); }
    ViewRestorer(const ViewRestorer&) = delete;
    ViewRestorer& operator=(const ViewRestorer&) = delete;

private:
    SavedView saved_;
};

enum class StandardView { Face, Dessus, Dessous, Droite, Gauche, Derriere };
struct ViewAngles {
    float longitude, latitude, roll;
};
ViewAngles StandardViewAngles(StandardView view);

struct SceneExtentBox {
    int minU, maxU, minW, maxW;
};
// Runs the script and measures the Fusion shapes at scale 1 (u to the right, w up).
SceneExtentBox SceneExtent();
// Runs the script and gives the centre of the box of the Fusion shapes, in model coordinates; false when
// the last run failed (nothing is run then) or there is no Fusion shape.
bool SceneCentre(Point3* centre);
// Makes the Fusion shapes fill a width x height area, then redraws; nothing when the last run failed or
// the extent is flat.
void FitToWindow(int width, int height);
// The same without the redraw; false when it leaves the view as it is.
bool FitView(int width, int height);

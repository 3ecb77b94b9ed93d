// The ViewState and the view matrix.
#include "render/view.h"

ViewState gView;

void ResetViewState()
{
    gView = ViewState{};
    gView.scale = 3.0f;
    gView.panX = 500;
    gView.panY = 350;
    gView.cavalier = true;
    gView.cavalierK = 0.5f;
    gView.cavalierAlpha = ToRadians(45);
    gView.solidMode = true;
    gView.showAxes = true;
    gView.imageWidth = 1200;
    gView.imageHeight = 800;
    gView.viewMatrix = kIdentity3;
}

void SetView(float longitude, float latitude, float roll, float scale)
{
    const Extended s = scale;
    Matrix3 a = kIdentity3;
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

    if (gView.cavalier) {
        Matrix3 k = kIdentity3;
        k.m[1][0] = static_cast<float>(-Extended(gView.cavalierK) * CosF(gView.cavalierAlpha));
        k.m[2][0] = static_cast<float>(-Extended(gView.cavalierK) * SinF(gView.cavalierAlpha));
        c = MatrixProduct(k, c);
    }
    gView.viewMatrix = c;
}

void SetAngles(float, float, float) {}
void TransformScene() {}
SavedView SaveView() { return {}; }
void RestoreView(const SavedView&) {}
ViewAngles StandardViewAngles(StandardView) { return {}; }
SceneExtentBox SceneExtent() { return {}; }
void FitToWindow(int, int) {}

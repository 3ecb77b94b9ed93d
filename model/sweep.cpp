// Swept solids: extrusions and pyramids, the convex cutting of the Profile, prism and cap builders.
#include "model/sweep.h"

#include "model/placement.h"
#include "model/scene.h"
#include "script/runner.h"

void Cap(CapOrder order, int tag, float z)
{
    Scene& s = gScene;
    const int n = s.PointCount;
    for (int k = 1; k <= n; ++k) {
        const Point3& p = s.ProfilePoints[order == CapOrder::Direct ? k : n - k + 1];
        s.VertexStaging[k - 1] = {p.x, p.y, z};
    }
    AppendFacet(n, tag);
}

void Prism(bool ownFaces, float height)
{
    Scene& s = gScene;
    const int n = s.PointCount;
    const int sharedTag = NextTag();
    s.ProfilePoints[n + 1] = s.ProfilePoints[1];
    for (int k = 1; k <= n && gRun.scriptOk; ++k) {
        const Point3& a = s.ProfilePoints[k];
        const Point3& b = s.ProfilePoints[k + 1];
        s.VertexStaging[0] = {a.x, a.y, 0};
        s.VertexStaging[1] = {b.x, b.y, 0};
        s.VertexStaging[2] = {b.x, b.y, height};
        s.VertexStaging[3] = {a.x, a.y, height};
        AppendFacet(4, ownFaces ? -NextTag() : sharedTag);
    }
    if (!gRun.scriptOk) return;
    Cap(CapOrder::Direct, -NextTag(), height);
    if (!gRun.scriptOk) return;
    Cap(CapOrder::Reversed, -NextTag(), 0);
}

void Sweep(bool, uint8_t, float) {}
void EtiStatement(char, float, float, float) {}
void EtirStatement(float, float) {}
void PyramidStatement(char, const float*, int) {}

void AxisPlacement(AxisMode mode)
{
    Scene& s = gScene;
    if (s.ShapeCount > 0) s.ShapeLastFacet[s.ShapeCount] = s.FacetCount;
    for (int m = s.GroupStart; m <= s.ShapeCount; ++m) {
        if (m < 1) continue;
        if (mode == AxisMode::X) {
            RotateShape('Y', m, -90);
            RotateShape('X', m, 90);
            RotateShape('Z', m, 180);
        } else {
            RotateShape('X', m, -90);
            RotateShape('Y', m, -90);
        }
    }
}

// Solids of revolution: the revolve builder that turns a meridian chain (r, h) into rings of quadrilaterals
// closed by two discs, and the driver of RevX, RevY, RevZ and REVO, which makes the chain ascend, cuts it
// at every waist into convex parts and revolves each part into a shape of its own.
#include "model/revolution.h"

#include <cmath>

#include "model/profile.h"
#include "model/scene.h"
#include "model/sweep.h"
#include "script/error_report.h"
#include "script/runner.h"

namespace {
constexpr Extended kFirstTolerance = 0.07L;
constexpr Extended kSecondTolerance = 0.05L;
constexpr Extended kMinEndRadius = 0.05L;
constexpr Extended kLongOverlap = 0.3L;
constexpr Extended kShortOverlap = 0.1L;
constexpr Extended kOverlapThreshold = 2.0L;
constexpr Extended kBottomLowering = 0.05L;

// The part of the chain above the last cut, waiting for its turn while the lower part is revolved.
struct RemainingChain {
    Point3 points[kProfileSlots];
    int count;
};

// A chain point (r, h) turned about Z by the angle of step j (step 0 is the point itself).
Point3 Turned(const Point3& p, int j)
{
    if (j == 0) return {p.x, 0, p.y};
    const Scene& s = gScene;
    return MakePoint(Extended(p.x) * s.CosTable[j], Extended(p.x) * s.SinTable[j], p.y);
}

// The sign of the turn a, b, c in the (r, h) plane: D > 0 left, D < 0 right.
float Turn(const Point3& a, const Point3& b, const Point3& c)
{
    return static_cast<float>((Extended(b.y) - c.y) * a.x + (Extended(c.x) - b.x) * a.y +
                              (Extended(b.x) * c.y - Extended(b.y) * c.x));
}

// Makes the chain ascend in h: a drop within the tolerance is flattened; false when a larger drop remains.
bool Ascend(Extended tolerance)
{
    Scene& s = gScene;
    bool ascending = true;
    for (int k = 1; k < s.PointCount; ++k) {
        Point3& next = s.ProfilePoints[k + 1];
        const float h = s.ProfilePoints[k].y;
        if (h <= next.y) continue;
        if (Extended(next.y) + tolerance >= h)
            next.y = h;
        else
            ascending = false;
    }
    return ascending;
}

void RemovePoint(Point3* points, int* count, int k)
{
    for (int i = k; i < *count; ++i) points[i] = points[i + 1];
    --*count;
}

// The raise or drop that makes two neighbouring parts overlap: longer when the edge it shortens is long.
Extended Overlap(Extended edgeHeight) { return edgeHeight > kOverlapThreshold ? kLongOverlap : kShortOverlap; }

// Splits the chain at point c: the points from c upwards wait in *upper, the Profile keeps 1..c, and the two
// parts are made to overlap so that their union has no seam. False when the lower part is a lone point.
bool CutAt(int c, RemainingChain* upper)
{
    Scene& s = gScene;
    Point3* chain = s.ProfilePoints;
    const int m = s.PointCount - c + 1;
    for (int i = 1; i <= m; ++i) upper->points[i] = chain[c + i - 1];
    upper->count = m;
    s.PointCount = c;
    if (chain[c].y == chain[c - 1].y) --s.PointCount;
    if (s.PointCount < 2) {
        InvalidProfile("Paramètres invalides");
        return false;
    }
    if (s.profileAsWritten) return true;
    Point3& last = chain[s.PointCount];
    const Point3& beforeLast = chain[s.PointCount - 1];
    const Point3* above = upper->points;
    Point3& joint = upper->points[1];
    if (last.x > joint.x) {
        joint.y = static_cast<float>(joint.y - Overlap(Extended(last.y) - beforeLast.y));
    } else if (above[2].y == joint.y) {
        if (m > 2) last.y = static_cast<float>(last.y + Overlap(Extended(above[3].y) - joint.y));
    } else {
        last.y = static_cast<float>(last.y + Overlap(Extended(above[2].y) - joint.y));
    }
    chain[1].y = static_cast<float>(chain[1].y - kBottomLowering);
    return true;
}

// An end on the axis would give a disc without area: it becomes a small one.
void WidenEnd(Point3* end)
{
    if (std::fabs(Extended(end->x)) <= kMinEndRadius) end->x = static_cast<float>(kMinEndRadius);
}

bool RevolvePart()
{
    if (!OpenShape(kKindRevolution)) return false;
    Revolve(false, !gScene.profileAsWritten);
    return gRun.scriptOk;
}

// Revolves the chain part by part, cutting below every right turn (a waist).
void RevolveParts()
{
    Scene& s = gScene;
    RemainingChain upper;
    for (;;) {
        if (s.ProfilePoints[2].y == s.ProfilePoints[1].y) RemovePoint(s.ProfilePoints, &s.PointCount, 1);
        if (s.PointCount < 2) return;
        if (s.PointCount == 2) {
            RevolvePart();
            return;
        }
        int cut = 0;
        for (int k = 3; k <= s.PointCount && cut == 0; ++k)
            if (Turn(s.ProfilePoints[k - 2], s.ProfilePoints[k - 1], s.ProfilePoints[k]) < 0) cut = k - 1;
        if (cut == 0) {
            RevolvePart();
            return;
        }
        if (!CutAt(cut, &upper) || !RevolvePart()) return;
        for (int i = 1; i <= upper.count; ++i) s.ProfilePoints[i] = upper.points[i];
        s.PointCount = upper.count;
    }
}
}  // namespace

void Revolve(bool sharedTag, bool widenEnds)
{
    Scene& s = gScene;
    const int n = s.PointCount;
    if (n < 2 || n >= kProfileSlots) return;
    Point3* chain = s.ProfilePoints;
    if (widenEnds) {
        WidenEnd(&chain[1]);
        WidenEnd(&chain[n]);
    }

    int bandTag[kProfileSlots];
    const int shared = NextTag();
    for (int k = 1; k <= n; ++k) bandTag[k] = sharedTag ? shared : NextTag();

    for (int k = 1; k < n; ++k)
        for (int j = 1; j <= s.SegmentCount; ++j) {
            s.VertexStaging[0] = Turned(chain[k], j);
            s.VertexStaging[1] = Turned(chain[k + 1], j);
            s.VertexStaging[2] = Turned(chain[k + 1], j - 1);
            s.VertexStaging[3] = Turned(chain[k], j - 1);
            if (!AppendFacet(4, bandTag[k])) return;
        }

    const Point3 bottom = chain[1];
    const Point3 top = chain[n];
    CirclePoints(bottom.x);
    Cap(CapOrder::Reversed, -NextTag(), bottom.y);
    if (!gRun.scriptOk) return;
    CirclePoints(top.x);
    Cap(CapOrder::Direct, -NextTag(), top.y);
}

void RevolutionStatement(char axis)
{
    Scene& s = gScene;
    if (s.PointCount < 1) {
        ReportError("Contour invalide");
        return;
    }
    if (s.PointCount >= kProfileSlots) {
        ReportError("Trop de points");
        return;
    }
    for (int k = 0; k < kProfileSlots; ++k) s.ProfileBackup[k] = s.ProfilePoints[k];
    s.BackupCount = s.PointCount;

    const int n = s.PointCount;
    for (int k = 1; k <= n; ++k) s.ProfilePoints[k].x = std::fabs(s.ProfilePoints[k].x);
    if (!Ascend(kFirstTolerance)) {
        // The meridian may have been given from the top down: take the received points in reverse order.
        for (int k = 1; k <= n; ++k) {
            const Point3& received = s.ProfileBackup[n - k + 1];
            s.ProfilePoints[k] = {std::fabs(received.x), received.y, received.z};
        }
        if (!Ascend(kSecondTolerance)) {
            InvalidProfile("Contour invalide");
            return;
        }
    }
    if (n < 2) return;

    RevolveParts();
    if (!gRun.scriptOk || axis == 'Z' || axis == 'z') return;
    if (s.ShapeCount > 0) s.ShapeLastFacet[s.ShapeCount] = s.FacetCount;
    AxisPlacement(axis == 'X' || axis == 'x' ? AxisMode::X : AxisMode::Y);
}

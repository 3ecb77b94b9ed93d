// Swept solids: extrusions (EtiX, EtiY, EtiZ, ETIR) and pyramids (PyrX, PyrY, PyrZ, PYRA) of the current
// Profile, the cutting of a Profile into convex pieces (one shape each, since the depth buffer only combines
// convex solids), and the prism and cap builders that the standard solids and the revolutions reuse.
#include "model/sweep.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "model/placement.h"
#include "model/profile.h"
#include "model/scene.h"
#include "script/error_report.h"
#include "script/runner.h"

namespace {
// A facet's vertex count is 8 bits wide.
constexpr int kMaxFacetVertices = 255;

// The pyramid statement's apex and argument count; the pyramid builder checks them for every piece.
struct PyramidApex {
    Point3 apex;
    int argCount;
};
PyramidApex pyramidApex;

const Point3& P(int k) { return gScene.ProfilePoints[k]; }
int Next(int k) { return k == gScene.PointCount ? 1 : k + 1; }
int Prev(int k) { return k == 1 ? gScene.PointCount : k - 1; }

// The cross product (b - a) x (c - a) of the first two coordinates, rounded to 32 bits: values too small
// for a float count as collinear.
float Orientation(const Point3& a, const Point3& b, const Point3& c)
{
    return static_cast<float>((Extended(b.y) - c.y) * a.x + (Extended(c.x) - b.x) * a.y +
                              (Extended(b.x) * c.y - Extended(b.y) * c.x));
}
bool TurnsLeft(const Point3& a, const Point3& b, const Point3& c) { return Orientation(a, b, c) > 0; }
bool TurnsRight(const Point3& a, const Point3& b, const Point3& c) { return Orientation(a, b, c) < 0; }
bool Collinear(const Point3& a, const Point3& b, const Point3& c) { return Orientation(a, b, c) == 0; }

bool Close(const Point3& a, const Point3& b)
{
    const Extended dx = Extended(a.x) - b.x;
    const Extended dy = Extended(a.y) - b.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy)) < 0.2f;
}

// The point after the removed one becomes point 1.
void RemovePoint(int k)
{
    Point3* points = gScene.ProfilePoints;
    std::rotate(points + 1, points + k + 1, points + gScene.PointCount + 1);
    --gScene.PointCount;
}

bool RejectContour()
{
    InvalidProfile("Contour invalide");
    return false;
}

// Drops points closer than 0.2 to their predecessor and points on the line through their neighbours, one
// per pass. False (the Profile shown as invalid) when fewer than three points are left.
bool Clean()
{
    Scene& s = gScene;
    if (s.PointCount < 3) return RejectContour();
    bool removed = false;
    do {
        removed = false;
        for (int k = 1; k < s.PointCount && !removed; ++k)
            if (Close(P(k), P(Prev(k)))) {
                RemovePoint(k);
                removed = true;
            }
        for (int k = 1; k < s.PointCount && !removed; ++k)
            if (Collinear(P(Prev(k)), P(k), P(Next(k)))) {
                RemovePoint(k);
                removed = true;
            }
        if (s.PointCount < 3) return RejectContour();
        // The last point is not among the k above; dropping it alone does not ask for another pass.
        if (Collinear(P(1), P(s.PointCount), P(s.PointCount - 1))) {
            RemovePoint(s.PointCount);
            if (s.PointCount < 3) return RejectContour();
        }
    } while (removed);
    return true;
}

// The polygon a, next(a), ..., b closed by the edge b -> a has no right turn.
bool ConvexChain(int a, int b)
{
    if (TurnsRight(P(b), P(a), P(Next(a)))) return false;
    for (int k = Next(a); k != b; k = Next(k))
        if (TurnsRight(P(Prev(k)), P(k), P(Next(k)))) return false;
    return !TurnsRight(P(Prev(b)), P(b), P(a));
}

// The piece a..b with the most points strictly between its ends whose polygon is convex and holds no other
// point strictly inside; for each a the scan of b stops at the first piece that is not. Ties keep the earlier
// a, then the earlier b. As b advances the chain only gains an inner vertex and an edge, so the turns inside
// the chain and the "left of every chain edge" state of the points outside it are carried along.
bool BestPiece(int* bestA, int* bestB)
{
    const int n = gScene.PointCount;
    int bestScore = 0;
    bool leftOfChain[kProfileSlots];
    for (int a = 1; a < n; ++a) {
        for (int p = 1; p <= n; ++p) leftOfChain[p] = TurnsLeft(P(a), P(Next(a)), P(p));
        bool innerTurnsOk = true;
        int score = 0;
        for (int b = Next(Next(a)); b != a; b = Next(b)) {
            ++score;
            const int inner = Prev(b);
            innerTurnsOk = innerTurnsOk && !TurnsRight(P(Prev(inner)), P(inner), P(b));
            if (!innerTurnsOk || TurnsRight(P(b), P(a), P(Next(a))) || TurnsRight(P(inner), P(b), P(a))) break;
            bool holdsPoint = false;
            for (int p = Next(b); p != a && !holdsPoint; p = Next(p)) {
                leftOfChain[p] = leftOfChain[p] && TurnsLeft(P(inner), P(b), P(p));
                holdsPoint = leftOfChain[p] && TurnsLeft(P(b), P(a), P(p));
            }
            if (holdsPoint) break;
            if (score > bestScore) {
                bestScore = score;
                *bestA = a;
                *bestB = b;
            }
        }
    }
    return bestScore > 0;
}

// The Profile becomes the points first, next(first), ..., last of the saved copy, renumbered from 1.
void TakeRun(const Point3* saved, int savedCount, int first, int last)
{
    Scene& s = gScene;
    int count = 0;
    for (int k = first;; k = k == savedCount ? 1 : k + 1) {
        s.ProfilePoints[++count] = saved[k];
        if (k == last) break;
    }
    s.PointCount = count;
}

void Pyramid(bool ownFaces)
{
    Scene& s = gScene;
    if (pyramidApex.argCount < 3 || !(pyramidApex.apex.z > 0)) {
        ReportError("Paramètres invalides");
        return;
    }
    const int n = s.PointCount;
    if (n <= 2) {
        ReportError("Contour invalide");
        return;
    }
    if (n > kMaxFacetVertices) {
        ReportError("Trop de points");
        return;
    }
    const int sharedTag = NextTag();
    s.ProfilePoints[n + 1] = s.ProfilePoints[1];
    for (int k = 1; k <= n; ++k) {
        s.VertexStaging[0] = pyramidApex.apex;
        s.VertexStaging[1] = s.ProfilePoints[k];
        s.VertexStaging[2] = s.ProfilePoints[k + 1];
        if (!AppendFacet(3, ownFaces ? -NextTag() : sharedTag)) return;
    }
    Cap(CapOrder::Reversed, -NextTag(), 0);
}

// Builds the Profile as the shape just opened; a piece of two points or fewer is refused.
bool BuildOpenedPiece(bool ownFaces, uint8_t kind, float height)
{
    if (gScene.PointCount <= 2) return RejectContour();
    if (kind == kKindPyramid)
        Pyramid(ownFaces);
    else
        Prism(ownFaces, height);
    return gRun.scriptOk;
}

// The placement walks each shape's facets up to ShapeLastFacet, which the runner brings up to date only after
// the statement.
void RecordLastFacet()
{
    Scene& s = gScene;
    if (s.ShapeCount > 0) s.ShapeLastFacet[s.ShapeCount] = s.FacetCount;
}

// The canonical solids are built along Z; the X and Y variants are turned into place.
void PlaceForAxis(char axis)
{
    RecordLastFacet();
    if (axis == 'X' || axis == 'x') AxisPlacement(AxisMode::X);
    if (axis == 'Y' || axis == 'y') AxisPlacement(AxisMode::Y);
}
}  // namespace

void Cap(CapOrder order, int tag, float z)
{
    Scene& s = gScene;
    const int n = s.PointCount;
    if (n > kMaxFacetVertices) {
        ReportError("Trop de points");
        return;
    }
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
    if (n > kMaxFacetVertices) {
        ReportError("Trop de points");
        return;
    }
    const int sharedTag = NextTag();
    s.ProfilePoints[n + 1] = s.ProfilePoints[1];
    for (int k = 1; k <= n; ++k) {
        const Point3& a = s.ProfilePoints[k];
        const Point3& b = s.ProfilePoints[k + 1];
        s.VertexStaging[0] = {a.x, a.y, 0};
        s.VertexStaging[1] = {b.x, b.y, 0};
        s.VertexStaging[2] = {b.x, b.y, height};
        s.VertexStaging[3] = {a.x, a.y, height};
        if (!AppendFacet(4, ownFaces ? -NextTag() : sharedTag)) return;
    }
    Cap(CapOrder::Direct, -NextTag(), height);
    if (!gRun.scriptOk) return;
    Cap(CapOrder::Reversed, -NextTag(), 0);
}

void Sweep(bool ownFaces, uint8_t kind, float height)
{
    Scene& s = gScene;
    std::copy(s.ProfilePoints, s.ProfilePoints + kProfileSlots, s.ProfileBackup);
    s.BackupCount = s.PointCount;
    for (int k = 1; k <= s.PointCount; ++k) s.ProfilePoints[k].z = 0;

    // Only a pyramid can get here with a single point: there is no last pair to compare.
    if (s.PointCount < 2) {
        RejectContour();
        return;
    }
    if (Close(P(s.PointCount), P(s.PointCount - 1))) --s.PointCount;

    // The topmost point of a simple polygon is convex, so its turn gives the direction of the whole Profile.
    int top = 1;
    for (int k = 2; k <= s.PointCount; ++k)
        if (P(k).y > P(top).y) top = k;
    if (TurnsRight(P(Prev(top)), P(top), P(Next(top))))
        std::reverse(s.ProfilePoints + 1, s.ProfilePoints + s.PointCount + 1);

    Point3 remaining[kProfileSlots];
    for (;;) {
        if (!Clean()) return;
        if (ConvexChain(1, s.PointCount)) break;
        int a = 0;
        int b = 0;
        if (!BestPiece(&a, &b)) {
            RejectContour();
            return;
        }
        std::copy(s.ProfilePoints, s.ProfilePoints + kProfileSlots, remaining);
        const int remainingCount = s.PointCount;
        TakeRun(remaining, remainingCount, a, b);
        if (!Clean()) return;
        if (!OpenShape(kind) || !BuildOpenedPiece(ownFaces, kind, height)) return;
        TakeRun(remaining, remainingCount, b, a);
        if (s.PointCount < 3) {
            RejectContour();
            return;
        }
        if (!Clean()) return;
    }
    if (!OpenShape(kind) || !Clean()) return;
    BuildOpenedPiece(ownFaces, kind, height);
}

namespace {
// An extrusion needs three points; the message says how many there are.
bool ProfileHasThreePoints()
{
    if (gScene.PointCount >= 3) return true;
    char message[64] = "Profil défini par ";
    size_t used = std::strlen(message);
    used = static_cast<size_t>(std::to_chars(message + used, message + sizeof(message), gScene.PointCount).ptr -
                               message);
    std::memcpy(message + used, " points ?", 9);
    ReportError(std::string_view(message, used + 9));
    return false;
}
}  // namespace

void EtiStatement(char axis, float lo, float hi, float flag)
{
    if (lo == hi) {
        ReportError("Paramètres invalides");
        return;
    }
    if (!ProfileHasThreePoints()) return;
    if (hi < lo) std::swap(lo, hi);
    Sweep(flag == 1, kKindExtrusion, static_cast<float>(Extended(hi) - lo));
    if (!gRun.scriptOk) return;
    PlaceForAxis(axis);
    ApplyToGroup(Placement::Translate, axis, lo);
}

void EtirStatement(float length, float flag)
{
    if (!ProfileHasThreePoints()) return;
    if (length <= 0) {
        ReportError("Paramétre strictement positif !");
        return;
    }
    Sweep(flag == 1, kKindExtrusion, length);
    if (gRun.scriptOk) RecordLastFacet();
}

void PyramidStatement(char axis, const float* args, int argCount)
{
    const auto arg = [&](int i) { return i <= argCount ? args[i] : 0.0f; };
    pyramidApex = {{arg(1), arg(2), arg(3)}, argCount};
    Sweep(arg(4) == 1, kKindPyramid, 0);
    if (gRun.scriptOk) PlaceForAxis(axis);
}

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

// Profiles: the statements that fill the Profile (points, arcs, oblongs, ellipses, regular polygons), NS,
// and the circle points that the standard solids start from. The swept solids and revolutions consume the
// Profile; the invalid-profile display lives in invalid_profile.cpp.
#include "model/profile.h"

#include <cmath>

#include "model/scene.h"
#include "script/error_report.h"
#include "script/runner.h"

namespace {
// n points of the ellipse with semi-axes a and b, point 1 on the positive first axis, counter-clockwise.
void RegularPoints(int n, float a, float b)
{
    Scene& s = gScene;
    const float step = static_cast<float>(2 * kPiExtended / n);
    for (int k = 1; k <= n; ++k) {
        const Extended angle = Extended(k - 1) * step;
        s.ProfilePoints[k] = MakePoint(a * std::cos(angle), b * std::sin(angle), 0);
    }
    s.PointCount = n;
}
}  // namespace

void CirclePoints(float radius)
{
    Scene& s = gScene;
    for (int k = 1; k <= s.SegmentCount; ++k)
        s.ProfilePoints[k] = MakePoint(Extended(radius) * s.CosTable[k], Extended(radius) * s.SinTable[k], 0);
    s.PointCount = s.SegmentCount;
}

void NsStatement(float count)
{
    const bool inRange = count >= kMinSegments && count <= kMaxSegments;
    SetSegmentCount(inRange ? static_cast<int>(RoundHalfEven(count)) : kMaxSegments);
}

void PtStatement(const float* args, int argCount)
{
    Scene& s = gScene;
    if (s.PointCount >= kMaxProfilePoints) {
        ReportError("Trop de points");
        return;
    }
    if (argCount < 2) {
        ReportError("L'instruction Pt(); nécessite au moins 2 arguments !");
        return;
    }
    ++s.PointCount;
    s.ProfilePoints[s.PointCount] = {args[1], args[2], argCount >= 3 ? args[3] : 0.0f};
}

void CercleStatement(float radius, float centreX, float centreY, float startDegrees, float endDegrees, float tri)
{
    Scene& s = gScene;
    if (startDegrees == 360) startDegrees = 0;
    if (endDegrees == 0) endDegrees = 360;
    // A single correction: extreme angles may leave the sweep outside (0, 360], and only its size is used.
    float sweep = static_cast<float>(Extended(endDegrees) - startDegrees);
    if (sweep <= 0)
        sweep = static_cast<float>(Extended(sweep) + 360);
    else if (sweep > 360)
        sweep = static_cast<float>(Extended(sweep) - 360);
    const bool clockwise = tri != 0;

    int m = std::fabs(sweep) < 180 ? s.SegmentCount / 3 : s.SegmentCount / 2;
    if (clockwise && m > 6) m = 6;
    if (radius <= 1)
        m = 6;
    else if (radius < 5 && m > 10)
        m = 10;
    const bool fullCircle = std::fabs(sweep) == 360;

    // Clockwise, the arc runs the other way round from start to end; a whole circle stays a whole turn.
    if (clockwise && !fullCircle) sweep = static_cast<float>(360 - Extended(sweep));
    const float magnitude = static_cast<float>(Extended(std::fabs(sweep)) * kPiExtended / 180 / m);
    const float step = clockwise ? -magnitude : magnitude;

    const int n = s.PointCount;
    if (n + m + 1 > kMaxProfilePoints) {
        ReportError("Trop de points");
        return;
    }
    const float start = ToRadians(startDegrees);
    for (int t = 0; t <= m; ++t) {
        const Extended angle = start + Extended(t) * step;
        s.ProfilePoints[n + 1 + t] =
            MakePoint(centreX + Extended(radius) * std::cos(angle), centreY + Extended(radius) * std::sin(angle), 0);
    }
    s.PointCount = n + (fullCircle ? m : m + 1);
}

void OblongStatement(float radius, float length)
{
    if (!(radius > 0 && length > 0)) {
        ReportError("Paramètres invalides");
        return;
    }
    const float half = static_cast<float>(Extended(length) / 2);
    CercleStatement(radius, 0, half, 0, 180, 0);
    if (!gRun.scriptOk) return;
    CercleStatement(radius, 0, -half, 180, 360, 0);
}

void EllipseStatement(float radius1, float radius2)
{
    if (!(radius1 > 0 && radius2 > 0)) {
        ReportError("Paramètres invalides");
        return;
    }
    RegularPoints(gScene.SegmentCount, radius1, radius2);
}

void PolyStatement(float radius, float count)
{
    if (!(count > 2 && count < 40)) {
        ReportError("Paramètres invalides");
        return;
    }
    RegularPoints(static_cast<int>(RoundHalfEven(count)), radius, radius);
}

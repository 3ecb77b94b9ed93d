// Standard solids: Cyl, Cone, Par, Sph, Arbre and Borgne, each built at the origin about +Z from a Profile of
// its own and handed to the prism or revolve builder; and the box builder the end-of-run cutting box reuses.
#include "model/solids.h"

#include <cmath>

#include "model/profile.h"
#include "model/revolution.h"
#include "model/scene.h"
#include "model/sweep.h"
#include "script/error_report.h"
#include "script/runner.h"

namespace {
// Replaces the Profile by a meridian chain of (r, h) pairs.
void SetChain(const Extended (*points)[2], int count)
{
    Scene& s = gScene;
    for (int k = 1; k <= count; ++k) s.ProfilePoints[k] = MakePoint(points[k - 1][0], points[k - 1][1], 0);
    s.PointCount = count;
}

// The radius left at the narrow end of a chamfer of the given length along the axis.
Extended ChamferRadius(float radius, float length, float degrees)
{
    const Extended angle = ToRadians(degrees);
    return Extended(radius) - Extended(length) * std::sin(angle) / std::cos(angle);
}
}  // namespace

void BuildBox(float depth, float width, float height, bool ownFaces)
{
    Scene& s = gScene;
    s.ProfilePoints[1] = {depth, 0, 0};
    s.ProfilePoints[2] = {depth, width, 0};
    s.ProfilePoints[3] = {0, width, 0};
    s.ProfilePoints[4] = {0, 0, 0};
    s.PointCount = 4;
    Prism(ownFaces, height);
}

void CylStatement(float radius, float height)
{
    if (!(radius > 0 && height > 0)) {
        ReportError("Rayon et Hauteur >0");
        return;
    }
    if (!OpenShape(kKindCylinder)) return;
    CirclePoints(radius);
    Prism(false, height);
}

void ConeStatement(float bottomRadius, float topRadius, float height, int argCount)
{
    if (argCount != 3 || !(height > 0) || !(bottomRadius > 0 || topRadius > 0)) {
        ReportError("Paramètres invalides");
        return;
    }
    if (!OpenShape(kKindCone)) return;
    const Extended chain[2][2] = {{bottomRadius, 0}, {topRadius, height}};
    SetChain(chain, 2);
    Revolve(false);
}

void ParStatement(float depth, float width, float height)
{
    if (!OpenShape(kKindBox)) return;
    if (!(depth > 0 && width > 0 && height > 0)) {
        ReportError("Dimensions strictement positives");
        return;
    }
    BuildBox(depth, width, height, true);
}

void SphStatement(float radius1, float radius2)
{
    Scene& s = gScene;
    if (!OpenShape(kKindEllipsoid)) return;
    // A half ellipse from the south pole to the north pole; the poles become small discs in Revolve.
    const float step = static_cast<float>(kPiExtended / s.SegmentCount);
    for (int i = 1; i <= s.SegmentCount + 1; ++i) {
        const Extended angle = Extended(i - 1) * step - kPiExtended / 2;
        s.ProfilePoints[i] = MakePoint(radius1 * std::cos(angle), radius2 * std::sin(angle), 0);
    }
    s.PointCount = s.SegmentCount + 1;
    Revolve(true);
}

void ArbreStatement(float radius, float height, float chamfer1, float angle1, float chamfer2, float angle2)
{
    Scene& s = gScene;
    if (!OpenShape(kKindShaft)) return;
    if (!(radius > 0 && height > 0 && chamfer1 < radius && chamfer2 < radius && angle1 < 90 && angle2 < 90) ||
        (chamfer1 == 0 && chamfer2 == 0)) {
        ReportError("Paramètres invalides");
        return;
    }
    Extended chain[4][2];
    int count = 0;
    if (chamfer1 != 0) {
        const Extended r1 = ChamferRadius(radius, chamfer1, angle1);
        if (!(r1 > 0)) {
            ReportError("Paramètres invalides");
            return;
        }
        chain[count][0] = r1;
        chain[count++][1] = 0;
        chain[count][0] = radius;
        chain[count++][1] = chamfer1;
    } else {
        chain[count][0] = radius;
        chain[count++][1] = 0;
    }
    if (chamfer2 != 0) {
        const Extended r2 = ChamferRadius(radius, chamfer2, angle2);
        if (!(r2 > 0)) {
            ReportError("Paramètres invalides");
            return;
        }
        chain[count][0] = radius;
        chain[count++][1] = Extended(height) - chamfer2;
        chain[count][0] = r2;
        chain[count++][1] = height;
    } else {
        chain[count][0] = radius;
        chain[count++][1] = height;
    }
    SetChain(chain, count);
    Revolve(false);
    if (gRun.scriptOk) s.ShapeOps[s.ShapeCount] = kOpFusion;
}

void BorgneStatement(float radius, float height)
{
    Scene& s = gScene;
    if (!(radius > 0 && height > 0)) {
        ReportError("Rayon et Hauteur >0");
        return;
    }
    if (!OpenShape(kKindBlindHole)) return;
    // The drill tip: a cone whose height is half the radius.
    const Extended chain[3][2] = {
        {radius, 0}, {radius, height}, {0, Extended(height) + Extended(radius) * std::sin(ToRadians(30))}};
    SetChain(chain, 3);
    Revolve(false);
    if (gRun.scriptOk) s.ShapeOps[s.ShapeCount] = kOpCoupe;
}

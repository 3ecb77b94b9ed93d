// Profiles: points, arcs, oblongs, ellipses, polygons, NS and the circle points.
#include "model/profile.h"

#include "model/scene.h"

void CirclePoints(float radius)
{
    Scene& s = gScene;
    for (int k = 1; k <= s.SegmentCount; ++k)
        s.ProfilePoints[k] = MakePoint(Extended(radius) * s.CosTable[k], Extended(radius) * s.SinTable[k], 0);
    s.PointCount = s.SegmentCount;
}

void NsStatement(float count)
{
    SetSegmentCount(count >= 8 && count <= 96 ? static_cast<int>(RoundHalfEven(count)) : 96);
}

void PtStatement(const float*, int) {}
void CercleStatement(float, float, float, float, float, float) {}
void OblongStatement(float, float) {}
void EllipseStatement(float, float) {}
void PolyStatement(float, float) {}

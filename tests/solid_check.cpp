// Checks that a shape of the model is a closed convex solid whose facets turn counter-clockwise seen from
// outside, the form every builder promises and the depth buffer relies on.
#include "tests/solid_check.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

#include "model/scene.h"

namespace {

struct Vec {
    double x, y, z;
};
Vec ToVec(const Point3& p) { return {p.x, p.y, p.z}; }
Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec CrossOf(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double DotOf(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Vec& a) { return std::sqrt(DotOf(a, a)); }
Vec Vertex(int facet, int k) { return ToVec(FacetVertices(facet)[k]); }
int VertexCountOf(int facet) { return gScene.FacetTable[facet].VertexCount; }

// Newell's normal: the right-hand normal of the polygon, its length twice the area.
Vec FacetNormal(int facet)
{
    Vec n{0, 0, 0};
    const int count = VertexCountOf(facet);
    for (int k = 0; k < count; ++k) {
        const Vec a = Vertex(facet, k), b = Vertex(facet, (k + 1) % count);
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

Vec Centre(int firstFacet, int lastFacet)
{
    Vec sum{0, 0, 0};
    int count = 0;
    for (int f = firstFacet; f <= lastFacet; ++f)
        for (int k = 0; k < VertexCountOf(f); ++k) {
            const Vec v = Vertex(f, k);
            sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
            ++count;
        }
    return {sum.x / count, sum.y / count, sum.z / count};
}

// The first fault of shape m as a closed convex solid with outward, counter-clockwise facets; "" if none.
}  // namespace

std::string ConvexSolidFault(int m, Closure closure)
{
    const int first = gScene.ShapeFirstFacet[m], last = gScene.ShapeLastFacet[m];
    std::ostringstream fault;
    if (last - first + 1 < 4) return "fewer than four facets";
    const Vec centre = Centre(first, last);
    double extent = 1;
    for (int f = first; f <= last; ++f)
        for (int k = 0; k < VertexCountOf(f); ++k) extent = std::max(extent, Length(Vertex(f, k) - centre));
    const double tolerance = 1e-5 * extent;
    std::multiset<std::vector<float>> edges;
    for (int f = first; f <= last; ++f) {
        const int count = VertexCountOf(f);
        if (count < 3) return "facet " + std::to_string(f) + " has fewer than 3 vertices";
        const Vec normal = FacetNormal(f);
        const double area = Length(normal);
        if (area == 0) return "facet " + std::to_string(f) + " is flat";
        const Vec unit{normal.x / area, normal.y / area, normal.z / area};
        if (DotOf(unit, Centre(f, f) - centre) <= 0) return "facet " + std::to_string(f) + " faces inwards";
        for (int g = first; g <= last; ++g)
            for (int k = 0; k < VertexCountOf(g); ++k)
                if (DotOf(unit, Vertex(g, k) - Vertex(f, 0)) > tolerance) {
                    fault << "a vertex of facet " << g << " lies outside the plane of facet " << f;
                    return fault.str();
                }
        for (int k = 0; k < count; ++k) {
            const Vec a = Vertex(f, k), b = Vertex(f, (k + 1) % count), c = Vertex(f, (k + 2) % count);
            if (DotOf(CrossOf(b - a, c - b), unit) < -tolerance * extent)
                return "facet " + std::to_string(f) + " turns clockwise";
            const Point3 p = FacetVertices(f)[k], q = FacetVertices(f)[(k + 1) % count];
            edges.insert({p.x, p.y, p.z, q.x, q.y, q.z});
        }
    }
    if (closure == Closure::NotChecked) return "";
    // Closed and consistently turned: every edge is met once in the other direction.
    for (const std::vector<float>& e : edges)
        if (edges.count({e[3], e[4], e[5], e[0], e[1], e[2]}) != edges.count(e)) return "the solid is not closed";
    return "";
}


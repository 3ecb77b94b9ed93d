// Building a shape's triangle mesh from its planar facets, and gluing the convex parts of one statement.
#include "export/shape_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

#include "export/mesh_check.h"
#include "export/mesh_repair.h"

namespace {
using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec CrossProduct(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double DotProduct(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Union-find root with path halving: each step points i at its grandparent before moving there, so
// later lookups on the same chain are shorter.
int Find(std::vector<int>* parent, int i)
{
    while ((*parent)[static_cast<size_t>(i)] != i)
        i = (*parent)[static_cast<size_t>(i)] = (*parent)[static_cast<size_t>((*parent)[static_cast<size_t>(i)])];
    return i;
}

// The polygon's corners without repeats next to each other (the last against the first too).
void DropRepeats(std::vector<int>* polygon)
{
    std::vector<int>& p = *polygon;
    // std::unique drops only neighbouring repeats, so {3,3,5,3} becomes {3,5,3}, and the loop
    // below then pops the closing 3 to give {3,5}; the callers skip any polygon left with fewer
    // than three corners.
    p.erase(std::unique(p.begin(), p.end()), p.end());
    while (p.size() > 1 && p.front() == p.back()) p.pop_back();
}

// Welds the points at the ends of edges that have no opposite edge, within tolerance of each other: the last
// ring of a revolution stops a float rounding short of the first.
void WeldOpenEdges(TriangleMesh* points, std::vector<std::vector<int>>* polygons)
{
    // Counts directed edges keyed with the first point in the high 32 bits and the second in the
    // low 32 bits; only whether a key exists is used later.
    std::unordered_map<uint64_t, int> edges;
    auto key = [](int a, int b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    };
    for (const auto& polygon : *polygons)
        for (size_t k = 0; k < polygon.size(); ++k) ++edges[key(polygon[k], polygon[(k + 1) % polygon.size()])];
    std::vector<int> open;
    for (const auto& [edge, count] : edges)
        if (edges.find((edge << 32) | (edge >> 32)) == edges.end()) {
            open.push_back(static_cast<int>(edge >> 32));
            open.push_back(static_cast<int>(edge & 0xFFFFFFFFu));
        }
    if (open.empty()) return;
    double largest = 0;
    for (const Vec& p : points->points)
        for (const double c : p) largest = std::max(largest, std::fabs(c));
    // The tolerance scales with the largest absolute coordinate of any point: a largest coordinate
    // of 100 gives 2e-4.
    const double tolerance = 2e-6 * largest;
    std::sort(open.begin(), open.end());
    open.erase(std::unique(open.begin(), open.end()), open.end());
    // Sorting by x lets the inner loop stop at the first candidate more than the tolerance to the
    // right, as a sweep.
    std::sort(open.begin(), open.end(), [points](int a, int b) {
        return points->points[static_cast<size_t>(a)][0] < points->points[static_cast<size_t>(b)][0];
    });
    std::vector<int> parent(points->points.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (size_t i = 0; i < open.size(); ++i) {
        const Vec& a = points->points[static_cast<size_t>(open[i])];
        for (size_t j = i + 1; j < open.size(); ++j) {
            const Vec& b = points->points[static_cast<size_t>(open[j])];
            if (b[0] - a[0] > tolerance) break;
            // Joins the two roots, so welding is transitive: a chain of points each within
            // tolerance of the next becomes one point even when its ends are further apart.
            if (std::fabs(b[1] - a[1]) <= tolerance && std::fabs(b[2] - a[2]) <= tolerance)
                parent[static_cast<size_t>(Find(&parent, open[j]))] = Find(&parent, open[i]);
        }
    }
    // Every corner, not just the open ones, is replaced by its root; points that are no longer
    // roots stay in the list without a polygon.
    for (auto& polygon : *polygons) {
        for (int& corner : polygon) corner = Find(&parent, corner);
        DropRepeats(&polygon);
    }
}

// Cuts a planar polygon into triangles: a fan from its lexicographically smallest corner, so that two
// shapes sharing a slightly warped quadrilateral cut it along the same diagonal; a polygon that the fan
// would fold is cut ear by ear.
void Triangulate(const TriangleMesh& mesh, const std::vector<int>& polygon, std::vector<std::array<int, 3>>* out)
{
    const size_t n = polygon.size();
    auto at = [&](size_t k) -> const Vec& { return mesh.points[static_cast<size_t>(polygon[k % n])]; };
    // Newell's sum over the edges follows the polygon's winding and still gives a usable normal
    // when the polygon is slightly warped.
    Vec normal{0, 0, 0};  // Newell's normal
    for (size_t k = 0; k < n; ++k) {
        const Vec& a = at(k);
        const Vec& b = at(k + 1);
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    size_t first = 0;
    // std::array's operator< compares x, then y, then z, so the fan corner does not depend on
    // where the polygon's list starts.
    for (size_t k = 1; k < n; ++k)
        if (at(k) < at(first)) first = k;
    // A fan triangle facing against the polygon's normal means the fan would fold at a concave
    // corner; triangles of zero area do not count as folds.
    bool folds = false;
    for (size_t k = 1; k + 1 < n; ++k)
        if (DotProduct(CrossProduct(Sub(at(first + k), at(first)), Sub(at(first + k + 1), at(first))), normal) < 0)
            folds = true;
    if (!folds) {
        for (size_t k = 1; k + 1 < n; ++k)
            out->push_back({polygon[first], polygon[(first + k) % n], polygon[(first + k + 1) % n]});
        return;
    }
    // Ear clipping: a corner is an ear when it turns the same way as the normal and no other
    // corner lies inside or on the triangle it cuts off.
    std::vector<int> rest = polygon;
    while (rest.size() > 3) {
        const size_t m = rest.size();
        auto point = [&](size_t k) -> const Vec& { return mesh.points[static_cast<size_t>(rest[k % m])]; };
        size_t ear = 0;
        bool found = false;
        for (size_t k = 0; k < m && !found; ++k) {
            const Vec &a = point(k + m - 1), &b = point(k), &c = point(k + 1);
            if (DotProduct(CrossProduct(Sub(b, a), Sub(c, a)), normal) <= 0) continue;
            found = true;
            for (size_t j = 0; j < m && found; ++j) {
                // Skips the candidate corner itself and its two neighbours, which are the
                // triangle's own corners.
                if (j == k || (j + 1) % m == k || j == (k + 1) % m) continue;
                const Vec& p = point(j);
                // A corner on an edge of the triangle also blocks the ear, because all three tests
                // use >= 0.
                if (DotProduct(CrossProduct(Sub(b, a), Sub(p, a)), normal) >= 0 &&
                    DotProduct(CrossProduct(Sub(c, b), Sub(p, b)), normal) >= 0 &&
                    DotProduct(CrossProduct(Sub(a, c), Sub(p, c)), normal) >= 0)
                    found = false;
            }
            if (found) ear = k;
        }
        // Each cut removes one corner, so a polygon of n corners always gives n - 2 triangles.
        out->push_back({rest[(ear + m - 1) % m], rest[ear], rest[(ear + 1) % m]});
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    out->push_back({rest[0], rest[1], rest[2]});
}
}  // namespace

bool BuildShapeMesh(const ExportModel& model, const ExportShape& shape, TriangleMesh* mesh, std::string* fault)
{
    mesh->points.clear();
    mesh->triangles.clear();
    std::vector<std::vector<int>> polygons;
    for (int f = shape.firstFacet; f < shape.firstFacet + shape.facetCount; ++f) {
        std::vector<int> polygon;
        // facetStart holds one more entry than there are facets: facet f owns corners
        // facetStart[f] up to, but not including, facetStart[f + 1].
        for (int c = model.facetStart[static_cast<size_t>(f)]; c < model.facetStart[static_cast<size_t>(f) + 1]; ++c) {
            const Point3& p = model.corners[static_cast<size_t>(c)];
            polygon.push_back(static_cast<int>(mesh->points.size()));
            mesh->points.push_back({p.x, p.y, p.z});
        }
        polygons.push_back(std::move(polygon));
    }
    // A non-finite coordinate stops the build before any merging, with the fault message set.
    for (const Vec& p : mesh->points)
        for (const double c : p)
            if (!std::isfinite(c)) {
                *fault = "coordonnée infinie";
                return false;
            }
    // Corners at one position become one point; the polygons then refer to the merged points.
    const std::vector<int> target = MergeEqualPoints(mesh);
    for (auto& polygon : polygons) {
        for (int& corner : polygon) corner = target[static_cast<size_t>(corner)];
        DropRepeats(&polygon);
    }
    // Welding runs after the exact merge, so it compares only corners that rounding kept apart.
    WeldOpenEdges(mesh, &polygons);
    for (const auto& polygon : polygons)
        if (polygon.size() >= 3) Triangulate(*mesh, polygon, &mesh->triangles);
    // Called with no pairs to merge; this removes the slivers that welding and the fans left
    // behind.
    RemoveDegenerateTriangles(mesh);
    *fault = MeshFault(*mesh);
    // Success means MeshFault found nothing to report in the finished mesh.
    return fault->empty();
}

bool GlueParts(const std::vector<TriangleMesh>& parts, TriangleMesh* glued)
{
    glued->points.clear();
    glued->triangles.clear();
    long double volume = 0;
    for (const TriangleMesh& part : parts) {
        // Each part's indices are shifted by the number of points already glued, so the parts
        // start out sharing no points.
        const int offset = static_cast<int>(glued->points.size());
        glued->points.insert(glued->points.end(), part.points.begin(), part.points.end());
        for (const auto& t : part.triangles) glued->triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
        volume += MeshVolume(part);
    }
    // Once the points where the parts touch are merged, faces the parts share become pairs of
    // opposite triangles, which the repair then removes.
    MergeEqualPoints(glued);
    RemoveDegenerateTriangles(glued);
    // The glued mesh must have no fault and a volume within a relative 1e-9 of the parts' sum: for
    // parts totalling 8, a difference of at most 8e-9.
    return MeshFault(*glued).empty() && std::fabs(MeshVolume(*glued) - volume) <= 1e-9 * std::fabs(volume);
}

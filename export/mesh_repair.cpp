// Mesh repair after rounding, on exact predicates over the rounded coordinates; each change updates only
// the triangles around the points it moves.
#include "export/mesh_repair.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace {
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Triangle = std::array<int, 3>;

Kernel::Point_3 ToPoint(const std::array<double, 3>& p) { return {p[0], p[1], p[2]}; }

uint64_t EdgeKey(int from, int to)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

bool Collinear(const TriangleMesh& mesh, const Triangle& t)
{
    return CGAL::collinear(ToPoint(mesh.points[static_cast<size_t>(t[0])]),
                           ToPoint(mesh.points[static_cast<size_t>(t[1])]),
                           ToPoint(mesh.points[static_cast<size_t>(t[2])]));
}

bool HasRepeatedPoint(const Triangle& t) { return t[0] == t[1] || t[1] == t[2] || t[2] == t[0]; }

// The corner (0, 1 or 2) that lies between the two others on their common line.
int MiddleCorner(const TriangleMesh& mesh, const Triangle& t)
{
    for (int k = 0; k < 3; ++k) {
        const auto& p = mesh.points[static_cast<size_t>(t[k])];
        const auto& a = mesh.points[static_cast<size_t>(t[(k + 1) % 3])];
        const auto& b = mesh.points[static_cast<size_t>(t[(k + 2) % 3])];
        bool between = true;
        for (int c = 0; c < 3; ++c)
            if (p[c] < std::min(a[c], b[c]) || p[c] > std::max(a[c], b[c])) between = false;
        if (between) return k;
    }
    return -1;
}

// Drops triangles with a repeated point and pairs of triangles that are each other's reverse; true when
// something was dropped.
bool DropCollapsed(TriangleMesh* mesh)
{
    std::vector<Triangle>& triangles = mesh->triangles;
    const size_t before = triangles.size();
    std::erase_if(triangles, HasRepeatedPoint);
    std::unordered_map<uint64_t, size_t> edgeOwner;
    edgeOwner.reserve(triangles.size() * 3);
    for (size_t i = 0; i < triangles.size(); ++i)
        for (int k = 0; k < 3; ++k) edgeOwner.emplace(EdgeKey(triangles[i][k], triangles[i][(k + 1) % 3]), i);
    std::vector<bool> dropped(triangles.size(), false);
    bool any = false;
    for (size_t i = 0; i < triangles.size(); ++i) {
        const Triangle& t = triangles[i];
        // The reverse of t holds t's edge t0 -> t1 the other way round, with the same third point.
        const auto found = edgeOwner.find(EdgeKey(t[1], t[0]));
        if (found == edgeOwner.end() || dropped[i] || dropped[found->second]) continue;
        const Triangle& r = triangles[found->second];
        for (int k = 0; k < 3; ++k)
            if (r[k] == t[1] && r[(k + 1) % 3] == t[0] && r[(k + 2) % 3] == t[2])
                dropped[i] = dropped[found->second] = any = true;
    }
    if (any) {
        size_t kept = 0;
        for (size_t i = 0; i < triangles.size(); ++i)
            if (!dropped[i]) triangles[kept++] = triangles[i];
        triangles.resize(kept);
    }
    return triangles.size() != before;
}

double Distance2(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

constexpr size_t kNone = static_cast<size_t>(-1);

// The mesh under repair: each point's triangles, kept up to date as triangles change (a list may still name
// a triangle that has since lost the point), and the triangles to look at again.
struct Repair {
    TriangleMesh* mesh;
    std::vector<std::vector<size_t>> around;
    std::vector<bool> dropped;
    std::vector<size_t> pending;
};

bool Holds(const Triangle& t, int p) { return t[0] == p || t[1] == p || t[2] == p; }

bool Live(const Repair& r, size_t i, int p) { return !r.dropped[i] && Holds(r.mesh->triangles[i], p); }

// The triangle that runs from -> to, or kNone.
size_t EdgeOwner(const Repair& r, int from, int to)
{
    for (const size_t i : r.around[static_cast<size_t>(from)]) {
        if (!Live(r, i, from)) continue;
        const Triangle& t = r.mesh->triangles[i];
        for (int k = 0; k < 3; ++k)
            if (t[k] == from && t[(k + 1) % 3] == to) return i;
    }
    return kNone;
}

bool Joined(const Repair& r, int a, int b)
{
    for (const size_t i : r.around[static_cast<size_t>(a)])
        if (Live(r, i, a) && Holds(r.mesh->triangles[i], b)) return true;
    return false;
}

// Drops the pairs of triangles at p that are each other's reverse.
void DropReversePairs(Repair* r, int p)
{
    const std::vector<size_t>& list = r->around[static_cast<size_t>(p)];
    for (size_t x = 0; x < list.size(); ++x)
        for (size_t y = x + 1; y < list.size(); ++y) {
            const size_t i = list[x], j = list[y];
            if (i == j || !Live(*r, i, p) || !Live(*r, j, p)) continue;
            const Triangle& t = r->mesh->triangles[i];
            const Triangle& u = r->mesh->triangles[j];
            for (int k = 0; k < 3; ++k)
                if (u[k] == t[1] && u[(k + 1) % 3] == t[0] && u[(k + 2) % 3] == t[2])
                    r->dropped[i] = r->dropped[j] = true;
        }
}

// Point from becomes point into: the triangles that hold both go, the others take into. Refused when the two
// have a neighbour in common other than across their own edge, which would leave an edge of four triangles.
bool Collapse(Repair* r, int from, int into)
{
    std::vector<int> across;
    for (const size_t i : r->around[static_cast<size_t>(from)])
        if (Live(*r, i, from) && Holds(r->mesh->triangles[i], into))
            for (const int c : r->mesh->triangles[i])
                if (c != from && c != into) across.push_back(c);
    for (const size_t i : r->around[static_cast<size_t>(from)]) {
        if (!Live(*r, i, from)) continue;
        for (const int c : r->mesh->triangles[i])
            if (c != from && c != into && std::find(across.begin(), across.end(), c) == across.end() &&
                Joined(*r, into, c))
                return false;
    }
    std::vector<size_t> moved = std::move(r->around[static_cast<size_t>(from)]);
    r->around[static_cast<size_t>(from)].clear();
    for (const size_t i : moved) {
        if (!Live(*r, i, from)) continue;
        Triangle& t = r->mesh->triangles[i];
        if (Holds(t, into)) {
            r->dropped[i] = true;
            continue;
        }
        for (int& c : t)
            if (c == from) c = into;
        r->around[static_cast<size_t>(into)].push_back(i);
        r->pending.push_back(i);
    }
    DropReversePairs(r, into);
    return true;
}

// Point m merged into the nearer end of a -> b, or into the other when that is refused.
void CollapseIntoEnd(Repair* r, int m, int a, int b)
{
    const auto& p = r->mesh->points;
    const bool nearA = Distance2(p[static_cast<size_t>(m)], p[static_cast<size_t>(a)]) <=
                       Distance2(p[static_cast<size_t>(m)], p[static_cast<size_t>(b)]);
    if (!Collapse(r, m, nearA ? a : b)) Collapse(r, m, nearA ? b : a);
}

// A triangle whose points lie on one line, with its neighbour across the long side, becomes two triangles
// through the middle point. When the neighbour is flat too (four points on one line, which a flip would only
// turn round), or the flip would make an edge that is already there, the middle point is merged into an end.
void FixFlatTriangle(Repair* r, size_t i)
{
    const Triangle t = r->mesh->triangles[i];
    const int middle = MiddleCorner(*r->mesh, t);
    if (middle < 0) return;
    const int m = t[middle], a = t[(middle + 1) % 3], b = t[(middle + 2) % 3];
    // t runs a -> b -> m: its long side is a -> b, the neighbour holds b -> a.
    const size_t j = EdgeOwner(*r, b, a);
    if (j == kNone) return;
    const Triangle n = r->mesh->triangles[j];
    int d = -1;
    for (const int c : n)
        if (c != a && c != b) d = c;
    if (d == m) {
        r->dropped[i] = r->dropped[j] = true;
        return;
    }
    if (Collinear(*r->mesh, n) || Joined(*r, m, d)) return CollapseIntoEnd(r, m, a, b);
    r->mesh->triangles[i] = {b, m, d};
    r->mesh->triangles[j] = {m, a, d};
    r->around[static_cast<size_t>(d)].push_back(i);
    r->around[static_cast<size_t>(m)].push_back(j);
}
}  // namespace

std::vector<int> MergeEqualPoints(TriangleMesh* mesh)
{
    std::vector<int> order(mesh->points.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [mesh](int a, int b) {
        return mesh->points[static_cast<size_t>(a)] < mesh->points[static_cast<size_t>(b)];
    });
    std::vector<int> target(mesh->points.size());
    std::vector<std::array<double, 3>> merged;
    merged.reserve(mesh->points.size());
    for (const int index : order) {
        const auto& p = mesh->points[static_cast<size_t>(index)];
        if (merged.empty() || merged.back() != p) merged.push_back(p);
        target[static_cast<size_t>(index)] = static_cast<int>(merged.size()) - 1;
    }
    mesh->points = std::move(merged);
    for (Triangle& t : mesh->triangles)
        for (int& corner : t) corner = target[static_cast<size_t>(corner)];
    return target;
}

void RemoveDegenerateTriangles(TriangleMesh* mesh)
{
    DropCollapsed(mesh);
    Repair r{mesh,
             std::vector<std::vector<size_t>>(mesh->points.size()),
             std::vector<bool>(mesh->triangles.size(), false),
             {}};
    for (size_t i = 0; i < mesh->triangles.size(); ++i)
        for (const int c : mesh->triangles[i]) r.around[static_cast<size_t>(c)].push_back(i);
    // Each change touches only the triangles around one or two points; those it leaves flat or with a
    // repeated point come back through pending. Every flip removes a flat triangle and every merge a point,
    // so the loop ends.
    for (size_t i = mesh->triangles.size(); i-- > 0;) r.pending.push_back(i);
    while (!r.pending.empty()) {
        const size_t i = r.pending.back();
        r.pending.pop_back();
        if (r.dropped[i]) continue;
        if (HasRepeatedPoint(mesh->triangles[i]))
            r.dropped[i] = true;
        else if (Collinear(*mesh, mesh->triangles[i]))
            FixFlatTriangle(&r, i);
    }
    size_t kept = 0;
    for (size_t i = 0; i < mesh->triangles.size(); ++i)
        if (!r.dropped[i]) mesh->triangles[kept++] = mesh->triangles[i];
    mesh->triangles.resize(kept);
}

std::string MeshFault(const TriangleMesh& mesh)
{
    if (mesh.triangles.empty()) return "maillage vide";
    std::unordered_map<uint64_t, int> edges;
    edges.reserve(mesh.triangles.size() * 3);
    for (const Triangle& t : mesh.triangles) {
        if (HasRepeatedPoint(t) || Collinear(mesh, t)) return "triangle dégénéré";
        for (int k = 0; k < 3; ++k)
            if (++edges[EdgeKey(t[k], t[(k + 1) % 3])] > 1) return "arête non manifold";
    }
    for (const auto& [key, count] : edges)
        if (edges.find((key << 32) | (key >> 32)) == edges.end()) return "maillage ouvert";
    if (!(MeshVolume(mesh) > 0)) return "maillage orienté vers l'intérieur";
    return {};
}

void RoundToFloat(TriangleMesh* mesh)
{
    for (auto& p : mesh->points)
        for (double& c : p) {
            // Stored through memory: GCC 12 at -O2 was seen to fold such a double -> float -> double round
            // trip away inside a loop.
            const volatile float rounded = static_cast<float>(c);
            c = rounded;
        }
    MergeEqualPoints(mesh);
    RemoveDegenerateTriangles(mesh);
    // The points that merging left without a triangle would be written as stray vertices.
    std::vector<int> index(mesh->points.size(), -1);
    std::vector<std::array<double, 3>> used;
    for (Triangle& t : mesh->triangles)
        for (int& corner : t) {
            int& i = index[static_cast<size_t>(corner)];
            if (i < 0) {
                i = static_cast<int>(used.size());
                used.push_back(mesh->points[static_cast<size_t>(corner)]);
            }
            corner = i;
        }
    mesh->points = std::move(used);
}

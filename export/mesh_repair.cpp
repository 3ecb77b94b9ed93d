// Mesh repair after rounding, on exact predicates over the rounded coordinates.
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

// One pass over the triangles whose points lie on one line; true when one was changed. Such a triangle and
// its neighbour across the long side become two triangles through the middle point; when the neighbour is
// flat too (four points on one line, which a flip would only turn round), the middle point is merged into
// the nearer end of the long side, and the triangles it leaves with a repeated point go at the next pass.
bool FixFlatTriangles(TriangleMesh* mesh)
{
    std::vector<Triangle>& triangles = mesh->triangles;
    std::vector<size_t> flat;
    for (size_t i = 0; i < triangles.size(); ++i)
        if (Collinear(*mesh, triangles[i])) flat.push_back(i);
    if (flat.empty()) return false;
    std::unordered_map<uint64_t, size_t> edgeOwner;
    edgeOwner.reserve(triangles.size() * 3);
    for (size_t i = 0; i < triangles.size(); ++i)
        for (int k = 0; k < 3; ++k) edgeOwner.emplace(EdgeKey(triangles[i][k], triangles[i][(k + 1) % 3]), i);
    std::vector<bool> touched(triangles.size(), false);
    std::vector<int> mergedInto(mesh->points.size(), -1);
    bool changed = false;
    for (const size_t i : flat) {
        if (touched[i]) continue;
        const Triangle t = triangles[i];
        const int middle = MiddleCorner(*mesh, t);
        if (middle < 0) continue;
        const int m = t[middle], a = t[(middle + 1) % 3], b = t[(middle + 2) % 3];
        // t runs a -> b -> m: its long side is a -> b, the neighbour holds b -> a.
        const auto found = edgeOwner.find(EdgeKey(b, a));
        if (found == edgeOwner.end() || touched[found->second]) continue;
        const Triangle n = triangles[found->second];
        int d = -1;
        for (int k = 0; k < 3; ++k)
            if (n[k] != a && n[k] != b) d = n[k];
        if (d < 0 || d == m) continue;
        touched[i] = touched[found->second] = true;
        changed = true;
        if (Collinear(*mesh, n)) {
            const auto& p = mesh->points;
            const size_t um = static_cast<size_t>(m);
            mergedInto[um] =
                Distance2(p[um], p[static_cast<size_t>(a)]) <= Distance2(p[um], p[static_cast<size_t>(b)]) ? a : b;
            continue;
        }
        triangles[i] = {b, m, d};
        triangles[found->second] = {m, a, d};
    }
    for (Triangle& t : triangles)
        for (int& corner : t) {
            const int target = mergedInto[static_cast<size_t>(corner)];
            if (target >= 0 && mergedInto[static_cast<size_t>(target)] < 0) corner = target;
        }
    return changed;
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
    // Each change makes triangles that the next pass checks again; a few passes settle it, and a mesh that
    // still has flat triangles after them is left for MeshFault to report.
    for (int pass = 0; pass < 16; ++pass) {
        const bool dropped = DropCollapsed(mesh);
        if (!FixFlatTriangles(mesh) && !dropped) return;
    }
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
}

// Mesh repair after rounding, on exact predicates over the rounded coordinates; each change updates only
// the triangles around the points it moves.
#include "export/mesh_repair.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

#include "export/mesh_check.h"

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
// Each pass of the search for crossings merges the slivers it finds; a few are enough for those a rounding
// leaves.
constexpr int kCrossingPasses = 4;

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
    r->pending.push_back(i);
    r->pending.push_back(j);
}

// Two neighbours that lie in one plane on the same side of their common edge overlap: rounding moved a point
// of a sliver across that edge. The shortest edge of the two is merged away (the surface then no longer
// folds back there).
void FixFold(Repair* r, size_t i)
{
    const Triangle t = r->mesh->triangles[i];
    const auto& p = r->mesh->points;
    for (int k = 0; k < 3; ++k) {
        const int u = t[k], v = t[(k + 1) % 3], a = t[(k + 2) % 3];
        const size_t j = EdgeOwner(*r, v, u);
        if (j == kNone) continue;
        int b = -1;
        for (const int c : r->mesh->triangles[j])
            if (c != u && c != v) b = c;
        if (b < 0 || b == a) continue;
        const Kernel::Point_3 pu = ToPoint(p[static_cast<size_t>(u)]), pv = ToPoint(p[static_cast<size_t>(v)]);
        const Kernel::Point_3 pa = ToPoint(p[static_cast<size_t>(a)]), pb = ToPoint(p[static_cast<size_t>(b)]);
        if (CGAL::orientation(pu, pv, pa, pb) != CGAL::COPLANAR ||
            CGAL::coplanar_orientation(pu, pv, pa, pb) != CGAL::POSITIVE)
            continue;
        const std::array<std::array<int, 2>, 5> edges = {{{u, v}, {v, a}, {a, u}, {v, b}, {b, u}}};
        const auto length = [&p](const std::array<int, 2>& e) {
            return Distance2(p[static_cast<size_t>(e[0])], p[static_cast<size_t>(e[1])]);
        };
        const auto shortest = *std::min_element(edges.begin(), edges.end(),
                                                [&](const auto& x, const auto& y) { return length(x) < length(y); });
        if (!Collapse(r, shortest[0], shortest[1])) Collapse(r, shortest[1], shortest[0]);
        return;
    }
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

void RemoveDegenerateTriangles(TriangleMesh* mesh, const std::vector<std::array<int, 2>>& merges)
{
    DropCollapsed(mesh);
    Repair r{mesh,
             std::vector<std::vector<size_t>>(mesh->points.size()),
             std::vector<bool>(mesh->triangles.size(), false),
             {}};
    for (size_t i = 0; i < mesh->triangles.size(); ++i)
        for (const int c : mesh->triangles[i]) r.around[static_cast<size_t>(c)].push_back(i);
    for (const auto& [a, b] : merges)
        if (!Collapse(&r, a, b)) Collapse(&r, b, a);
    // Each change touches only the triangles around one or two points; those it leaves flat, folded or with a
    // repeated point come back through pending. Every flip removes a flat triangle and leaves two that are
    // not, and every merge removes a point, so the loop ends.
    for (size_t i = mesh->triangles.size(); i-- > 0;) r.pending.push_back(i);
    while (!r.pending.empty()) {
        const size_t i = r.pending.back();
        r.pending.pop_back();
        if (r.dropped[i]) continue;
        if (HasRepeatedPoint(mesh->triangles[i]))
            r.dropped[i] = true;
        else if (Collinear(*mesh, mesh->triangles[i]))
            FixFlatTriangle(&r, i);
        else
            FixFold(&r, i);
    }
    size_t kept = 0;
    for (size_t i = 0; i < mesh->triangles.size(); ++i)
        if (!r.dropped[i]) mesh->triangles[kept++] = mesh->triangles[i];
    mesh->triangles.resize(kept);
}

namespace {
// The float a reader gets where lib3mf 1.8.1 writes f: f times a million, rounded to a float, its whole part
// (towards zero) written as millionths, read back as the float nearest to that decimal text.
float WrittenBy3mf(float f)
{
    const volatile float scaled = f * 1e6f;
    const double whole = std::trunc(static_cast<double>(scaled));
    if (!(std::fabs(whole) < kMaxMillionths)) return f;
    const long long millionths = static_cast<long long>(whole);
    const unsigned long long magnitude = static_cast<unsigned long long>(millionths < 0 ? -millionths : millionths);
    char text[48];
    char* end = text;
    if (millionths < 0) *end++ = '-';
    end = std::to_chars(end, text + sizeof text, magnitude / 1000000).ptr;
    *end++ = '.';
    const unsigned long long fraction = magnitude % 1000000;
    for (unsigned long long digit = 100000; digit > 0; digit /= 10)
        *end++ = static_cast<char>('0' + fraction / digit % 10);
    float read = f;
    std::from_chars(text, end, read);
    return read;
}

// Removes every shell (triangles joined through their points) thinner on average than thickness: twice its
// volume, either sign, no more than its area times thickness.
void RemoveThinShells(TriangleMesh* mesh, double thickness)
{
    const std::vector<int> shell = ShellOfEachPoint(*mesh);
    std::vector<double> volume(mesh->points.size(), 0), area(mesh->points.size(), 0);
    for (const Triangle& t : mesh->triangles) {
        const auto& a = mesh->points[static_cast<size_t>(t[0])];
        const auto& b = mesh->points[static_cast<size_t>(t[1])];
        const auto& c = mesh->points[static_cast<size_t>(t[2])];
        const std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const std::array<double, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const size_t r = static_cast<size_t>(shell[static_cast<size_t>(t[0])]);
        volume[r] += (a[0] * n[0] + a[1] * n[1] + a[2] * n[2]) / 6;
        area[r] += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
    }
    std::erase_if(mesh->triangles, [&](const Triangle& t) {
        const size_t r = static_cast<size_t>(shell[static_cast<size_t>(t[0])]);
        return 2 * std::fabs(volume[r]) <= area[r] * thickness;
    });
}
}  // namespace

double StoredCoordinate(double c, StoredPrecision precision)
{
    // Stored through memory: GCC 12 at -O2 was seen to fold such a double -> float -> double round trip away
    // inside a loop.
    volatile float stored = static_cast<float>(c);
    if (precision == StoredPrecision::Float) return stored;
    // The float read back is not always written back the same (the product rounds to a float, so a decimal's
    // nearest float can give the millionth below): written again until it is, so that what the mesh holds
    // is what the file says. The millionths only shrink, so this ends.
    for (;;) {
        const float again = WrittenBy3mf(stored);
        if (again == stored) return stored;
        stored = again;
    }
}

void SplitPinchedPoints(TriangleMesh* mesh)
{
    std::vector<std::vector<size_t>> around(mesh->points.size());
    for (size_t i = 0; i < mesh->triangles.size(); ++i)
        for (const int c : mesh->triangles[i]) around[static_cast<size_t>(c)].push_back(i);
    const size_t count = mesh->points.size();
    for (size_t p = 0; p < count; ++p) {
        const std::vector<size_t>& list = around[p];
        // Triangles at p that share an edge through p are in one fan.
        std::vector<size_t> fan(list.size());
        std::iota(fan.begin(), fan.end(), size_t{0});
        const auto root = [&fan](size_t x) {
            while (fan[x] != x) x = fan[x] = fan[fan[x]];
            return x;
        };
        for (size_t x = 0; x < list.size(); ++x)
            for (size_t y = x + 1; y < list.size(); ++y) {
                int shared = 0;
                for (const int c : mesh->triangles[list[x]])
                    if (c != static_cast<int>(p) && Holds(mesh->triangles[list[y]], c)) ++shared;
                if (shared > 0) fan[root(x)] = root(y);
            }
        std::vector<std::pair<size_t, int>> copies;  // a fan's root and the point it gets
        for (size_t x = 0; x < list.size(); ++x) {
            const size_t r = root(x);
            if (r == root(0)) continue;
            auto found = std::find_if(copies.begin(), copies.end(), [r](const auto& c) { return c.first == r; });
            if (found == copies.end()) {
                copies.push_back({r, static_cast<int>(mesh->points.size())});
                mesh->points.push_back(mesh->points[p]);
                found = copies.end() - 1;
            }
            for (int& c : mesh->triangles[list[x]])
                if (c == static_cast<int>(p)) c = found->second;
        }
    }
}

void RoundToStored(TriangleMesh* mesh, StoredPrecision precision)
{
    for (auto& p : mesh->points)
        for (double& c : p) c = StoredCoordinate(c, precision);
    MergeEqualPoints(mesh);
    RemoveDegenerateTriangles(mesh);
    // A sliver a few steps of the stored grid wide can come out of rounding crossing its neighbours: the
    // shortest edge of each triangle that crosses another is merged away when it is that short.
    double largest = 0;
    for (const auto& p : mesh->points)
        for (const double c : p) largest = std::max(largest, std::fabs(c));
    const double step = std::max(largest * 0x1p-23, precision == StoredPrecision::SixDecimals ? 1e-6 : 0.0);
    const double tolerance = 16 * step;
    for (int pass = 0; pass < kCrossingPasses; ++pass) {
        std::vector<std::array<int, 2>> merges;
        for (const auto& pair : CrossingTriangles(*mesh))
            for (const size_t i : pair) {
                const Triangle& t = mesh->triangles[i];
                std::array<int, 2> shortest{t[0], t[1]};
                for (int k = 0; k < 3; ++k) {
                    const std::array<int, 2> edge{t[k], t[(k + 1) % 3]};
                    if (Distance2(mesh->points[static_cast<size_t>(edge[0])],
                                  mesh->points[static_cast<size_t>(edge[1])]) <
                        Distance2(mesh->points[static_cast<size_t>(shortest[0])],
                                  mesh->points[static_cast<size_t>(shortest[1])]))
                        shortest = edge;
                }
                if (Distance2(mesh->points[static_cast<size_t>(shortest[0])],
                              mesh->points[static_cast<size_t>(shortest[1])]) <= tolerance * tolerance)
                    merges.push_back(shortest);
            }
        if (merges.empty()) break;
        RemoveDegenerateTriangles(mesh, merges);
    }
    // A sliver of the exact solid thinner than that tolerance (two faces a float's step apart) can come out of
    // rounding turned inside out: it holds nothing the file can keep, and goes whole.
    RemoveThinShells(mesh, tolerance);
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
    SplitPinchedPoints(mesh);
}

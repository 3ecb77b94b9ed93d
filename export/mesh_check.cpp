// Checking a triangle mesh for the export: the edges counted by point numbers, then the surface built with
// exact predicates on its coordinates (self-intersections, orientation of nested shells).
#include "export/mesh_check.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace {
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
using Triangle = std::array<int, 3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// Packs from into the high 32 bits and to into the low 32, so direction counts. For example, 1 ->
// 2 gives 0x0000000100000002, and swapping the halves with (key << 32) | (key >> 32) gives the key
// of 2 -> 1.
uint64_t EdgeKey(int from, int to)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

Kernel::Point_3 ToPoint(const std::array<double, 3>& p) { return {p[0], p[1], p[2]}; }

// A triangle is degenerate when it repeats a point number or when its three points are exactly
// collinear under the kernel's exact predicate.
bool Degenerate(const TriangleMesh& mesh, const Triangle& t)
{
    return t[0] == t[1] || t[1] == t[2] || t[2] == t[0] ||
           CGAL::collinear(ToPoint(mesh.points[static_cast<size_t>(t[0])]),
                           ToPoint(mesh.points[static_cast<size_t>(t[1])]),
                           ToPoint(mesh.points[static_cast<size_t>(t[2])]));
}

// The triangles' edges, each with the number of triangles that run along it that way.
std::unordered_map<uint64_t, int> CountEdges(const TriangleMesh& mesh)
{
    std::unordered_map<uint64_t, int> edges;
    // Three directed edges per triangle, so the map never needs to grow past its first reservation
    // on a mesh whose edges are all distinct.
    edges.reserve(mesh.triangles.size() * 3);
    for (const Triangle& t : mesh.triangles)
        for (int k = 0; k < 3; ++k) ++edges[EdgeKey(t[k], t[(k + 1) % 3])];
    return edges;
}

// The mesh as a CGAL surface, its faces in the order of the triangles (their numbers in *faces when asked
// for); false when a face cannot join the others (a point where two fans of faces meet).
bool BuildSurface(const TriangleMesh& mesh, Mesh* surface, std::vector<size_t>* faces)
{
    // Indexed by point number; only points some triangle uses get a surface vertex, so stray
    // points never reach CGAL.
    std::vector<Mesh::Vertex_index> vertex(mesh.points.size());
    for (const Triangle& t : mesh.triangles)
        for (const int corner : t)
            if (vertex[static_cast<size_t>(corner)] == Mesh::null_vertex())
                vertex[static_cast<size_t>(corner)] =
                    surface->add_vertex(ToPoint(mesh.points[static_cast<size_t>(corner)]));
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        const Triangle& t = mesh.triangles[i];
        const Mesh::Face_index f = surface->add_face(
            vertex[static_cast<size_t>(t[0])], vertex[static_cast<size_t>(t[1])], vertex[static_cast<size_t>(t[2])]);
        // add_face refuses a face that would break the surface's manifold structure. The partly
        // built surface is then left as it is.
        if (f == Mesh::null_face()) return false;
        if (faces != nullptr) {
            // Face indices are not assumed to match triangle numbers, so the table grows to the
            // largest index seen.
            if (faces->size() <= f.idx()) faces->resize(f.idx() + 1);
            (*faces)[f.idx()] = i;
        }
    }
    return true;
}

// The faults both checks look for first: no triangle, a point number out of range, a degenerate triangle.
std::string FirstFault(const TriangleMesh& mesh)
{
    // The range check runs before Degenerate for each triangle, because Degenerate reads the
    // points by number.
    if (mesh.triangles.empty()) return "maillage vide";
    for (const Triangle& t : mesh.triangles) {
        for (const int corner : t)
            if (corner < 0 || static_cast<size_t>(corner) >= mesh.points.size()) return "maillage incohérent";
        if (Degenerate(mesh, t)) return "triangle dégénéré";
    }
    return {};
}
}  // namespace

std::string MeshFault(const TriangleMesh& mesh)
{
    std::string fault = FirstFault(mesh);
    if (!fault.empty()) return fault;
    const std::unordered_map<uint64_t, int> edges = CountEdges(mesh);
    // Two triangles running the same edge the same way mean either more than two triangles on the
    // edge or two neighbours turned opposite ways.
    for (const auto& [key, count] : edges)
        if (count > 1) return "arête non manifold";
    // Every directed edge needs its reverse. After the check above, each edge then has exactly one
    // triangle each way.
    for (const auto& [key, count] : edges)
        if (edges.find((key << 32) | (key >> 32)) == edges.end()) return "maillage ouvert";
    Mesh surface;
    if (!BuildSurface(mesh, &surface, nullptr)) return "sommet non manifold";
    std::vector<Mesh::Halfedge_index> pinched;
    // Catches a point where fans meet that add_face still accepted.
    PMP::non_manifold_vertices(surface, std::back_inserter(pinched));
    if (!pinched.empty()) return "sommet non manifold";
    if (PMP::does_self_intersect(surface)) return "surface qui se coupe elle-même";
    // Nested shells alternate in orientation; the outermost ones must face outwards.
    if (!PMP::does_bound_a_volume(surface) || !(MeshVolume(mesh) > 0)) return "maillage orienté vers l'intérieur";
    return {};
}

std::string StoredBodyFault(const TriangleMesh& mesh, bool touching)
{
    std::string fault = FirstFault(mesh);
    if (!fault.empty()) return fault;
    const std::unordered_map<uint64_t, int> edges = CountEdges(mesh);
    for (const auto& [key, count] : edges) {
        const auto back = edges.find((key << 32) | (key >> 32));
        // The counts must match both ways. When shapes touch, an edge may carry two or more
        // triangles each way, but never an unequal number.
        if (back == edges.end() || back->second != count) return "maillage ouvert";
        if (count > 1 && !touching) return "arête non manifold";
    }
    // The shells, each with its volume and its box.
    const std::vector<int> shell = ShellOfEachPoint(mesh);
    struct Shell {
        double volume = 0;
        std::array<double, 3> low{}, high{};
        bool seen = false;
    };
    std::unordered_map<int, Shell> shells;
    for (const Triangle& t : mesh.triangles) {
        // A shell is keyed by the shell of its first point. Its volume sums the signed tetrahedra
        // to the origin: (1,0,0), (0,1,0), (0,0,1) adds 1/6.
        Shell& s = shells[shell[static_cast<size_t>(t[0])]];
        const auto& a = mesh.points[static_cast<size_t>(t[0])];
        const auto& b = mesh.points[static_cast<size_t>(t[1])];
        const auto& c = mesh.points[static_cast<size_t>(t[2])];
        s.volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0])) /
                    6;
        for (const int c : t) {
            const auto& p = mesh.points[static_cast<size_t>(c)];
            for (size_t k = 0; k < 3; ++k) {
                // The first point seen initialises the box, and later points only widen it.
                s.low[k] = s.seen ? std::min(s.low[k], p[k]) : p[k];
                s.high[k] = s.seen ? std::max(s.high[k], p[k]) : p[k];
            }
            s.seen = true;
        }
    }
    double total = 0;
    for (const auto& [id, inner] : shells) {
        total += inner.volume;
        // A shell turned inwards must lie in one of larger volume whose box is strictly wider on
        // every side. The volume test also rules out the shell itself, since for it inner.volume >
        // -inner.volume fails when the volume is not positive.
        if (inner.volume > 0) continue;
        bool within = false;
        for (const auto& [other, outer] : shells)
            within =
                within || (outer.volume > -inner.volume && outer.low[0] < inner.low[0] && outer.low[1] < inner.low[1] &&
                           outer.low[2] < inner.low[2] && inner.high[0] < outer.high[0] &&
                           inner.high[1] < outer.high[1] && inner.high[2] < outer.high[2]);
        if (!within) return "maillage orienté vers l'intérieur";
    }
    // The negated comparison also rejects a total that is not a number.
    if (!(total > 0)) return "maillage orienté vers l'intérieur";
    return {};
}

std::vector<std::array<size_t, 2>> CrossingTriangles(const TriangleMesh& mesh)
{
    std::vector<std::array<size_t, 2>> crossing;
    // Degenerate or out-of-range input yields no pairs rather than a fault.
    if (!FirstFault(mesh).empty()) return crossing;
    Mesh surface;
    std::vector<size_t> triangle;
    if (!BuildSurface(mesh, &surface, &triangle)) return crossing;
    std::vector<std::pair<Mesh::Face_index, Mesh::Face_index>> pairs;
    PMP::self_intersections(surface, std::back_inserter(pairs));
    // CGAL reports faces; the table built by BuildSurface turns them back into triangle numbers.
    for (const auto& [f, g] : pairs) crossing.push_back({triangle[f.idx()], triangle[g.idx()]});
    return crossing;
}

bool LiesWithin(const TriangleMesh& inner, const TriangleMesh& outer)
{
    // Returns false at the first point strictly on the positive side of any triangle's oriented
    // plane. Points on a plane pass, and an outer mesh with no triangles gives true.
    for (const Triangle& t : outer.triangles) {
        const Kernel::Point_3 a = ToPoint(outer.points[static_cast<size_t>(t[0])]);
        const Kernel::Point_3 b = ToPoint(outer.points[static_cast<size_t>(t[1])]);
        const Kernel::Point_3 c = ToPoint(outer.points[static_cast<size_t>(t[2])]);
        for (const auto& p : inner.points)
            if (CGAL::orientation(a, b, c, ToPoint(p)) == CGAL::POSITIVE) return false;
    }
    return true;
}

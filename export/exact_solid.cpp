// Exact solids on CGAL: Surface_mesh with the exact-constructions kernel (robust where shapes touch on
// coplanar faces), booleans by corefinement with every operand and result checked, the flat regions they
// leave triangulated again, and Nef polyhedra for the steps whose result is not a manifold surface.
#include "export/exact_solid.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/boost/graph/Euler_operations.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>
#include <new>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "export/exact_kernel.h"

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {
using Kernel = ExactKernel;
using Mesh = ExactMesh;

// A plane region triangulated from its boundary alone, seen along the axis its normal is closest to (two of
// its coordinates, which the filtered predicates take faster than a projection along the normal); a face's
// info is how many boundary edges separate it from the outside.
using PlaneVertex = CGAL::Triangulation_vertex_base_with_info_2<Mesh::Vertex_index, Kernel>;
using PlaneFace =
    CGAL::Constrained_triangulation_face_base_2<Kernel, CGAL::Triangulation_face_base_with_info_2<int, Kernel>>;
using PlaneTriangulation =
    CGAL::Constrained_Delaunay_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<PlaneVertex, PlaneFace>,
                                               CGAL::No_constraint_intersection_tag>;
using Triangle = std::array<Mesh::Vertex_index, 3>;

uint64_t EdgeKey(Mesh::Vertex_index from, Mesh::Vertex_index to)
{
    return (static_cast<uint64_t>(from.idx()) << 32) | to.idx();
}

int Root(std::vector<int>& parent, int f)
{
    while (parent[static_cast<size_t>(f)] != f)
        f = parent[static_cast<size_t>(f)] = parent[static_cast<size_t>(parent[static_cast<size_t>(f)])];
    return f;
}

// Both faces of h lie in one plane and face the same way.
bool FlatEdge(const Mesh& mesh, Mesh::Halfedge_index h)
{
    const Mesh::Halfedge_index o = mesh.opposite(h);
    if (mesh.is_border(h) || mesh.is_border(o)) return false;
    const Kernel::Point_3& s = mesh.point(mesh.source(h));
    const Kernel::Point_3& t = mesh.point(mesh.target(h));
    const Kernel::Point_3& c = mesh.point(mesh.target(mesh.next(h)));
    const Kernel::Point_3& d = mesh.point(mesh.target(mesh.next(o)));
    return !CGAL::collinear(s, t, c) && !CGAL::collinear(s, t, d) && CGAL::orientation(s, t, c, d) == CGAL::COPLANAR &&
           CGAL::coplanar_orientation(s, t, c, d) == CGAL::NEGATIVE;
}

using Edge = std::array<Mesh::Vertex_index, 2>;

// The triangles of the region bounded by the given edges (each from a point to the next along the
// boundary), on no other point; false when the boundary does not enclose a region the triangulation can
// rebuild edge for edge.
bool TriangulateRegion(const Mesh& mesh, const std::vector<Edge>& boundary, const Kernel::Vector_3& normal,
                       std::vector<Triangle>* triangles)
{
    // The axis seen along: the normal's largest part, which cannot be zero.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(CGAL::to_double(normal[k])) > std::fabs(CGAL::to_double(normal[axis]))) axis = k;
    if (CGAL::is_zero(normal[axis])) return false;
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    PlaneTriangulation cdt;
    std::unordered_map<uint32_t, PlaneTriangulation::Vertex_handle> handle;
    try {
        auto insert = [&](Mesh::Vertex_index v) {
            const auto found = handle.find(v.idx());
            if (found != handle.end()) return found->second;
            const Kernel::Point_3& p = mesh.point(v);
            PlaneTriangulation::Vertex_handle vh = cdt.insert(Kernel::Point_2(p[u], p[w]));
            vh->info() = v;
            return handle[v.idx()] = vh;
        };
        for (const Edge& e : boundary) {
            const auto a = insert(e[0]), b = insert(e[1]);
            cdt.insert_constraint(a, b);
        }
    } catch (const std::exception&) {
        return false;
    }
    if (cdt.dimension() != 2 || cdt.number_of_vertices() != handle.size()) return false;
    NumberFacesByDepth(&cdt);
    const size_t first = triangles->size();
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        if (f->info() % 2 == 1)
            triangles->push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
    // The new triangles must hold every boundary edge once, the same way round (or all the other way
    // round), and each of their own edges once each way.
    std::unordered_map<uint64_t, int> edges;
    for (size_t i = first; i < triangles->size(); ++i)
        for (int k = 0; k < 3; ++k)
            if (++edges[EdgeKey((*triangles)[i][k], (*triangles)[i][(k + 1) % 3])] > 1) return false;
    size_t forward = 0, backward = 0;
    for (const Edge& e : boundary) {
        forward += edges.count(EdgeKey(e[0], e[1]));
        backward += edges.count(EdgeKey(e[1], e[0]));
    }
    if (forward + backward != boundary.size() || (forward != 0 && backward != 0)) return false;
    size_t unpaired = 0;
    for (const auto& [key, count] : edges) unpaired += edges.count((key << 32) | (key >> 32)) == 0 ? 1 : 0;
    if (unpaired != boundary.size()) return false;
    if (backward != 0)
        for (size_t i = first; i < triangles->size(); ++i) std::swap((*triangles)[i][1], (*triangles)[i][2]);
    return true;
}

// The points where exactly two flat regions meet on a straight line, between the two neighbours along it:
// the solid has no corner there.
std::vector<bool> SeamPoints(const Mesh& mesh, std::vector<int>& parent)
{
    std::vector<bool> seam(mesh.number_of_vertices() + mesh.number_of_removed_vertices(), false);
    for (const Mesh::Vertex_index v : mesh.vertices()) {
        Mesh::Vertex_index ends[2];
        int creases = 0;
        for (const Mesh::Halfedge_index h : CGAL::halfedges_around_target(mesh.halfedge(v), mesh)) {
            const Mesh::Halfedge_index o = mesh.opposite(h);
            if (mesh.is_border(h) || mesh.is_border(o)) {
                creases = 3;
                break;
            }
            if (Root(parent, static_cast<int>(mesh.face(h).idx())) ==
                Root(parent, static_cast<int>(mesh.face(o).idx())))
                continue;
            if (creases < 2) ends[creases] = mesh.source(h);
            if (++creases > 2) break;
        }
        seam[v.idx()] = creases == 2 && CGAL::collinear_are_strictly_ordered_along_line(
                                            mesh.point(ends[0]), mesh.point(v), mesh.point(ends[1]));
    }
    return seam;
}

// Each region of neighbouring faces that lie in one plane is triangulated again from its boundary alone:
// corefinement leaves every point where the other operand's edges crossed it, and the next boolean would
// have to cut all those triangles again. Points on a straight seam between two regions are left out of
// both. The shape stays exactly the same. False, with *merged untouched, when no region changes.
bool MergeFlatRegions(const Mesh& mesh, Mesh* merged)
{
    const size_t faceCount = mesh.number_of_faces() + mesh.number_of_removed_faces();
    std::vector<int> parent(faceCount);
    std::iota(parent.begin(), parent.end(), 0);
    bool any = false;
    for (const Mesh::Edge_index e : mesh.edges()) {
        const Mesh::Halfedge_index h = mesh.halfedge(e);
        if (!FlatEdge(mesh, h)) continue;
        const int a = Root(parent, static_cast<int>(mesh.face(h).idx()));
        const int b = Root(parent, static_cast<int>(mesh.face(mesh.opposite(h)).idx()));
        if (a != b) parent[static_cast<size_t>(a)] = b;
        any = true;
    }
    if (!any) return false;
    // The faces region by region, each region in face order.
    std::vector<std::pair<int, Mesh::Face_index>> order;
    order.reserve(mesh.number_of_faces());
    for (const Mesh::Face_index f : mesh.faces()) order.push_back({Root(parent, static_cast<int>(f.idx())), f});
    std::sort(order.begin(), order.end());
    std::vector<bool> seam = SeamPoints(mesh, parent);
    std::vector<Triangle> triangles;
    std::vector<Mesh::Halfedge_index> boundary;
    std::vector<Edge> edges;
    std::unordered_map<uint32_t, Mesh::Halfedge_index> leaving;
    std::vector<Mesh::Face_index> faces;
    std::vector<bool> onBoundary(seam.size(), false);
    bool changed = false;
    // A region that cannot be triangulated without its seam points keeps them, and so must its neighbour:
    // then all regions are done again.
    for (bool again = true; again;) {
        again = false;
        changed = false;
        triangles.clear();
        for (size_t start = 0; start < order.size() && !again;) {
            const int root = order[start].first;
            faces.clear();
            for (; start < order.size() && order[start].first == root; ++start) faces.push_back(order[start].second);
            const size_t first = triangles.size();
            if (faces.size() > 1) {
                boundary.clear();
                for (const Mesh::Face_index f : faces)
                    for (const Mesh::Halfedge_index h : CGAL::halfedges_around_face(mesh.halfedge(f), mesh)) {
                        const Mesh::Halfedge_index o = mesh.opposite(h);
                        if (mesh.is_border(o) || Root(parent, static_cast<int>(mesh.face(o).idx())) != root)
                            boundary.push_back(h);
                    }
                // Without a point inside or a seam point, every triangulation of the region has as many
                // triangles.
                for (const Mesh::Halfedge_index h : boundary) onBoundary[mesh.source(h).idx()] = true;
                bool inside = false, dropped = false;
                for (const Mesh::Face_index f : faces)
                    for (const Mesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
                        inside = inside || !onBoundary[v.idx()];
                for (const Mesh::Halfedge_index h : boundary) onBoundary[mesh.source(h).idx()] = false;
                // The boundary from corner to corner, over the seam points.
                leaving.clear();
                for (const Mesh::Halfedge_index h : boundary)
                    if (seam[mesh.source(h).idx()]) leaving[mesh.source(h).idx()] = h;
                edges.clear();
                for (const Mesh::Halfedge_index h : boundary) {
                    if (seam[mesh.source(h).idx()]) {
                        dropped = true;
                        continue;
                    }
                    Mesh::Halfedge_index last = h;
                    for (size_t steps = 0; seam[mesh.target(last).idx()] && steps <= boundary.size(); ++steps) {
                        const auto found = leaving.find(mesh.target(last).idx());
                        if (found == leaving.end()) break;
                        last = found->second;
                    }
                    edges.push_back({mesh.source(h), mesh.target(last)});
                }
                const Mesh::Halfedge_index h = mesh.halfedge(faces[0]);
                const Kernel::Point_3& a = mesh.point(mesh.source(h));
                const Kernel::Point_3& b = mesh.point(mesh.target(h));
                const Kernel::Point_3& c = mesh.point(mesh.target(mesh.next(h)));
                if ((inside || dropped) &&
                    TriangulateRegion(mesh, edges, CGAL::cross_product(b - a, c - a), &triangles)) {
                    changed = true;
                    continue;
                }
                triangles.resize(first);
                if (dropped) {
                    for (const Mesh::Halfedge_index k : boundary) seam[mesh.source(k).idx()] = false;
                    again = true;
                    continue;
                }
            }
            for (const Mesh::Face_index f : faces) {
                const Mesh::Halfedge_index k = mesh.halfedge(f);
                triangles.push_back({mesh.source(k), mesh.target(k), mesh.target(mesh.next(k))});
            }
        }
    }
    if (!changed) return false;
    merged->clear();
    std::vector<Mesh::Vertex_index> vertex(seam.size());
    for (const Triangle& t : triangles)
        for (const Mesh::Vertex_index v : t)
            if (vertex[v.idx()] == Mesh::null_vertex()) vertex[v.idx()] = merged->add_vertex(mesh.point(v));
    for (const Triangle& t : triangles)
        if (merged->add_face(vertex[t[0].idx()], vertex[t[1].idx()], vertex[t[2].idx()]) == Mesh::null_face())
            return false;
    return true;
}

// The halfedges hang together and every vertex has one fan of faces: what the steps after a corefinement
// need before they walk over its result.
bool SoundStructure(const Mesh& mesh)
{
    std::vector<Mesh::Halfedge_index> pinched;
    PMP::non_manifold_vertices(mesh, std::back_inserter(pinched));
    return pinched.empty() && CGAL::is_valid_polygon_mesh(mesh) && CGAL::is_triangle_mesh(mesh);
}

// Why the mesh does not bound a solid that the corefinement may take (its documented preconditions, which
// CGAL checks itself only in debug builds); empty when it does.
std::string SurfaceFault(const Mesh& mesh)
{
    if (mesh.is_empty()) return {};
    if (!SoundStructure(mesh)) return "maillage incohérent";
    if (!CGAL::is_closed(mesh)) return "maillage ouvert";
    if (PMP::does_self_intersect(mesh)) return "surface qui se coupe elle-même";
    if (!PMP::does_bound_a_volume(mesh)) return "maillage orienté vers l'intérieur";
    return {};
}

// Two vertices at one point: how a corefinement's output keeps apart the shells that touch along an edge or at
// a point. Every point where its operands meet becomes a vertex of both, and where they cross properly the two
// are joined into one.
bool HasDoubledPoint(const Mesh& mesh)
{
    std::vector<Mesh::Vertex_index> order(mesh.vertices().begin(), mesh.vertices().end());
    const auto smaller = [&mesh](Mesh::Vertex_index a, Mesh::Vertex_index b) {
        return CGAL::lexicographically_xyz_smaller(mesh.point(a), mesh.point(b));
    };
    std::sort(order.begin(), order.end(), smaller);
    for (size_t i = 1; i < order.size(); ++i)
        if (mesh.point(order[i - 1]) == mesh.point(order[i])) return true;
    return false;
}

// Why a corefinement's result, from two operands that passed SurfaceFault, is not one either; empty when it
// is. Its operands do not cross themselves and it cut them along each other, so the result can only cross
// itself where shells touch, which leaves a doubled point: this is SurfaceFault without the costly search
// for crossing triangles.
std::string ResultFault(const Mesh& mesh)
{
    if (mesh.is_empty()) return {};
    if (!SoundStructure(mesh)) return "maillage incohérent";
    if (!CGAL::is_closed(mesh)) return "maillage ouvert";
    if (HasDoubledPoint(mesh)) return "surface qui se coupe elle-même";
    if (!PMP::does_bound_a_volume(mesh)) return "maillage orienté vers l'intérieur";
    return {};
}

// Whether the faces around `gone` keep their sides when it moves to `kept`: none flattens or turns over.
bool FacesKeepTheirSides(const Mesh& mesh, Mesh::Vertex_index gone, Mesh::Vertex_index kept)
{
    const Kernel::Point_3& from = mesh.point(gone);
    const Kernel::Point_3& to = mesh.point(kept);
    for (const Mesh::Halfedge_index h : CGAL::halfedges_around_target(mesh.halfedge(gone), mesh)) {
        if (mesh.is_border(h)) return false;
        const Mesh::Vertex_index x = mesh.target(mesh.next(h)), y = mesh.source(h);
        if (x == kept || y == kept) continue;  // the faces of the edge go
        const Kernel::Vector_3 before = CGAL::cross_product(mesh.point(x) - from, mesh.point(y) - from);
        const Kernel::Vector_3 after = CGAL::cross_product(mesh.point(x) - to, mesh.point(y) - to);
        if (!CGAL::is_positive(before * after)) return false;
    }
    return true;
}

// Collapses the edges shorter than `length` into one of their ends where the surface stays closed, manifold,
// turned the same way and free of crossings (false, with the mesh as it was, when a collapse made a crossing).
// A cut passing next to a corner leaves such slivers, and the rounding of the file would flatten them.
bool CollapseShort(Mesh* mesh, double length)
{
    // The edges about that short by their approximations, then exactly.
    const auto near = [mesh, length](Mesh::Halfedge_index h) {
        const auto& a = mesh->point(mesh->source(h)).approx();
        const auto& b = mesh->point(mesh->target(h)).approx();
        double squared = 0;
        for (int k = 0; k < 3; ++k) {
            const double d = CGAL::to_double(a[k]) - CGAL::to_double(b[k]);
            squared += d * d;
        }
        return squared < 4 * length * length;
    };
    const Kernel::FT limit = Kernel::FT(length) * Kernel::FT(length);
    std::vector<Mesh::Edge_index> shortEdges;
    std::vector<Mesh::Vertex_index> moved;
    Mesh original;
    // A collapse may leave another short edge in place of the one it removed: again until none goes.
    for (size_t before = 0, round = 0; round == 0 || (moved.size() > before && round < 8); ++round) {
        before = moved.size();
        shortEdges.clear();
        for (const Mesh::Edge_index e : mesh->edges()) {
            const Mesh::Halfedge_index h = mesh->halfedge(e);
            if (near(h) && CGAL::squared_distance(mesh->point(mesh->source(h)), mesh->point(mesh->target(h))) < limit)
                shortEdges.push_back(e);
        }
        if (shortEdges.empty()) break;
        if (moved.empty()) original = *mesh;
        for (const Mesh::Edge_index e : shortEdges) {
            if (mesh->is_removed(e) || !CGAL::Euler::does_satisfy_link_condition(e, *mesh)) continue;
            const Mesh::Halfedge_index h = mesh->halfedge(e);
            for (const Mesh::Halfedge_index toward : {h, mesh->opposite(h)}) {
                const Mesh::Vertex_index gone = mesh->source(toward), kept = mesh->target(toward);
                if (!FacesKeepTheirSides(*mesh, gone, kept)) continue;
                const Kernel::Point_3 point = mesh->point(kept);
                const Mesh::Vertex_index left = CGAL::Euler::collapse_edge(e, *mesh);
                mesh->point(left) = point;
                moved.push_back(left);
                break;
            }
        }
    }
    if (moved.empty()) return true;
    // The faces that moved, against every face whose box meets one of theirs.
    std::vector<CGAL::Bbox_3> reach;
    for (const Mesh::Vertex_index v : moved) {
        if (mesh->is_removed(v)) continue;
        CGAL::Bbox_3 box;
        for (const Mesh::Vertex_index w : CGAL::vertices_around_target(mesh->halfedge(v), *mesh))
            box += mesh->point(w).bbox();
        reach.push_back(box);
    }
    std::vector<Mesh::Face_index> around;
    for (const Mesh::Face_index f : mesh->faces()) {
        CGAL::Bbox_3 box;
        for (const Mesh::Vertex_index w : CGAL::vertices_around_face(mesh->halfedge(f), *mesh))
            box += mesh->point(w).bbox();
        if (std::any_of(reach.begin(), reach.end(), [&box](const CGAL::Bbox_3& r) { return CGAL::do_overlap(box, r); }))
            around.push_back(f);
    }
    if (PMP::does_self_intersect(around, *mesh)) {
        *mesh = original;
        return false;
    }
    mesh->collect_garbage();
    return true;
}

// Thrown from the corefinement's visitor when the watch asks to stop.
struct Interrupted {
    StopReason reason;
};

// Asks the watch at every step of a corefinement, so that a cancel or the memory budget stops it within.
struct WatchingVisitor : PMP::Corefinement::Default_visitor<Mesh> {
    ComputationWatch* watch;

    void Step() const
    {
        const StopReason reason = watch->Check();
        if (reason != StopReason::None) throw Interrupted{reason};
    }
    void progress_filtering_intersections(double) const { Step(); }
    void triangulating_faces_step() const { Step(); }
    void intersection_of_coplanar_faces_step() const { Step(); }
    void edge_face_intersections_step() const { Step(); }
    void build_output_step() const { Step(); }
};

// *result = a op b by corefinement; false when the result is not a manifold surface. Both a and b are cut
// along each other (the same solids, more triangles).
bool Corefine(Mesh* a, Mesh* b, BooleanOp op, ComputationWatch* watch, Mesh* result)
{
    WatchingVisitor visitor;
    visitor.watch = watch;
    const auto parameters = CGAL::parameters::visitor(visitor);
    switch (op) {
        case BooleanOp::Union:
            return PMP::corefine_and_compute_union(*a, *b, *result, parameters);
        case BooleanOp::Difference:
            return PMP::corefine_and_compute_difference(*a, *b, *result, parameters);
        case BooleanOp::Intersection:
            return PMP::corefine_and_compute_intersection(*a, *b, *result, parameters);
    }
    return false;
}
}  // namespace

// The solid is its mesh, or its Nef polyhedron when that is set (its surface is then not a manifold).
struct ExactSolid {
    Mesh mesh;
    NefSolidPtr nef;
};

void ExactSolidDeleter::operator()(ExactSolid* solid) const { delete solid; }

ExactSolidPtr MakeExactSolid(const TriangleMesh& mesh)
{
    ExactSolidPtr solid(new ExactSolid);
    std::vector<Mesh::Vertex_index> vertex(mesh.points.size());
    std::vector<bool> used(mesh.points.size(), false);
    for (const auto& t : mesh.triangles)
        for (const int corner : t) used[static_cast<size_t>(corner)] = true;
    for (size_t i = 0; i < mesh.points.size(); ++i)
        if (used[i])
            vertex[i] =
                solid->mesh.add_vertex(Kernel::Point_3(mesh.points[i][0], mesh.points[i][1], mesh.points[i][2]));
    for (const auto& t : mesh.triangles)
        solid->mesh.add_face(vertex[static_cast<size_t>(t[0])], vertex[static_cast<size_t>(t[1])],
                             vertex[static_cast<size_t>(t[2])]);
    return solid;
}

void AppendSolid(ExactSolid* solid, ExactSolidPtr other)
{
    if (solid->nef == nullptr && other->nef == nullptr) {
        solid->mesh += other->mesh;
        return;
    }
    if (solid->nef == nullptr) solid->nef = NefFromMesh(solid->mesh);
    if (other->nef == nullptr) other->nef = NefFromMesh(other->mesh);
    ApplyNefBoolean(solid->nef.get(), *other->nef, BooleanOp::Union);
}

namespace {
// The step on Nef polyhedra; the result goes back to a mesh when its surface is a manifold.
BooleanOutcome ApplyOnNef(ExactSolid* solid, ExactSolid* other, BooleanOp op, std::string* fault)
{
    if (solid->nef == nullptr) solid->nef = NefFromMesh(solid->mesh);
    if (other->nef == nullptr) other->nef = NefFromMesh(other->mesh);
    ApplyNefBoolean(solid->nef.get(), *other->nef, op);
    Mesh mesh;
    if (!NefAsMesh(*solid->nef, &mesh)) {
        solid->mesh.clear();
        return BooleanOutcome::Done;
    }
    *fault = SurfaceFault(mesh);
    if (!fault->empty()) return BooleanOutcome::Failed;
    solid->mesh = std::move(mesh);
    solid->nef = nullptr;
    return BooleanOutcome::Done;
}
}  // namespace

BooleanOutcome ApplyBoolean(ExactSolid* solid, ExactSolid* other, BooleanOp op, ComputationWatch* watch,
                            std::string* fault)
{
    try {
        if (solid->nef == nullptr && other->nef == nullptr) {
            Mesh result;
            if (Corefine(&solid->mesh, &other->mesh, op, watch, &result) && SoundStructure(result) &&
                ResultFault(result).empty()) {
                Mesh merged;
                solid->mesh = MergeFlatRegions(result, &merged) && ResultFault(merged).empty() ? std::move(merged)
                                                                                               : std::move(result);
                // The next boolean's predicates on these points are often degenerate (points on one seam, faces in
                // one plane) and need their exact values: computed once here, they also narrow each point's
                // interval and end its chain of constructions (6 % less processor time on 400 cylinders).
                for (const Mesh::Vertex_index v : solid->mesh.vertices()) CGAL::exact(solid->mesh.point(v));
                return BooleanOutcome::Done;
            }
            // The corefinement could not give the result as a manifold surface (shapes touching along an edge
            // or at a point; its output then misses faces or joins them wrongly): the Nef polyhedra do, from
            // the operands, which it only cut along each other.
            *fault = SurfaceFault(solid->mesh);
            if (fault->empty()) *fault = SurfaceFault(other->mesh);
            if (!fault->empty()) return BooleanOutcome::Failed;
        }
        if (watch->Check() != StopReason::None) return BooleanOutcome::Stopped;
        return ApplyOnNef(solid, other, op, fault);
    } catch (const Interrupted&) {
        return BooleanOutcome::Stopped;
    } catch (const std::bad_alloc&) {
        return BooleanOutcome::OutOfMemory;
    } catch (const std::exception& e) {
        *fault = e.what();
        return BooleanOutcome::Failed;
    }
}

bool CollapseShortEdges(ExactSolid* solid, double length)
{
    return solid->nef != nullptr || CollapseShort(&solid->mesh, length);
}

bool IsEmptySolid(const ExactSolid& solid)
{
    return solid.nef != nullptr ? IsEmptyNef(*solid.nef) : solid.mesh.number_of_faces() == 0;
}

size_t FaceCount(const ExactSolid& solid) { return solid.mesh.number_of_faces(); }

bool SurfaceIsManifold(const ExactSolid& solid) { return solid.nef == nullptr; }

TriangleMesh SolidMesh(const ExactSolid& solid)
{
    // to_double gives the middle of the interval when it is relatively this narrow; wider intervals are
    // first refined exactly. A float's half ulp is 3e-8.
    Kernel::FT::set_relative_precision_of_to_double(1e-12);
    const auto toDouble = [](const Kernel::Point_3& p) -> std::array<double, 3> {
        return {CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())};
    };
    TriangleMesh mesh;
    if (solid.nef != nullptr) {
        std::vector<Kernel::Point_3> points;
        std::vector<std::array<size_t, 3>> triangles;
        NefTriangles(*solid.nef, &points, &triangles);
        for (const Kernel::Point_3& p : points) mesh.points.push_back(toDouble(p));
        for (const auto& t : triangles)
            mesh.triangles.push_back({static_cast<int>(t[0]), static_cast<int>(t[1]), static_cast<int>(t[2])});
        return mesh;
    }
    std::vector<int> index(solid.mesh.number_of_vertices() + solid.mesh.number_of_removed_vertices(), -1);
    for (const Mesh::Vertex_index v : solid.mesh.vertices()) {
        index[v.idx()] = static_cast<int>(mesh.points.size());
        mesh.points.push_back(toDouble(solid.mesh.point(v)));
    }
    for (const Mesh::Face_index f : solid.mesh.faces()) {
        const Mesh::Halfedge_index h = solid.mesh.halfedge(f);
        mesh.triangles.push_back({index[solid.mesh.source(h).idx()], index[solid.mesh.target(h).idx()],
                                  index[solid.mesh.target(solid.mesh.next(h)).idx()]});
    }
    return mesh;
}

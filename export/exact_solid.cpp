// Exact solids on CGAL: Surface_mesh with the exact-constructions kernel (robust where shapes touch on
// coplanar faces), booleans by corefinement with every operand and result checked, the flat regions they
// leave triangulated again, and Nef polyhedra for the steps whose result is not a manifold surface.
#include "export/exact_solid.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Projection_traits_3.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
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

// A plane region triangulated from its boundary alone, seen along its normal; a face's info is how many
// boundary edges separate it from the outside.
using PlaneTraits = CGAL::Projection_traits_3<Kernel>;
using PlaneVertex = CGAL::Triangulation_vertex_base_with_info_2<Mesh::Vertex_index, PlaneTraits>;
using PlaneFace =
    CGAL::Constrained_triangulation_face_base_2<PlaneTraits,
                                                CGAL::Triangulation_face_base_with_info_2<int, PlaneTraits>>;
using PlaneTriangulation = CGAL::Constrained_Delaunay_triangulation_2<
    PlaneTraits, CGAL::Triangulation_data_structure_2<PlaneVertex, PlaneFace>, CGAL::No_constraint_intersection_tag>;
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

// The triangles of the region bounded by the given halfedges, on no other point; false when the boundary
// does not enclose a region the triangulation can rebuild edge for edge.
bool TriangulateRegion(const Mesh& mesh, const std::vector<Mesh::Halfedge_index>& boundary,
                       const Kernel::Vector_3& normal, std::vector<Triangle>* triangles)
{
    PlaneTriangulation cdt{PlaneTraits(normal)};
    std::unordered_map<uint32_t, PlaneTriangulation::Vertex_handle> handle;
    try {
        auto insert = [&](Mesh::Vertex_index v) {
            const auto found = handle.find(v.idx());
            if (found != handle.end()) return found->second;
            PlaneTriangulation::Vertex_handle vh = cdt.insert(mesh.point(v));
            vh->info() = v;
            return handle[v.idx()] = vh;
        };
        for (const Mesh::Halfedge_index h : boundary) {
            const auto a = insert(mesh.source(h)), b = insert(mesh.target(h));
            cdt.insert_constraint(a, b);
        }
    } catch (const std::exception&) {
        return false;
    }
    if (cdt.dimension() != 2 || cdt.number_of_vertices() != handle.size()) return false;
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->info() = -1;
    // Flood from the outside, one boundary crossing deeper at a time: odd depths are inside.
    std::vector<PlaneTriangulation::Face_handle> level{cdt.infinite_face()}, next;
    for (int depth = 0; !level.empty(); ++depth, level.swap(next)) {
        next.clear();
        for (size_t i = 0; i < level.size(); ++i) {
            const PlaneTriangulation::Face_handle f = level[i];
            if (f->info() >= 0) continue;
            f->info() = depth;
            for (int k = 0; k < 3; ++k) {
                const PlaneTriangulation::Face_handle n = f->neighbor(k);
                if (n->info() >= 0) continue;
                (cdt.is_constrained({f, k}) ? next : level).push_back(n);
            }
        }
    }
    const size_t first = triangles->size();
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        if (f->info() % 2 == 1)
            triangles->push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
    // The new triangles must hold every boundary halfedge once, the same way round (or all the other way
    // round), and each of their own edges once each way.
    std::unordered_map<uint64_t, int> edges;
    for (size_t i = first; i < triangles->size(); ++i)
        for (int k = 0; k < 3; ++k)
            if (++edges[EdgeKey((*triangles)[i][k], (*triangles)[i][(k + 1) % 3])] > 1) return false;
    size_t forward = 0, backward = 0;
    for (const Mesh::Halfedge_index h : boundary) {
        forward += edges.count(EdgeKey(mesh.source(h), mesh.target(h)));
        backward += edges.count(EdgeKey(mesh.target(h), mesh.source(h)));
    }
    if (forward + backward != boundary.size() || (forward != 0 && backward != 0)) return false;
    size_t unpaired = 0;
    for (const auto& [key, count] : edges) unpaired += edges.count((key << 32) | (key >> 32)) == 0 ? 1 : 0;
    if (unpaired != boundary.size()) return false;
    if (backward != 0)
        for (size_t i = first; i < triangles->size(); ++i) std::swap((*triangles)[i][1], (*triangles)[i][2]);
    return true;
}

// Each region of neighbouring faces that lie in one plane is triangulated again from its boundary alone:
// corefinement leaves every point where the other operand's edges crossed it, and the next boolean would
// have to cut all those triangles again. The points and the shape stay exactly the same. False, with
// *merged untouched, when no region changes.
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
    std::vector<Triangle> triangles;
    std::vector<Mesh::Halfedge_index> boundary;
    std::vector<Mesh::Face_index> faces;
    std::vector<bool> onBoundary(mesh.number_of_vertices() + mesh.number_of_removed_vertices(), false);
    bool changed = false;
    for (size_t start = 0; start < order.size();) {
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
            // Without a point inside, every triangulation of the region has as many triangles.
            for (const Mesh::Halfedge_index h : boundary) onBoundary[mesh.source(h).idx()] = true;
            bool inside = false;
            for (const Mesh::Face_index f : faces)
                for (const Mesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
                    inside = inside || !onBoundary[v.idx()];
            for (const Mesh::Halfedge_index h : boundary) onBoundary[mesh.source(h).idx()] = false;
            const Mesh::Halfedge_index h = mesh.halfedge(faces[0]);
            const Kernel::Point_3& a = mesh.point(mesh.source(h));
            const Kernel::Point_3& b = mesh.point(mesh.target(h));
            const Kernel::Point_3& c = mesh.point(mesh.target(mesh.next(h)));
            if (inside && TriangulateRegion(mesh, boundary, CGAL::cross_product(b - a, c - a), &triangles)) {
                changed = true;
                continue;
            }
            triangles.resize(first);
        }
        for (const Mesh::Face_index f : faces) {
            const Mesh::Halfedge_index h = mesh.halfedge(f);
            triangles.push_back({mesh.source(h), mesh.target(h), mesh.target(mesh.next(h))});
        }
    }
    if (!changed) return false;
    merged->clear();
    std::vector<Mesh::Vertex_index> vertex(mesh.number_of_vertices() + mesh.number_of_removed_vertices());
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
            if (Corefine(&solid->mesh, &other->mesh, op, watch, &result) && SoundStructure(result)) {
                Mesh merged;
                if (MergeFlatRegions(result, &merged) && SurfaceFault(merged).empty()) {
                    solid->mesh = std::move(merged);
                    return BooleanOutcome::Done;
                }
                if (SurfaceFault(result).empty()) {
                    solid->mesh = std::move(result);
                    return BooleanOutcome::Done;
                }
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

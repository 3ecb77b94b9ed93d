// Booleans on CGAL's Nef polyhedra, for the steps whose result a surface mesh cannot hold: shapes that touch
// only along an edge or at a point. Slower than the corefinement, and used only for those steps. The surface
// is read back face by face here (CGAL 5.5's own conversion was seen to crash on such faces).
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Nef_polyhedron_3.h>
#include <CGAL/Projection_traits_3.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <mutex>
#include <set>
#include <unordered_map>

#include "export/exact_kernel.h"

using Nef = CGAL::Nef_polyhedron_3<ExactKernel>;

struct NefSolid {
    Nef nef;
};

namespace {
// The union tree's halves run on two threads; Nef polyhedra are not documented as safe there, so their
// steps, which are rare, take turns.
std::mutex nefTurn;

// One face of the surface triangulated in its plane from its boundary cycles alone; a face's info is how
// many boundary edges separate it from the outside.
using PlaneTraits = CGAL::Projection_traits_3<ExactKernel>;
using PlaneVertex = CGAL::Triangulation_vertex_base_with_info_2<size_t, PlaneTraits>;
using PlaneFace =
    CGAL::Constrained_triangulation_face_base_2<PlaneTraits,
                                                CGAL::Triangulation_face_base_with_info_2<int, PlaneTraits>>;
// A face's boundary may touch itself where a point of one cycle lies on an edge of another: the exact kernel
// then adds the point where they meet.
using PlaneTriangulation = CGAL::Constrained_Delaunay_triangulation_2<
    PlaneTraits, CGAL::Triangulation_data_structure_2<PlaneVertex, PlaneFace>, CGAL::Exact_intersections_tag>;

// The triangles of one face, turned so that they run counter-clockwise seen from the side normal points to.
void TriangulateFace(const Nef::Halffacet_const_handle& face, const ExactKernel::Vector_3& normal,
                     std::unordered_map<Nef::Vertex_const_handle, size_t>* index,
                     std::vector<ExactKernel::Point_3>* points, std::vector<std::array<size_t, 3>>* triangles)
{
    PlaneTriangulation cdt{PlaneTraits(normal)};
    std::set<PlaneTriangulation::Vertex_handle> numbered;
    for (auto cycle = face->facet_cycles_begin(); cycle != face->facet_cycles_end(); ++cycle) {
        if (!cycle.is_shalfedge()) continue;  // an isolated point inside the face bounds nothing
        std::vector<PlaneTriangulation::Vertex_handle> corners;
        Nef::SHalfedge_around_facet_const_circulator edge(cycle), end(edge);
        CGAL_For_all(edge, end)
        {
            const Nef::Vertex_const_handle v = edge->source()->center_vertex();
            const auto [found, added] = index->emplace(v, points->size());
            if (added) points->push_back(v->point());
            PlaneTriangulation::Vertex_handle handle = cdt.insert(v->point());
            handle->info() = found->second;
            numbered.insert(handle);
            corners.push_back(handle);
        }
        for (size_t k = 0; k < corners.size(); ++k)
            cdt.insert_constraint(corners[k], corners[(k + 1) % corners.size()]);
    }
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        if (numbered.insert(v).second) {
            v->info() = points->size();
            points->push_back(v->point());
        }
    NumberFacesByDepth(&cdt);
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (f->info() % 2 == 0) continue;
        std::array<size_t, 3> t = {f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()};
        const ExactKernel::Point_3& a = (*points)[t[0]];
        if (CGAL::cross_product((*points)[t[1]] - a, (*points)[t[2]] - a) * normal < 0) std::swap(t[1], t[2]);
        triangles->push_back(t);
    }
}
}  // namespace

void NefSolidDeleter::operator()(NefSolid* solid) const
{
    const std::lock_guard<std::mutex> turn(nefTurn);
    delete solid;
}

NefSolidPtr NefFromMesh(const ExactMesh& mesh)
{
    const std::lock_guard<std::mutex> turn(nefTurn);
    return NefSolidPtr(new NefSolid{Nef(mesh)});
}

void ApplyNefBoolean(NefSolid* solid, const NefSolid& other, BooleanOp op)
{
    const std::lock_guard<std::mutex> turn(nefTurn);
    switch (op) {
        case BooleanOp::Union:
            solid->nef += other.nef;
            break;
        case BooleanOp::Difference:
            solid->nef -= other.nef;
            break;
        case BooleanOp::Intersection:
            solid->nef *= other.nef;
            break;
    }
    // Faces, edges and points left without volume on either side are not part of a solid.
    solid->nef = solid->nef.regularization();
}

bool IsEmptyNef(const NefSolid& solid)
{
    const std::lock_guard<std::mutex> turn(nefTurn);
    return solid.nef.is_empty();
}

namespace {
void SurfaceTriangles(const NefSolid& solid, std::vector<ExactKernel::Point_3>* points,
                      std::vector<std::array<size_t, 3>>* triangles)
{
    points->clear();
    triangles->clear();
    std::unordered_map<Nef::Vertex_const_handle, size_t> index;
    // Each face of the surface once: the side of it that looks out of the solid, whose plane's normal points
    // out of it.
    for (auto face = solid.nef.halffacets_begin(); face != solid.nef.halffacets_end(); ++face) {
        if (!face->twin()->incident_volume()->mark() || face->incident_volume()->mark()) continue;
        TriangulateFace(face, face->plane().orthogonal_vector(), &index, points, triangles);
    }
}

}  // namespace

void NefTriangles(const NefSolid& solid, std::vector<ExactKernel::Point_3>* points,
                  std::vector<std::array<size_t, 3>>* triangles)
{
    const std::lock_guard<std::mutex> turn(nefTurn);
    SurfaceTriangles(solid, points, triangles);
}

bool NefAsMesh(const NefSolid& solid, ExactMesh* mesh)
{
    const std::lock_guard<std::mutex> turn(nefTurn);
    if (!solid.nef.is_simple()) return false;
    std::vector<ExactKernel::Point_3> points;
    std::vector<std::array<size_t, 3>> triangles;
    SurfaceTriangles(solid, &points, &triangles);
    mesh->clear();
    std::vector<ExactMesh::Vertex_index> vertex;
    for (const ExactKernel::Point_3& p : points) vertex.push_back(mesh->add_vertex(p));
    for (const auto& t : triangles)
        if (mesh->add_face(vertex[t[0]], vertex[t[1]], vertex[t[2]]) == ExactMesh::null_face()) return false;
    return true;
}

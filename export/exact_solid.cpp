// Exact solids on CGAL: Surface_mesh with the exact-constructions kernel (robust where shapes touch on
// coplanar faces), booleans by corefinement.
#include "export/exact_solid.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/bbox.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>

#include <exception>

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
}  // namespace

struct ExactSolid {
    Mesh mesh;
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

void AppendSolid(ExactSolid* solid, ExactSolidPtr other) { solid->mesh += other->mesh; }

bool ApplyBoolean(ExactSolid* solid, ExactSolid* other, BooleanOp op)
{
    Mesh result;
    bool done = false;
    try {
        switch (op) {
            case BooleanOp::Union:
                done = PMP::corefine_and_compute_union(solid->mesh, other->mesh, result);
                break;
            case BooleanOp::Difference:
                done = PMP::corefine_and_compute_difference(solid->mesh, other->mesh, result);
                break;
            case BooleanOp::Intersection:
                done = PMP::corefine_and_compute_intersection(solid->mesh, other->mesh, result);
                break;
        }
    } catch (const std::exception&) {
        done = false;
    }
    if (done) solid->mesh = std::move(result);
    return done;
}

bool IsEmptySolid(const ExactSolid& solid) { return solid.mesh.number_of_faces() == 0; }

Box3 SolidBox(const ExactSolid& solid)
{
    const CGAL::Bbox_3 box = PMP::bbox(solid.mesh);
    return {{box.xmin(), box.ymin(), box.zmin()}, {box.xmax(), box.ymax(), box.zmax()}};
}

TriangleMesh SolidMesh(const ExactSolid& solid)
{
    // to_double gives the middle of the interval when it is relatively this narrow; wider intervals are
    // first refined exactly. A float's half ulp is 3e-8.
    Kernel::FT::set_relative_precision_of_to_double(1e-12);
    TriangleMesh mesh;
    std::vector<int> index(solid.mesh.number_of_vertices() + solid.mesh.number_of_removed_vertices(), -1);
    for (const Mesh::Vertex_index v : solid.mesh.vertices()) {
        index[v.idx()] = static_cast<int>(mesh.points.size());
        const Kernel::Point_3& p = solid.mesh.point(v);
        mesh.points.push_back({CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())});
    }
    for (const Mesh::Face_index f : solid.mesh.faces()) {
        std::array<int, 3> t{};
        int k = 0;
        for (const Mesh::Vertex_index v : CGAL::vertices_around_face(solid.mesh.halfedge(f), solid.mesh)) {
            if (k < 3) t[static_cast<size_t>(k)] = index[v.idx()];
            ++k;
        }
        if (k == 3) mesh.triangles.push_back(t);
    }
    return mesh;
}

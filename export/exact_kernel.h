// The exact kernel and the surface mesh of the export's booleans, shared by the two units that instantiate
// them (exact_solid.cpp with the corefinement, nef_solid.cpp with the Nef polyhedra) and by nothing else.
#pragma once

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>

#include <memory>
#include <vector>

#include "export/exact_solid.h"

using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using ExactMesh = CGAL::Surface_mesh<ExactKernel::Point_3>;

// A solid on Nef polyhedra: any regular set of points, also one whose surface is not a manifold.
struct NefSolid;
struct NefSolidDeleter {
    void operator()(NefSolid* solid) const;
};
using NefSolidPtr = std::unique_ptr<NefSolid, NefSolidDeleter>;

// The mesh must bound a solid (closed, manifold, outward, without self-intersection).
NefSolidPtr NefFromMesh(const ExactMesh& mesh);
void ApplyNefBoolean(NefSolid* solid, const NefSolid& other, BooleanOp op);
bool IsEmptyNef(const NefSolid& solid);
// True, with the surface in *mesh, when the solid's surface is a manifold.
bool NefAsMesh(const NefSolid& solid, ExactMesh* mesh);
// The surface as triangles, outward; where the surface is not a manifold, shells share their points.
void NefTriangles(const NefSolid& solid, std::vector<ExactKernel::Point_3>* points,
                  std::vector<std::array<size_t, 3>>* triangles);

// Gives each face of a constrained triangulation whose faces hold an int the number of constraints crossed
// on the way in from the outside, one crossing deeper at a time: odd numbers are inside the outlines.
template <class Triangulation>
void NumberFacesByDepth(Triangulation* cdt)
{
    for (auto f = cdt->all_faces_begin(); f != cdt->all_faces_end(); ++f) f->info() = -1;
    std::vector<typename Triangulation::Face_handle> level{cdt->infinite_face()}, next;
    for (int depth = 0; !level.empty(); ++depth, level.swap(next)) {
        next.clear();
        for (size_t i = 0; i < level.size(); ++i) {
            const typename Triangulation::Face_handle f = level[i];
            if (f->info() >= 0) continue;
            f->info() = depth;
            for (int k = 0; k < 3; ++k) {
                const typename Triangulation::Face_handle n = f->neighbor(k);
                if (n->info() < 0) (cdt->is_constrained({f, k}) ? next : level).push_back(n);
            }
        }
    }
}

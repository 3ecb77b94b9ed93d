// The exact kernel and the surface mesh of the export's booleans, shared by the two units that instantiate
// them (exact_solid.cpp with the corefinement, nef_solid.cpp with the Nef polyhedra) and by nothing else.
#pragma once

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>

#include <memory>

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

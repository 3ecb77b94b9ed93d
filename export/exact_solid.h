// Solids in exact arithmetic and the boolean operations on them (CGAL's corefinement on surface meshes,
// exact constructions). This is the one unit that instantiates the booleans: it takes long to compile, so
// nothing else includes CGAL's mesh headers and the rest of the export talks to it through this header.
#pragma once

#include <memory>

#include "export/triangle_mesh.h"

struct ExactSolid;
struct ExactSolidDeleter {
    void operator()(ExactSolid* solid) const;
};
using ExactSolidPtr = std::unique_ptr<ExactSolid, ExactSolidDeleter>;

enum class BooleanOp { Union, Difference, Intersection };

struct Box3 {
    double min[3];
    double max[3];
};

// The mesh must be closed, outward and without self-intersection.
ExactSolidPtr MakeExactSolid(const TriangleMesh& mesh);
// Adds the shells of other to solid, as one more part of the same body (they must not overlap).
void AppendSolid(ExactSolid* solid, ExactSolidPtr other);
// solid = solid op other; other's triangles are cut where the two meet. False when the result would not be
// a manifold surface (two parts meeting along an edge) or the operation failed: both still bound what they
// bounded.
bool ApplyBoolean(ExactSolid* solid, ExactSolid* other, BooleanOp op);
bool IsEmptySolid(const ExactSolid& solid);
Box3 SolidBox(const ExactSolid& solid);
// The surface with its coordinates rounded to doubles.
TriangleMesh SolidMesh(const ExactSolid& solid);

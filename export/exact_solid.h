// Solids in exact arithmetic and the boolean operations on them (CGAL's corefinement on surface meshes,
// exact constructions, and Nef polyhedra where two shapes meet only along an edge or at a point). These two
// units instantiate the booleans: they take long to compile, so nothing else includes CGAL's mesh headers
// and the rest of the export talks to them through this header.
#pragma once

#include <memory>
#include <string>

#include "export/computation_watch.h"
#include "export/triangle_mesh.h"

struct ExactSolid;
struct ExactSolidDeleter {
    void operator()(ExactSolid* solid) const;
};
using ExactSolidPtr = std::unique_ptr<ExactSolid, ExactSolidDeleter>;

enum class BooleanOp { Union, Difference, Intersection };

enum class BooleanOutcome {
    Done,
    Stopped,      // the watch asked to stop (cancel or memory budget): both solids are lost
    OutOfMemory,  // an allocation failed: both solids are lost
    Failed,       // the operation gave no valid solid (the reason says why): both solids are lost
};

struct Box3 {
    double min[3];
    double max[3];
};

// The mesh must have passed MeshFault (mesh_check.h): closed, manifold, oriented outwards and free of
// self-intersections, checked with exact predicates on these same coordinates.
ExactSolidPtr MakeExactSolid(const TriangleMesh& mesh);
// Adds the shells of other to solid, as one more part of the same body (their boxes must not meet).
void AppendSolid(ExactSolid* solid, ExactSolidPtr other);
// solid = solid op other. Every operand and every result is checked as MakeExactSolid checks a mesh; a
// result that a surface mesh cannot hold (shapes touching along an edge) is computed on Nef polyhedra.
BooleanOutcome ApplyBoolean(ExactSolid* solid, ExactSolid* other, BooleanOp op, ComputationWatch* watch,
                            std::string* fault);
// Collapses the edges shorter than length into one of their ends (the surface moves by as little), where the
// surface stays closed, manifold, turned the same way and free of crossings; false, with the solid as it
// was, when a collapse would make surfaces cross. A solid held as a Nef polyhedron is left as it is.
bool CollapseShortEdges(ExactSolid* solid, double length);
bool IsEmptySolid(const ExactSolid& solid);
// The triangles of its surface mesh (none while it is held as a Nef polyhedron).
size_t FaceCount(const ExactSolid& solid);
// False when shapes of the solid touch along an edge or at a point.
bool SurfaceIsManifold(const ExactSolid& solid);
// The surface with its coordinates rounded to doubles; where shapes touch along an edge or at a point, the
// points there are shared by the shells that meet.
TriangleMesh SolidMesh(const ExactSolid& solid);

// The checks a triangle mesh passes before it is taken for a solid: each shape as built and each body as
// the file stores it. Exact predicates on the mesh's own coordinates, so that what is checked is what is
// written.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "export/triangle_mesh.h"

// Why the mesh does not bound a solid (French, for the user): open, an edge of more than two triangles, a
// degenerate triangle, a surface that crosses itself, or faces turned inwards; empty when it does.
std::string MeshFault(const TriangleMesh& mesh);
// Why a body rounded as its file stores it is not a solid: open, an edge of more than two triangles (unless
// its shapes touch along an edge, when an edge may hold as many triangles each way), a degenerate triangle,
// or a shell turned inwards that lies within no other (a cavity's shell is turned inwards). Rounding moves
// points by half a step of the stored grid at most, and may make a sliver cross its neighbour by as little:
// that is not looked for, as the exact solid was checked.
std::string StoredBodyFault(const TriangleMesh& mesh, bool touching);
// The pairs of triangles (by number) that cross or overlap other than along their common edges and points;
// empty also when the mesh is not manifold enough to be looked at so.
std::vector<std::array<size_t, 2>> CrossingTriangles(const TriangleMesh& mesh);
// True when every point of inner lies on the inner side of every triangle of outer, or on its plane: inner
// then lies within outer (within the points that see the whole of outer's surface) when outer bounds a solid.
bool LiesWithin(const TriangleMesh& inner, const TriangleMesh& outer);

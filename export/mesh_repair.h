// Keeping a triangle mesh valid where its coordinates are rounded: equal points merged, triangles that
// collapse to a segment removed or flipped away, and the check that a mesh is closed, consistently
// oriented outwards and free of degenerate triangles. Used on the shapes as built (their seams meet only
// up to float rounding) and on the bodies rounded to the 32-bit floats of the files.
#pragma once

#include <string>
#include <vector>

#include "export/triangle_mesh.h"

// Points at the same position become one; returns the new number of each old point.
std::vector<int> MergeEqualPoints(TriangleMesh* mesh);
// Removes triangles with a repeated point and pairs of opposite triangles, and replaces each triangle whose
// three points lie on one line, with its neighbour across the long side, by two triangles through the
// middle point (or merges that point into an end when the neighbour is flat too, or when the flip would make
// an edge that is already there; a merge that would leave an edge of more than two triangles is not done).
// The points must have been merged; points that lose their last triangle stay in the list.
void RemoveDegenerateTriangles(TriangleMesh* mesh);
// Why the mesh is not a closed, outward, non-degenerate surface (French, for the user); empty when it is.
std::string MeshFault(const TriangleMesh& mesh);
// Every coordinate rounded to a 32-bit float, then merged and repaired; points without a triangle are left
// out.
void RoundToFloat(TriangleMesh* mesh);

// Keeping a triangle mesh valid where its coordinates are rounded: equal points merged, triangles that
// collapse to a segment removed or flipped away. Used on the shapes as built (their seams meet only up to
// float rounding) and on the bodies rounded as their files store them.
#pragma once

#include <array>
#include <vector>

#include "export/triangle_mesh.h"

// Points at the same position become one; returns the new number of each old point.
std::vector<int> MergeEqualPoints(TriangleMesh* mesh);
// Removes triangles with a repeated point and pairs of opposite triangles, and replaces each triangle whose
// three points lie on one line, with its neighbour across the long side, by two triangles through the
// middle point (or merges that point into an end when the neighbour is flat too, or when the flip would make
// an edge that is already there); where two neighbours lie in one plane folded onto each other, merges the
// shortest of their edges. A merge that would leave an edge of more than two triangles is not done. The
// points must have been merged; points that lose their last triangle stay in the list.
// The given pairs of points are merged first (each into the other, or the other way when that is refused).
void RemoveDegenerateTriangles(TriangleMesh* mesh, const std::vector<std::array<int, 2>>& merges = {});
// The precision a file keeps: STL and OFF the 32-bit float, 3MF the float that lib3mf writes with six
// decimals and a reader reads back.
enum class StoredPrecision { Float, SixDecimals };
// lib3mf writes a coordinate's millionths as a 64-bit integer: a larger coordinate cannot be written.
inline constexpr double kMaxMillionths = 9.2e18;
double StoredCoordinate(double c, StoredPrecision precision);
// Where two fans of triangles meet at one point only (two parts of the surface touching there), each fan
// after the first gets a point of its own at the same place, as a file that numbers its points needs.
void SplitPinchedPoints(TriangleMesh* mesh);
// Every coordinate rounded as the file stores it, then merged and repaired, slivers that rounding left
// crossing their neighbours merged away, shells thinner than a few steps of the stored grid left out, pinched
// points split; points without a triangle are left out.
void RoundToStored(TriangleMesh* mesh, StoredPrecision precision);

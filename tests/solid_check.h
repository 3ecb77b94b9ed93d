// Checks that a shape of the model is a closed convex solid with outward, counter-clockwise facets.
#pragma once

#include <string>

// Revolutions close their seam and their discs only up to float rounding (the disc's last point lies at
// 2*pi, the band's first at 0), so their closure is not checked edge for edge.
enum class Closure { Exact, NotChecked };

// The first fault of shape m as such a solid; empty when there is none.
std::string ConvexSolidFault(int m, Closure closure = Closure::Exact);

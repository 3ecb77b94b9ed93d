// The volume of a triangle mesh.
#include "export/triangle_mesh.h"

#include <cstddef>

double MeshVolume(const TriangleMesh& mesh)
{
    // Sum of the signed tetrahedra from the origin, in extended precision.
    long double sum = 0;
    for (const auto& t : mesh.triangles) {
        const auto& a = mesh.points[static_cast<size_t>(t[0])];
        const auto& b = mesh.points[static_cast<size_t>(t[1])];
        const auto& c = mesh.points[static_cast<size_t>(t[2])];
        sum += static_cast<long double>(a[0]) *
                   (static_cast<long double>(b[1]) * c[2] - static_cast<long double>(b[2]) * c[1]) +
               static_cast<long double>(a[1]) *
                   (static_cast<long double>(b[2]) * c[0] - static_cast<long double>(b[0]) * c[2]) +
               static_cast<long double>(a[2]) *
                   (static_cast<long double>(b[0]) * c[1] - static_cast<long double>(b[1]) * c[0]);
    }
    return static_cast<double>(sum / 6);
}

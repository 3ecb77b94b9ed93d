// The volume and the shells of a triangle mesh.
#include "export/triangle_mesh.h"

#include <cstddef>
#include <numeric>

// For each triangle, a · (b × c) is six times the signed volume of the tetrahedron formed with the
// origin. Over a closed mesh the parts outside the solid cancel, so the result does not depend on
// where the origin lies.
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

// This is a union-find: each point starts as its own root, and every triangle joins the roots of
// its corners 1 and 2 to the root of its corner 0.
std::vector<int> ShellOfEachPoint(const TriangleMesh& mesh)
{
    std::vector<int> shell(mesh.points.size());
    std::iota(shell.begin(), shell.end(), 0);
    const auto root = [&shell](int p) {
        while (shell[static_cast<size_t>(p)] != p)
            p = shell[static_cast<size_t>(p)] = shell[static_cast<size_t>(shell[static_cast<size_t>(p)])];
        return p;
    };
    for (const auto& t : mesh.triangles)
        for (int k = 1; k < 3; ++k) shell[static_cast<size_t>(root(t[k]))] = root(t[0]);
    // This last pass leaves every entry holding its root, so all points of a shell share one
    // number, itself a point of that shell. A point used by no triangle remains a shell of its
    // own.
    for (size_t p = 0; p < shell.size(); ++p) shell[p] = root(static_cast<int>(p));
    return shell;
}

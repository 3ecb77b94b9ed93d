// The plain indexed triangle mesh that the export passes between its steps: the shapes as built, the bodies
// the booleans give, and the rounded bodies the file writers take. Triangles run counter-clockwise seen from
// outside.
#pragma once

#include <array>
#include <vector>

struct TriangleMesh {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> triangles;
};

// The enclosed volume (positive for a closed mesh oriented outwards).
double MeshVolume(const TriangleMesh& mesh);
// The shells, triangles joined through their points: for each point, the number of one point of its shell,
// the same for every point of a shell.
std::vector<int> ShellOfEachPoint(const TriangleMesh& mesh);

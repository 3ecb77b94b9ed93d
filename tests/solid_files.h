// Reading back the files the export writes, for the tests and the random-script check: OFF parsed, binary
// STL decoded (its equal corners made one point), 3MF read by lib3mf with each object's name and colour.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "export/triangle_mesh.h"

// The export writes floats, each as the shortest text that reads back to it: read them as floats, unless
// the file holds doubles (floats false).
TriangleMesh ReadOff(const std::string& path, bool floats = true);
TriangleMesh ReadStl(const std::string& path);

// lib3mf's reading of a 3MF package: its mesh objects, each checked manifold and oriented by lib3mf.
struct Read3mf {
    bool read = false;
    unsigned warnings = 0;
    std::vector<TriangleMesh> objects;
    std::vector<std::string> names;
    std::vector<std::array<unsigned char, 4>> colours;  // each object's base material, red green blue alpha
    bool allManifold = true;
};
Read3mf ReadWithLib3mf(const std::string& path);

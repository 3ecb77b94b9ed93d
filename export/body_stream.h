// The bodies of an export as bytes, for sivek-3mf, the program that writes 3MF files for the statically
// linked sivek-cli: what a 3MF file keeps of each body (its Piece, its colour, its points as 32-bit floats,
// its triangles), little-endian, after a tag naming the format.
#pragma once

#include <string>

#include "export/solid_export.h"

std::string BodiesToBytes(const ExportResult& result);
// False when the bytes are not bodies as BodiesToBytes writes them: another tag, cut short or longer, a count
// beyond what the bytes hold, a triangle naming a point its body lacks.
bool BodiesFromBytes(const std::string& bytes, ExportResult* result);

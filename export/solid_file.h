// Writing the exported bodies: binary STL and OFF (the bodies one after the other in one file) and 3MF (one
// object per body, with its Piece colour), each through the replace-into-place writer.
#pragma once

#include <string>

#include "export/solid_export.h"

enum class SolidFormat { None, Stl, ThreeMf, Off };

// From the file name's extension, case ignored.
SolidFormat SolidFormatFor(const std::string& path);
// The precision in which the file stores coordinates: the bodies are rounded and repaired in it.
StoredPrecision PrecisionFor(SolidFormat format);
// False with "Impossible d'écrire le fichier PATH : ..." in *error.
bool WriteSolidFile(const std::string& path, const ExportResult& result, std::string* error);

// The 3MF writer, on lib3mf: one mesh object per body, named after its Piece and given its colour as a base
// material, each placed once on the build plate.
#pragma once

#include <string>

#include "export/solid_export.h"

// The colour names and sRGB values of the colour codes 1..7.
struct SolidColour {
    const char* name;
    unsigned char red, green, blue;
};
inline constexpr SolidColour kSolidColours[8] = {
    {"", 0, 0, 0},       {"Rouge", 255, 0, 0},     {"Vert", 0, 128, 0},   {"Jaune", 255, 255, 0},
    {"Bleu", 0, 0, 255}, {"Magenta", 255, 0, 255}, {"Cyan", 0, 255, 255}, {"Gris", 128, 128, 128},
};

// Written through the replace-into-place writer; false with "Impossible d'écrire le fichier PATH : ...".
bool Write3mf(const std::string& path, const ExportResult& result, std::string* error);

// Random scripts of standard shapes and profiles for the export checks: legal statements, sizes and moves on
// a coarse grid so that shapes often touch along faces, edges and points, now and then rotated. A script is
// made from a seed and its number alone, so that one of thousands can be made again.
#pragma once

#include <cstdint>
#include <string>

std::string RandomScript(uint64_t seed, uint64_t number);

// Swept solids: extrusions and pyramids of the current Profile, cut first into convex pieces (one shape
// each), and the prism and cap builders that the standard solids and revolutions reuse.
#pragma once

#include <cstdint>

enum class CapOrder { Direct, Reversed };
enum class AxisMode { X, Y };

// The sweep driver: kind 3 makes extrusions of the given height, kind 9 pyramids (apex from pyramidApex).
void Sweep(bool ownFaces, uint8_t kind, float height);
// Side walls and both caps of the current Profile, from z = 0 to z = height.
void Prism(bool ownFaces, float height);
// One facet of all Profile points at height z.
void Cap(CapOrder order, int tag, float z);
// Moves every shape of the current group from the canonical frame to the X or Y variant.
void AxisPlacement(AxisMode mode);

// The statements, with their checks.
void EtiStatement(char axis, float lo, float hi, float flag);  // EtiX, EtiY, EtiZ
void EtirStatement(float length, float flag);                  // keyword ETIR
// PyrX, PyrY, PyrZ and PYRA; axis 'Z' for PYRA. args[1..argCount].
void PyramidStatement(char axis, const float* args, int argCount);

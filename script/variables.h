// The variable statements: assignments, Atan (a polar angle into A), Anim (the animation parameter U from
// the slider or the animation sheet's frame) and IfU (the rest of the line only for one value of U).
#pragma once

// Polar angle of (x, y) in [0, 2*pi).
float PolarAngle(float y, float x);
void AtanStatement(float y, float x);
// False after reporting "Paramètres invalides" (a frame count that rounds to 0 or less).
bool AnimStatement(float first, float last, float frames);
// True when the rest of the line is to be skipped.
bool IfUSkipsLine(float u);

// Placement transforms: translations, rotations and mirror images applied in place to the stored vertices
// of one shape, of the current group or of every shape of a piece. Shape 0 stands for all model facets.
#pragma once

void RotateShape(char axis, int shape, float degrees);
void TranslateShape(char axis, int shape, float distance);
void MirrorShape(char axis, int shape);  // axis: the coordinate whose sign changes

enum class Placement { Rotate, Translate };
// Every shape from GroupStart to ShapeCount.
void ApplyToGroup(Placement placement, char axis, float value);
// Every shape whose piece is the rounded piece number modulo 256, in increasing shape number.
void ApplyToPiece(Placement placement, char axis, float value, float piece);
void MirrorGroup(char axis);
void MirrorPiece(char axis, float piece);

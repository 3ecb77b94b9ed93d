// Standard solids made without a user Profile: cylinder, truncated cone, box, ellipsoid, chamfered shaft
// and blind hole, each one shape at the origin with its axis along +Z.
#pragma once

void CylStatement(float radius, float height);
void ConeStatement(float bottomRadius, float topRadius, float height, int argCount);
void ParStatement(float depth, float width, float height);
void SphStatement(float radius1, float radius2);
void ArbreStatement(float radius, float height, float chamfer1, float angle1, float chamfer2, float angle2);
void BorgneStatement(float radius, float height);
// The box [0, d] x [0, w] x [0, h] in the shape already opened; walls of their own or one smooth surface.
void BuildBox(float depth, float width, float height, bool ownFaces);

// Profiles: the planar polygon the swept solids and revolutions consume, built by Pt, Cercle, Oblong,
// Ellipse and Poly; the circle points the standard solids use; and the invalid-profile display, which
// draws a bad Profile in the drawing window and explains it in a message box.
#pragma once

#include <string_view>

void PtStatement(const float* args, int argCount);  // args[1..argCount]
void CercleStatement(float radius, float centreX, float centreY, float startDegrees, float endDegrees, float tri);
void OblongStatement(float radius, float length);
void EllipseStatement(float radius1, float radius2);
void PolyStatement(float radius, float count);
// NS: the rounded value when it lies in 8..96, otherwise 96.
void NsStatement(float count);
// Replaces the Profile by SegmentCount points of the circle of radius r; the last at angle 2*pi.
void CirclePoints(float radius);
// Draws ProfileBackup, sets the caption and shows message; nothing when the run already failed.
// keyword is the statement's four-letter key ("REVO" is shown as "REVZ"); empty when there is none.
void InvalidProfileDisplay(std::string_view message, std::string_view keyword);
// The same for the statement being executed (its key taken from gRun.KeywordCode).
void InvalidProfile(std::string_view message);

// Solids of revolution: the revolve builder (a meridian chain turned into rings of quadrilaterals closed by
// two discs) and the revolution driver, which cuts the meridian into convex parts that overlap slightly.
#pragma once

// Builds one closed solid about Z from the Profile read as a chain (r, h); all bands share one tag when
// sharedTag is true, otherwise each band gets its own. An end on the axis becomes a small disc unless
// widenEnds is false (the export's solid, built from the profile as written).
void Revolve(bool sharedTag, bool widenEnds = true);
// RevX, RevY, RevZ and REVO: axis 'X', 'Y' or 'Z' (REVO as 'Z').
void RevolutionStatement(char axis);

// Solids of revolution: the revolve builder (a meridian chain turned into rings of quadrilaterals closed by
// two discs) and the revolution driver, which cuts the meridian into convex parts that overlap slightly.
#pragma once

// Builds one closed solid about Z from the Profile read as a chain (r, h); all bands share one tag when
// sharedTag is true, otherwise each band gets its own.
void Revolve(bool sharedTag);
// RevX, RevY, RevZ and REVO: axis 'X', 'Y' or 'Z' (REVO as 'Z').
void RevolutionStatement(char axis);

// The single-stroke font of the Texte statement: for each Windows-1252 code, the glyph's advance and its
// straight segments, in font units (x from the glyph's left edge, y upwards from the baseline). The table is
// generated at build time from the simplex Roman Hershey font (tools/make_glyph_table.cpp).
#pragma once

#include <cstdint>

// Capitals stand 21 units tall on the baseline; small letters 14.
inline constexpr int kGlyphCapitalHeight = 21;
// Every segment lies within these heights, accents and descenders included.
inline constexpr int kGlyphLowest = -8;
inline constexpr int kGlyphHighest = 28;

struct GlyphSegment {
    int8_t x0, y0, x1, y1;
};

struct Glyph {
    bool present;  // the font draws this character
    uint8_t advance;
    uint16_t firstSegment;  // into kGlyphSegments
    uint8_t segmentCount;
};

extern const Glyph kGlyphs[256];
extern const GlyphSegment kGlyphSegments[];

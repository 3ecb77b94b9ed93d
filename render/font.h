// A small built-in bitmap font for the texts the core draws on the picture (axis letters, point numbers,
// frame labels): 5 x 9 pixel glyphs for ASCII 32..126 in cells of 6 x 10; other characters draw as a box.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 9;  // 7 rows above the baseline, 2 for descenders
inline constexpr int kCharAdvance = 6;
inline constexpr int kLineHeight = 10;

// Draws text (UTF-8) on gSurface with its top-left corner at (x, y); pixels outside the picture are dropped.
void DrawText(int x, int y, std::string_view text, uint32_t colour);
// Width in pixels of the text as DrawText lays it out.
int TextWidth(std::string_view text);
// Whether pixel (column, row) of the glyph of c is set; false outside the glyph and for characters
// outside 32..126.
bool GlyphPixel(char c, int column, int row);

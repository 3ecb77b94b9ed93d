// The built-in bitmap font: its glyph sheet, written as pixel art, and the text drawing on the drawing
// surface that TextAt uses.
#include "render/font.h"

#include <cstddef>

#include "render/surface.h"

namespace {
// Glyph sheet: bands of 16 characters in code order from 32, each band 9 pixel rows; within a row, glyph
// i of the band occupies columns 6i..6i+4 ('#' set, '.' clear) and a blank separates the glyphs.
constexpr int kBandGlyphs = 16;
// Codes below this have no glyph. Code 32 is the first character of the sheet's first band, so a
// code's glyph index is code - kFirstCode.
constexpr int kFirstCode = 32;
// Codes above this have no glyph. The sheet's last band stops here, so it holds 15 glyphs
// (112..126) where the others hold 16.
constexpr int kLastCode = 126;
// Indexed as [band][row], each entry a whole pixel row of up to 16 glyphs. GlyphPixel reads it
// directly, so the layout checked by SheetIsWellFormed is what keeps its index arithmetic inside
// each string.
constexpr std::string_view kGlyphSheet[][kGlyphHeight] = {
    //         !     "     #     $     %     &     '     (     )     *     +     ,     -     .     /
    {
        "..... ..#.. .#.#. .#.#. ..#.. ##... .##.. ..#.. ...#. .#... ..... ..... ..... ..... ..... .....",
        "..... ..#.. .#.#. .#.#. .#### ##..# #..#. ..#.. ..#.. ..#.. ..#.. ..#.. ..... ..... ..... ....#",
        "..... ..#.. .#.#. ##### #.#.. ...#. #.#.. .#... .#... ...#. #.#.# ..#.. ..... ..... ..... ...#.",
        "..... ..#.. ..... .#.#. .###. ..#.. .#... ..... .#... ...#. .###. ##### ..... ##### ..... ..#..",
        "..... ..#.. ..... ##### ..#.# .#... #.#.# ..... .#... ...#. #.#.# ..#.. ..... ..... ..... .#...",
        "..... ..... ..... .#.#. ####. #..## #..#. ..... ..#.. ..#.. ..#.. ..#.. .##.. ..... .##.. #....",
        "..... ..#.. ..... .#.#. ..#.. ...## .##.# ..... ...#. .#... ..... ..... ..#.. ..... .##.. .....",
        "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... .....",
        "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    },
    //   0     1     2     3     4     5     6     7     8     9     :     ;     <     =     >     ?
    {
        ".###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###. ..... ..... ...#. ..... .#... .###.",
        "#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...# .##.. .##.. ..#.. ..... ..#.. #...#",
        "#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...# .##.. .##.. .#... ##### ...#. ....#",
        "#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .#### ..... ..... #.... ..... ....# ...#.",
        "##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....# .##.. .##.. .#... ##### ...#. ..#..",
        "#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#. .##.. ..#.. ..#.. ..... ..#.. .....",
        ".###. .###. ##### .###. ...#. .###. .###. .#... .###. .##.. ..... .#... ...#. ..... .#... ..#..",
        "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
        "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    },
    //   @     A     B     C     D     E     F     G     H     I     J     K     L     M     N     O
    {
        ".###. .###. ####. .###. ###.. ##### ##### .###. #...# .###. ..### #...# #.... #...# #...# .###.",
        "#...# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. ...#. #..#. #.... ##.## #...# #...#",
        "....# #...# #...# #.... #...# #.... #.... #.... #...# ..#.. ...#. #.#.. #.... #.#.# ##..# #...#",
        ".##.# ##### ####. #.... #...# ####. ####. #.### ##### ..#.. ...#. ##... #.... #.#.# #.#.# #...#",
        "#.#.# #...# #...# #.... #...# #.... #.... #...# #...# ..#.. ...#. #.#.. #.... #...# #..## #...#",
        "#.#.# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. #..#. #..#. #.... #...# #...# #...#",
        ".###. #...# ####. .###. ###.. ##### #.... .#### #...# .###. .##.. #...# ##### #...# #...# .###.",
        "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
        "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    },
    //   P     Q     R     S     T     U     V     W     X     Y     Z     [     \     ]     ^     _
    {
        "####. .###. ####. .#### ##### #...# #...# #...# #...# #...# ##### .###. ..... .###. ..#.. .....",
        "#...# #...# #...# #.... ..#.. #...# #...# #...# #...# #...# ....# .#... #.... ...#. .#.#. .....",
        "#...# #...# #...# #.... ..#.. #...# #...# #...# .#.#. .#.#. ...#. .#... .#... ...#. #...# .....",
        "####. #...# ####. .###. ..#.. #...# #...# #.#.# ..#.. ..#.. ..#.. .#... ..#.. ...#. ..... .....",
        "#.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#... .#... ...#. ...#. ..... .....",
        "#.... #..#. #..#. ....# ..#.. #...# .#.#. #.#.# #...# ..#.. #.... .#... ....# ...#. ..... .....",
        "#.... .##.# #...# ####. ..#.. .###. ..#.. .#.#. #...# ..#.. ##### .###. ..... .###. ..... .....",
        "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... #####",
        "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    },
    //   `     a     b     c     d     e     f     g     h     i     j     k     l     m     n     o
    {
        ".#... ..... #.... ..... ....# ..... ..##. ..... #.... ..#.. ...#. #.... .##.. ..... ..... .....",
        "..#.. ..... #.... ..... ....# ..... .#..# ..... #.... ..... ..... #.... ..#.. ..... ..... .....",
        "..... .###. #.##. .###. .##.# .###. .#... .#### #.##. .##.. ..##. #..#. ..#.. ##.#. #.##. .###.",
        "..... ....# ##..# #.... #..## #...# ###.. #...# ##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# #...#",
        "..... .#### #...# #.... #...# ##### .#... #...# #...# ..#.. ...#. ##... ..#.. #.#.# #...# #...#",
        "..... #...# #...# #...# #...# #.... .#... #..## #...# ..#.. ...#. #.#.. ..#.. #.#.# #...# #...#",
        "..... .#### ####. .###. .#### .###. .#... .##.# #...# .###. ...#. #..#. .###. #.#.# #...# .###.",
        "..... ..... ..... ..... ..... ..... ..... ....# ..... ..... #..#. ..... ..... ..... ..... .....",
        "..... ..... ..... ..... ..... ..... ..... .###. ..... ..... .##.. ..... ..... ..... ..... .....",
    },
    //   p     q     r     s     t     u     v     w     x     y     z     {     |     }     ~
    {
        "..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ...#. ..#.. .#... .....",
        "..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ..#.. ..#.. ..#.. .....",
        "####. .#### #.##. .#### ###.. #...# #...# #...# #...# #...# ##### ..#.. ..#.. ..#.. .#...",
        "#...# #...# ##..# #.... .#... #...# #...# #...# .#.#. #...# ...#. .#... ..#.. ...#. #.#.#",
        "#...# #...# #.... .###. .#... #...# #...# #.#.# ..#.. #...# ..#.. ..#.. ..#.. ..#.. ...#.",
        "#...# #...# #.... ....# .#..# #..## .#.#. #.#.# .#.#. #...# .#... ..#.. ..#.. ..#.. .....",
        "####. .#### #.... ####. ..##. .##.# ..#.. .#.#. #...# .#### ##### ...#. ..#.. .#... .....",
        "#.... ....# ..... ..... ..... ..... ..... ..... ..... ....# ..... ..... ..... ..... .....",
        "#.... ....# ..... ..... ..... ..... ..... ..... ..... .###. ..... ..... ..... ..... .....",
    },
};
// Derived from the sheet itself, so adding or removing a band changes the count and the coverage
// check in SheetIsWellFormed follows.
constexpr int kBandCount = sizeof(kGlyphSheet) / sizeof(kGlyphSheet[0]);

// Runs at compile time. It rejects any row whose length or characters don't match the column
// formula GlyphPixel relies on, so a mistyped row fails the build instead of reading the wrong
// pixels.
constexpr bool SheetIsWellFormed()
{
    for (int band = 0; band < kBandCount; ++band) {
        const int first = kFirstCode + band * kBandGlyphs;
        // A full band has 16 glyphs. The band that runs past kLastCode is shorter: for band 5,
        // first = 112 and 112 + 15 = 127 > 126, so it holds 126 - 112 + 1 = 15.
        const int glyphs = first + kBandGlyphs - 1 <= kLastCode ? kBandGlyphs : kLastCode - first + 1;
        for (int row = 0; row < kGlyphHeight; ++row) {
            const std::string_view line = kGlyphSheet[band][row];
            // Each glyph takes 6 columns except the last, which has no trailing blank: 16 glyphs
            // give 16 * 6 - 1 = 95 characters, 15 give 89.
            if (static_cast<int>(line.size()) != glyphs * kCharAdvance - 1) return false;
            for (std::size_t i = 0; i < line.size(); ++i) {
                // Column 5 of every 6 (i % 6 == 5) is the blank between glyphs. Columns 0..4 are
                // pixels.
                const bool separator = i % kCharAdvance == kGlyphWidth;
                // Separator columns must be a space. Every other column must be '#' or '.', so a
                // stray character inside a glyph is caught as well.
                if (separator ? line[i] != ' ' : line[i] != '#' && line[i] != '.') return false;
            }
        }
    }
    // The bands must cover every code from 32 to 126: 6 * 16 = 96 slots for 95 codes.
    return kBandCount * kBandGlyphs >= kLastCode - kFirstCode + 1;
}
// If this fails, the build stops before a malformed sheet can be indexed out of range at run time.
static_assert(SheetIsWellFormed(), "every glyph is 5 columns of '#' and '.', separated by one blank");

// A character without a glyph: the outline of the capital-letter box.
bool BoxPixel(int column, int row)
{
    // Only the 7 rows above the baseline are used, so the box has the height of a capital and
    // leaves the two descender rows empty.
    if (column < 0 || column >= kGlyphWidth || row < 0 || row >= 7) return false;
    // Only the border pixels are set: the first and last column and the first and last of the 7
    // rows.
    return column == 0 || column == kGlyphWidth - 1 || row == 0 || row == 6;
}

// The coordinates are long long so that the advancing x from DrawText cannot overflow before the
// clip test. After that test, x + column and y + row fit in int.
void DrawCell(long long x, long long y, unsigned char c, uint32_t colour)
{
    // A cell that lies wholly left of, right of, above or below the surface is skipped without
    // looking at a pixel.
    if (x <= -kCharAdvance || x >= kSurfaceWidth || y <= -kLineHeight || y >= kSurfaceHeight) return;
    // Codes outside 32..126 draw the box, including the lead byte of a UTF-8 sequence, since any
    // such byte is 0xC0 or above.
    const bool known = c >= kFirstCode && c <= kLastCode;
    for (int row = 0; row < kGlyphHeight; ++row)
        for (int column = 0; column < kGlyphWidth; ++column)
            if (known ? GlyphPixel(static_cast<char>(c), column, row) : BoxPixel(column, row))
                PutPixel(static_cast<int>(x + column), static_cast<int>(y + row), colour);
}

// UTF-8 continuation bytes belong to the character before them, which drew one box for the whole sequence.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// For 'A' (65), index = 33, which gives band 2 and glyph 1, so its pixels are read from columns
// 6..10 of the chosen row of band 2.
bool GlyphPixel(char c, int column, int row)
{
    // The cast through unsigned char keeps bytes 128..255 from turning negative, so they fail the
    // range test like any other code without a glyph.
    const int code = static_cast<unsigned char>(c);
    if (code < kFirstCode || code > kLastCode) return false;
    if (column < 0 || column >= kGlyphWidth || row < 0 || row >= kGlyphHeight) return false;
    const int index = code - kFirstCode;
    // Band = index / 16, and the glyph's first column is (index % 16) * 6. The range tests above
    // keep both inside the checked rows.
    return kGlyphSheet[index / kBandGlyphs][row][(index % kBandGlyphs) * kCharAdvance + column] == '#';
}

// Each character takes one 6-pixel cell, whether it draws a glyph or a box. Drawing stops once the
// next cell would start at or past the surface's right edge.
void DrawText(int x, int y, std::string_view text, uint32_t colour)
{
    // Kept as long long to match DrawCell, so very long texts starting far left cannot overflow
    // int while advancing.
    long long cellX = x;
    for (const char byte : text) {
        const unsigned char c = static_cast<unsigned char>(byte);
        // A multi-byte character takes a single cell: its lead byte draws the box and its
        // continuation bytes add no width.
        if (IsContinuation(c)) continue;
        DrawCell(cellX, y, c, colour);
        cellX += kCharAdvance;
        // Nothing further can land on the surface, so the rest of the text is not walked.
        if (cellX >= kSurfaceWidth) return;
    }
}

// Counts cells the same way DrawText does, but without the right-edge cut-off. "ab" gives 12
// pixels, trailing blank column included.
int TextWidth(std::string_view text)
{
    int characters = 0;
    for (const char byte : text)
        if (!IsContinuation(static_cast<unsigned char>(byte))) ++characters;
    return characters * kCharAdvance;
}

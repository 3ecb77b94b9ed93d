// The Texte statement: a line of text in the single-stroke font, lying in the XOY plane on a baseline along X,
// each straight segment of a letter made one convex shape (a prism of stadium section, from z = 0 to the
// thickness), so that the drawing and the export take the text like any other solid.
#pragma once

#include <string_view>

// The most strokes of one text that a line along its baseline may meet: seen along its baseline, each takes
// one of the depth buffer's 128 slots in that line's image column, and the part the text is written on needs
// some too.
inline constexpr int kTextStrokesOnALine = 100;

// The text's ink once placed: its width along X and height along Y, strokes included.
struct TextExtent {
    float width;
    float height;
};

// text: Windows-1252 codes; typed: the same characters as the editor holds them (UTF-8), for the messages.
// stroke is used when strokeGiven, otherwise height / 8. Reports the first failed check and returns false.
bool TexteStatement(float height, float thickness, float centred, float stroke, bool strokeGiven,
                    std::string_view text, std::string_view typed, TextExtent* extent);

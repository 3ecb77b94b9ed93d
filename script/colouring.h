// Syntax colouring of the editor's text: statement keywords in the colour of their menu group (bold, up to
// the next ";"), the error marks ">" in red and the history marks "<" in purple.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct HighlightKeyword {
    std::string_view name;
    uint32_t colour;  // 0x00BBGGRR
};

inline constexpr int kHighlightKeywordCount = 34;
inline constexpr uint32_t kErrorMarkColour = 0x0000FF;    // ">"
inline constexpr uint32_t kHistoryMarkColour = 0x800080;  // "<"
extern const HighlightKeyword HighlightKeywords[kHighlightKeywordCount];

// A run of characters to show bold in a colour; offsets count UTF-16 code units of the whole text, lines
// separated by one character, as the editor counts them.
struct ColourSpan {
    int start;
    int length;
    uint32_t colour;
};

// The spans to apply over a text first made all black, in order (a later span overwrites an earlier one).
void ColourSpans(std::u16string_view text, std::vector<ColourSpan>* spans);

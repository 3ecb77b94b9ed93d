// The syntax colouring of the editor's text as a list of spans: each statement keyword in its menu group's
// colour through the next ";", then the error marks ">" and the history marks "<". The main window applies
// the spans to its editor after a template, an error, an opened file or a history step.
#include "script/colouring.h"

#include <algorithm>
#include <climits>

// clang-format off
const HighlightKeyword HighlightKeywords[kHighlightKeywordCount] = {
    // the combinations
    {"Fusion", 0x800000}, {"Coupe", 0x800000}, {"Inter", 0x800000},
    // the primitives
    {"Cyl",    0xFF0000}, {"Par",   0xFF0000}, {"Arbre", 0xFF0000}, {"Cone",  0xFF0000}, {"EtiX",  0xFF0000},
    {"RevZ",   0xFF0000}, {"Sph",   0xFF0000}, {"Borgne", 0xFF0000}, {"RevX", 0xFF0000}, {"RevY",  0xFF0000},
    {"EtiY",   0xFF0000}, {"EtiZ",  0xFF0000}, {"PyrX",  0xFF0000}, {"PyrY",  0xFF0000}, {"PyrZ",  0xFF0000},
    // the profile statements
    {"Pt",     0x008000}, {"Cercle", 0x008000}, {"Poly", 0x008000}, {"Ellipse", 0x008000}, {"Oblong", 0x008000},
    // the placements
    {"Tx",     0x000080}, {"Ty",    0x000080}, {"Tz",    0x000080}, {"Rx",    0x000080}, {"Ry",    0x000080},
    {"Rz",     0x000080}, {"SymXY", 0x000080}, {"SymYZ", 0x000080}, {"SymZX", 0x000080}, {"Euler", 0x000080},
    // the primitives added since
    {"Texte",  0xFF0000},
};
// clang-format on

namespace {
constexpr std::string_view kTextKeyword = "Texte";

// What the editor's whole-word search takes for part of a word: letters, digits and "_", the accented
// letters of Latin text included.
bool IsWordCharacter(char16_t c)
{
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
    if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
    return c >= 0x0100 && c <= 0x024F;  // the Latin extensions, with Œ, Š, Ž, Ÿ and ƒ
}

char16_t AsciiLower(char16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c - 'A' + 'a') : c; }

// The keywords are ASCII, so only ASCII letters need folding.
bool MatchesAt(std::u16string_view text, size_t at, std::string_view word)
{
    if (at + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (AsciiLower(text[at + i]) != AsciiLower(static_cast<char16_t>(word[i]))) return false;
    if (at > 0 && IsWordCharacter(text[at - 1])) return false;
    const size_t after = at + word.size();
    return after == text.size() || !IsWordCharacter(text[after]);
}

size_t FindWord(std::u16string_view text, size_t from, std::string_view word)
{
    for (size_t at = from; at + word.size() <= text.size(); ++at)
        if (MatchesAt(text, at, word)) return at;
    return std::u16string_view::npos;
}

// The ";" that ends the statement whose keyword stands at "at". Texte's quoted text may hold ";": its span
// runs past the closing quote.
size_t StatementEnd(std::u16string_view text, size_t at, std::string_view keyword)
{
    const size_t semicolon = text.find(u';', at + 1);
    if (keyword != kTextKeyword) return semicolon;
    const size_t quote = text.find(u'"', at + 1);
    if (quote == std::u16string_view::npos || quote > semicolon) return semicolon;
    const size_t close = text.find(u'"', quote + 1);
    return close == std::u16string_view::npos ? semicolon : text.find(u';', close + 1);
}

void AddMarks(std::u16string_view text, char16_t mark, uint32_t colour, std::vector<ColourSpan>* spans)
{
    size_t at = text.find(mark);
    while (at != std::u16string_view::npos) {
        size_t end = at;
        while (end < text.size() && text[end] == mark) ++end;
        spans->push_back({static_cast<int>(at), static_cast<int>(end - at), colour});
        at = text.find(mark, end);
    }
}
}  // namespace

void ColourSpans(std::u16string_view text, std::vector<ColourSpan>* spans)
{
    spans->clear();
    // Offsets are ints, as the editor's are.
    text = text.substr(0, std::min<size_t>(text.size(), INT_MAX));
    for (const HighlightKeyword& keyword : HighlightKeywords) {
        size_t at = FindWord(text, 0, keyword.name);
        while (at != std::u16string_view::npos) {
            const size_t semicolon = StatementEnd(text, at, keyword.name);
            // Without a ";" after this match there is none after the later ones either: none is coloured.
            if (semicolon == std::u16string_view::npos) break;
            spans->push_back({static_cast<int>(at), static_cast<int>(semicolon - at + 1), keyword.colour});
            at = FindWord(text, semicolon + 1, keyword.name);
        }
    }
    AddMarks(text, u'>', kErrorMarkColour, spans);
    AddMarks(text, u'<', kHistoryMarkColour, spans);
}

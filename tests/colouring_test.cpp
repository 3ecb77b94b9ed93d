// Tests of the syntax colouring: the keyword list and its groups' colours, the whole-word and
// case-insensitive search, the span through the next ";", overlapping spans, and the error and history marks.
#include "script/colouring.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// One letter per character of the text for the colour it ends with: "." black, N navy, B blue, G green,
// M maroon, R red, P purple.
std::string Colours(std::u16string_view text)
{
    std::vector<ColourSpan> spans;
    ColourSpans(text, &spans);
    std::string shown(text.size(), '.');
    for (const ColourSpan& span : spans) {
        EXPECT_GE(span.start, 0);
        EXPECT_GT(span.length, 0);
        EXPECT_LE(static_cast<size_t>(span.start + span.length), text.size());
        char letter = '?';
        switch (span.colour) {
            case 0x800000:
                letter = 'N';
                break;
            case 0xFF0000:
                letter = 'B';
                break;
            case 0x008000:
                letter = 'G';
                break;
            case 0x000080:
                letter = 'M';
                break;
            case 0x0000FF:
                letter = 'R';
                break;
            case 0x800080:
                letter = 'P';
                break;
            default:
                ADD_FAILURE() << "colour " << span.colour;
        }
        for (int i = span.start; i < span.start + span.length; ++i) shown[static_cast<size_t>(i)] = letter;
    }
    return shown;
}

TEST(ColouringTest, KeywordsComeInTheirGroupsColours)
{
    const std::string_view names[kHighlightKeywordCount] = {
        "Fusion", "Coupe", "Inter", "Cyl",  "Par",  "Arbre", "Cone", "EtiX",  "RevZ",   "Sph",   "Borgne",
        "RevX",   "RevY",  "EtiY",  "EtiZ", "PyrX", "PyrY",  "PyrZ", "Pt",    "Cercle", "Poly",  "Ellipse",
        "Oblong", "Tx",    "Ty",    "Tz",   "Rx",   "Ry",    "Rz",   "SymXY", "SymYZ",  "SymZX", "Euler",
        "Texte"};
    for (int i = 0; i < kHighlightKeywordCount; ++i) {
        EXPECT_EQ(HighlightKeywords[i].name, names[i]) << i;
        const uint32_t expected = i < 3 ? 0x800000 : i < 18 ? 0xFF0000 : i < 23 ? 0x008000 : i < 33 ? 0x000080 : 0xFF0000;
        EXPECT_EQ(HighlightKeywords[i].colour, expected) << names[i];
    }
}

TEST(ColouringTest, AKeywordIsColouredThroughTheNextSemicolon)
{
    struct Case {
        std::u16string_view text;
        std::string_view colours;
    };
    const Case cases[] = {
        // a match with no ";" after it stays black
        {u"Tx(20);Pt(0,0) Fusion", "MMMMMMM.............."},
        // whole words only, any letter case
        {u"Ptx(1);", "......."},
        {u"PT(1,2);", "GGGGGGGG"},
        {u"fUSION;cyl(1,2);", "NNNNNNNBBBBBBBBB"},
        {u"_Cyl(1);Cyl2(1);éCyl(1);", "........................"},
        {u"(Cyl(1));", ".BBBBBBBB"},
        // the span runs to the next ";" whatever stands between, other keywords and line breaks included
        {u"Tx(1) Tx(2);", "MMMMMMMMMMMM"},
        {u"Cyl(1)\nA=2;", "BBBBBBBBBBB"},
        // a later keyword of the list overwrites an earlier one's span
        {u"Cyl(1) Tx(2);", "BBBBBBBMMMMMM"},
        {u"Tx(1) Cyl(2);", "MMMMMMMMMMMMM"},
        // the marks of the error stop and of the history
        {u">>>>Cyl(0);", "RRRRBBBBBBB"},
        {u"Cyl(1,2); Fusion; <<<<", "BBBBBBBBB.NNNNNNN.PPPP"},
        {u"Tx(1>2);", "MMMMRMMM"},
        // a text's ";" is the text's own; without its closing quote, the next ";" ends it
        {u"Texte(8,1,\"a;b\"); Tx(1);", "BBBBBBBBBBBBBBBBB.MMMMMM"},
        {u"Texte(8,1,\"a;b", "BBBBBBBBBBBBB."},
        {u"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Colours(c.text), c.colours) << std::string(c.text.begin(), c.text.end());
}

TEST(ColouringTest, OffsetsCountUtf16Units)
{
    // "€" is one unit, the musical symbol two.
    EXPECT_EQ(Colours(u"é€\U0001D11ECyl(1);"), "....BBBBBBB");
}

TEST(ColouringTest, ALongScriptIsColouredWithoutMissingAStatement)
{
    std::u16string text;
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        text += u"Cyl(5,10); Tz(1); Fusion;\r";
        expected += "BBBBBBBBBB.MMMMMM.NNNNNNN.";
    }
    EXPECT_EQ(Colours(text), expected);
}

}  // namespace

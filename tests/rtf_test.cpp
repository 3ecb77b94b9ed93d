// Tests of the RTF writer and reader: lines come back exactly, the written file is Windows-1252 RTF with the
// font, colours and bold, documents of other writers give their text, and hostile bytes are read in one pass.
#include "script/rtf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/encoding.h"
#include "tests/test_support.h"

namespace {

// One run per line, in the colour and weight the syntax colouring would give a statement.
RtfDocument Document(const std::vector<std::string>& lines)
{
    RtfDocument document{"Courier New", 10, {}};
    for (size_t i = 0; i < lines.size(); ++i)
        document.lines.push_back({{lines[i], i % 2 == 0 ? 0x000080u : 0u, i % 3 == 0}});
    return document;
}

std::vector<std::string> Read(std::string_view bytes)
{
    ScriptLines lines{"stale"};
    EXPECT_TRUE(ReadRtfLines(bytes, &lines)) << bytes.substr(0, 60);
    return LineStrings(lines);
}

TEST(RtfTest, WrittenLinesReadBackExactly)
{
    const std::string longLine = [] {
        std::string line;
        for (int i = 0; i < 500; ++i) line += "Pt(" + std::to_string(i) + ",é);";
        return line;
    }();
    const std::vector<std::vector<std::string>> documents = {
        {},
        {""},
        {"", "", ""},
        {"Cyl(5,10); Fusion;", "", "Tz(3);"},
        {"Piéce(1,2); { commentaire à l'été } ça coûte 5 € ; \\ fin", "Couleur(3);"},
        {"\tTx(1);\t\tTy(2);\t", "  deux blancs devant", "derrière  ", "12 commence par un chiffre"},
        {"{", "}", "\\", "{\\}", "\\par", "\\'e9 \\u233?"},
        {"« Œuvre » — ‘guillemets’ … ™ Ÿ ž ƒ", "✓ sans code 1252, \U0001D11E hors du plan de base"},
        {longLine, "", longLine + longLine},
        {"dernière ligne vide", ""},
        {"Texte(8,1,1,\"Léa; {ça} \\ (Œ) \"); Fusion;"},
        {"\x01 contrôles \x7F \xC2\x81"},
    };
    for (const std::vector<std::string>& lines : documents) {
        const std::string rtf = WriteRtf(Document(lines));
        EXPECT_EQ(Read(rtf), lines) << rtf;
    }
}

TEST(RtfTest, RunsKeepTheirFormattingInAWindows1252File)
{
    RtfDocument document{"Arial", 12, {}};
    document.lines.push_back({{"Cyl(1,2);", 0xFF0000, true}, {" ", 0, false}, {"Tx(1);", 0x000080, true}});
    document.lines.push_back({{"Piéce 5€ ✓ \U0001D11E", 0, false}});
    document.lines.push_back({{"Fusion;", 0x800000, true}, {"12", 0, false}});
    const std::string rtf = WriteRtf(document);

    EXPECT_TRUE(
        rtf.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
                        "{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green0\\blue0;\\red128\\green0\\blue0;"
                        "\\red0\\green0\\blue128;}"))
        << rtf;
    EXPECT_NE(rtf.find("\\fs24"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\cf1\\b Cyl(1,2);\\cf2\\b0  \\cf3\\b Tx(1);\\par"), std::string::npos) << rtf;
    // é and € have Windows-1252 codes; the check mark has none, the musical symbol is a surrogate pair.
    EXPECT_NE(rtf.find("Pi\\'e9ce 5\\'80 \\u10003? \\u-10188?\\u-8930?"), std::string::npos) << rtf;
    // A digit after a control word is separated from it.
    EXPECT_NE(rtf.find("\\cf4\\b Fusion;\\cf2\\b0 12\\par"), std::string::npos) << rtf;
    EXPECT_TRUE(rtf.ends_with("}\r\n"));
    for (const char c : rtf) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
    EXPECT_EQ(Read(rtf), (std::vector<std::string>{"Cyl(1,2); Tx(1);", "Piéce 5€ ✓ \U0001D11E", "Fusion;12"}));

    // A ";" would end the font's name in the table.
    EXPECT_NE(WriteRtf({"Bad;Font{é}", 10, {}}).find("\\fcharset0 BadFont\\{\\'e9\\};}"), std::string::npos);
}

TEST(RtfTest, OtherWritersDocumentsGiveTheirText)
{
    struct Case {
        std::string_view rtf;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // the rich-text editor's own style, with its tables, generator and a final \par
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1036{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}}\r\n"
         "{\\colortbl ;\\red0\\green0\\blue128;}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
         "\\pard\\cf1\\b\\f0\\fs20 Tx(20);\\cf0\\b0  Pi\\'e9ce\\par\r\n\\par\r\nCyl(1,2);\\par\r\n}\r\n",
         {"Tx(20); Piéce", "", "Cyl(1,2);"}},
        // no final \par: the text after the last one is a line
        {"{\\rtf1 a\\par b}", {"a", "b"}},
        {"{\\rtf1 a\\line b\\par}", {"a", "b"}},
        {"{\\rtf1}", {}},
        // unknown control words and symbols are dropped, known characters kept
        {"{\\rtf1\\foo\\bar-12 x\\baz y\\-z\\|\\:w}", {"xyzw"}},
        {"{\\rtf1 a\\tab b\\~c\\emdash d\\lquote e\\rquote\\_}", {"a\tb\u00A0c\u2014d\u2018e\u2019\u2011"}},
        // destinations without text, starred or known, whatever they hold
        {"{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}{\\*\\unknown {x}y}{\\pict\\pngblip 89504e}"
         "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt lien}} fin}",
         {"lien fin"}},
        // \u with the fallback of the enclosing \uc, groups restoring the count, and surrogate pairs
        {"{\\rtf1\\uc2 a\\u8364??b{\\uc1 c\\u8364?d}e\\u8364\\'80\\'80f}",
         {"a€b"
          "c€d"
          "e€f"}},
        {"{\\rtf1\\uc0 \\u233 e\\u-10188 \\u-8930 ?}", {"ée\U0001D11E?"}},
        {"{\\rtf1 \\u-10188?x \\u-8930?}", {"\xEF\xBF\xBDx \xEF\xBF\xBD"}},
        // the fallback stops at a group's end
        {"{\\rtf1\\uc3 {\\u233?}xyz}", {"éxyz"}},
        // binary data may hold braces
        {"{\\rtf1 a{\\*\\blip\\bin4 }}{{}b}", {"ab"}},
        // line breaks of the source are not text; a backslash before one is a paragraph
        {"{\\rtf1 a\r\nb\\\r\nc\\par}", {"ab", "c"}},
        // what follows the document's last brace is not part of it
        {"{\\rtf1 a}b\\par c", {"a"}},
        {"{\\rtf1 \\'41\\'e9\\'80\\'81\\'9F\\'00.}", {"Aé€\xC2\x81Ÿ."}},
        // line ends written as characters break the line, a CR LF pair once
        {"{\\rtf1 a\\'0ab\\u13?c\\'0d\\'0ad\\u13?\\u10?e\\'0d\\par}", {"a", "b", "c", "d", "e", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.rtf), c.lines) << c.rtf;
}

TEST(RtfTest, OnlyRtfIsTakenForRtf)
{
    for (const std::string_view bytes :
         {"", "{", "{\\rt", "Cyl(1,2);\r\n", " {\\rtf1 a}", "\xEF\xBB\xBF{\\rtf1 a}", "{\\RTF1 a}", "\\rtf1"}) {
        ScriptLines lines{"kept"};
        EXPECT_FALSE(ReadRtfLines(bytes, &lines)) << bytes;
        EXPECT_EQ(LineStrings(lines), std::vector<std::string>{"kept"});
    }
}

TEST(RtfTest, HostileDocumentsAreReadInOnePass)
{
    // Groups nested far deeper than a recursive reader's stack would allow, closed or not.
    const std::string open(100000, '{');
    const std::string close(100000, '}');
    EXPECT_EQ(Read("{\\rtf1 a" + open + "b\\par c" + close + "d}"), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(Read("{\\rtf1 a" + open + "b"), std::vector<std::string>{"ab"});
    std::string deepCounts = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i) deepCounts += "{\\uc2 ";
    EXPECT_EQ(Read(deepCounts + "\\u233xyz"), std::vector<std::string>{"éz"});
    EXPECT_EQ(Read("{\\rtf1{\\*" + open + "x" + close + "}y}"), std::vector<std::string>{"y"});

    // Cut short anywhere, even inside an escape or a control word.
    const std::string whole = WriteRtf(Document({"Piéce(1,2); 5€ ✓", "", "{Tx(1);}\t\\"}));
    for (size_t length = 5; length <= whole.size(); ++length) {
        ScriptLines lines;
        EXPECT_TRUE(ReadRtfLines(std::string_view(whole).substr(0, length), &lines)) << length;
        EXPECT_LE(lines.size(), 3u);
    }
    struct Case {
        std::string_view rtf;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"{\\rtf1 a\\u", {"a"}},
        {"{\\rtf1 a\\u-", {"a-"}},
        {"{\\rtf1 a\\u233", {"aé"}},
        {"{\\rtf1 a\\'", {"a"}},
        {"{\\rtf1 a\\'e", {"a"}},
        {"{\\rtf1 a\\'zz", {"azz"}},
        {"{\\rtf1 a\\", {"a"}},
        {"{\\rtf1 a\\bin", {"a"}},
        {"{\\rtf1 a\\bin999999999999999999999 b}", {"a"}},
        {"{\\rtf1 a\\bin-5 b}", {"ab"}},
        {"{\\rtf1\\uc99999999999 a\\u233 bc}", {"aé"}},
        {"{\\rtf1 a\\u99999999999999999999?b}",
         {"a\xEF\xBF\xBD"
          "b"}},
        {"{\\rtf1 a\\u-99999999999999?b}",
         {"a\xEF\xBF\xBD"
          "b"}},
        {"{\\rtf1 a}}}}}b", {"a"}},
        {"{\\rtf1 \x01\x02\x7F\xFF\tz}", {"\x7F\xC3\xBF\tz"}},
        {std::string_view("{\\rtf1 a\0b}", 11), {"ab"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.rtf), c.lines) << c.rtf;

    // A control word as long as the file, and pure noise.
    EXPECT_EQ(Read("{\\rtf1 \\" + std::string(1 << 20, 'x') + "12 y}"), std::vector<std::string>{"y"});
    std::string noise = "{\\rtf1 ";
    uint32_t seed = 12345;
    for (int i = 0; i < (1 << 20); ++i) {
        seed = seed * 1664525u + 1013904223u;
        noise.push_back(static_cast<char>(seed >> 24));
    }
    ScriptLines lines;
    EXPECT_TRUE(ReadRtfLines(noise, &lines));
    size_t total = 0;
    for (size_t i = 0; i < lines.size(); ++i) total += lines[i].size();
    EXPECT_LE(total, 3 * noise.size());
}

// A damaged file says so, so that the part read is not saved over the whole; a sound one reads complete.
TEST(RtfTest, ADamagedDocumentIsReportedAsReadInPart)
{
    const std::string ours = WriteRtf(Document({"Cyl(5,5);", "Fusion;"}));
    struct Case {
        std::string rtf;
        bool complete;
    };
    const Case cases[] = {
        {ours, true},
        {ours + "\r\n\r\n", true},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}}", true},
        {"{\\rtf1 a}b\\par c", true},
        {"{\\rtf1{\\header x\\par}Cyl(5,5);\\par}", true},
        {ours.substr(0, ours.size() - 3), false},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}Cyl(5,5);\\par Fusion;\\par}", false},
        {"{\\rtf1{\\*\\bidule Cyl(5,5);\\par Fusion;\\par}}\r\n", false},
        {"{\\rtf1{\\fonttbl Cyl(5,5);\\par Fusion;\\par}}", false},
        {"{\\rtf1 Cyl(5,5);\\par\\bin99999999 Fusion;\\par}", false},
    };
    for (const Case& c : cases) {
        ScriptLines lines;
        bool complete = !c.complete;
        EXPECT_TRUE(ReadRtfLines(c.rtf, &lines, &complete));
        EXPECT_EQ(complete, c.complete) << c.rtf;
    }
}

// Past the line limit the readers stop one line after it, whatever the file's size.
TEST(RtfTest, ReadersStopOneLinePastTheLimit)
{
    std::string pars = "{\\rtf1 ";
    std::string newlines;
    for (size_t i = 0; i < kMaxTextLines + 100; ++i) {
        pars += "\\par ";
        newlines += '\n';
    }
    ScriptLines lines;
    ASSERT_TRUE(ReadRtfLines(pars, &lines));
    EXPECT_EQ(lines.size(), kMaxTextLines + 1);
    EXPECT_EQ(PlainTextLines(newlines).size(), kMaxTextLines + 1);
    EXPECT_EQ(PlainTextLines(newlines.substr(100)).size(), kMaxTextLines);
}

}  // namespace

// Text conversions: editor lines to Windows-1252 codes and back to a file's bytes, and plain-text script files.
#include "script/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

TEST(EncodingTest, EditorTextBecomesWindows1252Codes)
{
    struct Case {
        std::string utf8;
        std::string codes;
    };
    const Case cases[] = {
        {"Pt(1,2);", "Pt(1,2);"},
        {"Piéce è ê ë", "Pi\xE9""ce \xE8 \xEA \xEB"},
        {"\xE2\x82\xAC", "\x80"},                 // euro sign
        {"\xE2\x9C\x93", "\x81"},                 // a check mark has no code
        {"\xFF(", "\x81("},                       // an invalid byte counts as one character
        {"\xE2\x82", "\x81\x81"},                 // a truncated sequence
        {"\xC0\xAF", "\x81\x81"},                 // an overlong form
    };
    for (const Case& c : cases) {
        char out[64];
        const int n = Utf8ToWindows1252(c.utf8, out, 64);
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.codes) << c.utf8;
    }
    char out[3];
    EXPECT_EQ(Utf8ToWindows1252("abcdef", out, 3), 3);
}

// Every Windows-1252 byte read into the editor is written back as the same byte; a character without a code
// stops the writing and is named.
TEST(EncodingTest, EditorTextWritesBackAsWindows1252)
{
    std::string all;
    for (int code = 0; code < 256; ++code) all.push_back(static_cast<char>(code));
    std::string utf8;
    AppendWindows1252AsUtf8(all, &utf8);
    std::string written;
    char32_t missing = 0;
    EXPECT_TRUE(AppendUtf8AsWindows1252(utf8, &written, &missing));
    EXPECT_EQ(written, all);

    struct Case {
        std::string utf8;
        std::string written;
        char32_t missing;
    };
    const Case cases[] = {
        {"a ✓ b", "a ", 0x2713},
        {"é\xFF", "\xE9", 0xFFFD},  // an invalid byte
        {"\xC2\x80", "", 0x80},     // U+0080 has no code: 0x80 is the euro sign
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_FALSE(AppendUtf8AsWindows1252(c.utf8, &out, &missing)) << c.utf8;
        EXPECT_EQ(out, c.written);
        EXPECT_EQ(missing, c.missing);
    }
}

TEST(EncodingTest, CharacterOffsetsCountCodePoints)
{
    const std::string text = "é€a";
    EXPECT_EQ(CharacterCount(text), 3u);
    EXPECT_EQ(Utf8OffsetOfCharacter(text, 1), 2u);
    EXPECT_EQ(Utf8OffsetOfCharacter(text, 2), 5u);
    EXPECT_EQ(Utf8OffsetOfCharacter(text, 9), text.size());
}

TEST(EncodingTest, PlainTextFilesSplitIntoLines)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"\r", {""}},
        {"\r\n", {""}},
        {"a", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\r\r", {"a", "b", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\r\nb\n\r", {"a", "", "b", ""}},
        {"\n\r\n\r", {"", "", ""}},
        {"Cyl(5,10);\r\nFusion;\nTx(1);\rCoupe;", {"Cyl(5,10);", "Fusion;", "Tx(1);", "Coupe;"}},
        {"\xEF\xBB\xBFPi\xC3\xA9"
         "ce;",
         {"Piéce;"}},
        {"\xEF\xBB\xBF\r\nb\r\n", {"", "b"}},
        {"\xEF\xBB\xBF", {}},
        {"a\xEF\xBB\xBF", {"a\xEF\xBB\xBF"}},  // a BOM only counts at the start
        // not UTF-8: Windows-1252, whose wider characters do not move the line breaks
        {"Pi\xE9"
         "ce;\n\x80",
         {"Piéce;", "€"}},
        {"\x80\r\n\x80\x80\r\xE9\n\n", {"€", "€€", "é", ""}},
        {"\xEF\xBB\xBF\xFF\n", {"ï»¿ÿ"}},
    };
    for (const Case& c : cases) EXPECT_EQ(LineStrings(PlainTextLines(c.bytes)), c.lines) << c.bytes;
}

}  // namespace

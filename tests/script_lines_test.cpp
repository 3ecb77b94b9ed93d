// Tests of the compact line store: splitting in place, and lines that stay exact through replacements longer
// and shorter than themselves, replacements taken from the store's own text, and the compaction they cause.
#include "host/script_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

TEST(ScriptLinesTest, SplittingStopsAtTheBound)
{
    struct Case {
        std::string text;
        size_t maxLines;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\nb\nc\n", 2, {"a", "b"}},
        {"a\r\nb\r\nc", 3, {"a", "b", "c"}},
        {"a\rb\rc", 1, {"a"}},
        {"\n\n\n", 0, {}},
        {"abc", 1, {"abc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(LineStrings(SplitLines(c.text, c.maxLines)), c.lines) << c.text;
}

TEST(ScriptLinesTest, ReplacedLinesReadBackExactly)
{
    ScriptLines lines = {"Cyl(5,10);", "Pt(0,20);Cyl(5,-1);", ""};
    lines.Replace(1, "Pt(0,20);>>>>Cyl(5,-1);");
    lines.Replace(0, "Cyl");
    lines.Replace(2, lines[1]);
    lines.Replace(1, lines[1].substr(9));
    lines.Append("Fusion;");
    EXPECT_EQ(LineStrings(lines),
              (std::vector<std::string>{"Cyl", ">>>>Cyl(5,-1);", "Pt(0,20);>>>>Cyl(5,-1);", "Fusion;"}));
}

// A long series of edits checked against plain strings: lines grow, shrink and copy one another (the store's
// own text as the source), so that the room of old texts is given back many times over: after a line has grown,
// at most half of the buffer, or 4 KiB, is room no line uses.
TEST(ScriptLinesTest, ManyEditsKeepEveryLine)
{
    std::vector<std::string> expected;
    ScriptLines lines;
    uint32_t seed = 2024;
    const auto next = [&seed](uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int step = 0; step < 20000; ++step) {
        const uint32_t choice = next(10);
        bool grew = false;
        if (expected.empty() || choice == 0) {
            const std::string line(next(200), static_cast<char>('a' + step % 26));
            expected.push_back(line);
            lines.Append(line);
        } else if (choice < 4) {
            const size_t from = next(static_cast<uint32_t>(expected.size()));
            const size_t to = next(static_cast<uint32_t>(expected.size()));
            const size_t start = next(static_cast<uint32_t>(expected[from].size()) + 1);
            grew = expected[from].size() - start > expected[to].size();
            expected[to] = expected[from].substr(start);
            lines.Replace(to, lines[from].substr(start));
        } else {
            const size_t index = next(static_cast<uint32_t>(expected.size()));
            const std::string line = std::to_string(step) + std::string(next(300), '>');
            grew = line.size() > expected[index].size();
            expected[index] = line;
            lines.Replace(index, line);
        }
        if (grew) {
            size_t used = 0;
            for (const std::string& line : expected) used += line.size();
            ASSERT_LE(lines.TextBytes(), std::max<size_t>(used + 4096, 2 * used)) << step;
        }
        if (step % 1000 == 999) {
            ASSERT_EQ(LineStrings(lines), expected) << step;
        }
    }
    EXPECT_EQ(LineStrings(lines), expected);
    ScriptLines copy = lines;
    EXPECT_TRUE(copy == lines);
    copy.Replace(0, "autre");
    EXPECT_FALSE(copy == lines);
    lines.Clear();
    EXPECT_TRUE(lines.empty());
}

}  // namespace

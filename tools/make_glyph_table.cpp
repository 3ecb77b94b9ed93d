// Build tool: turns the simplex Roman Hershey font (rowmans.jhf of Debian's hershey-fonts-data) into the
// glyph table the Texte statement draws with, and composes the French accented letters from a base glyph and
// accent strokes. Usage: make_glyph_table FONT.jhf OUT.cpp
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/glyphs.h"

namespace {
// Font units: x from the glyph's middle, y downwards; letters stand on y = 9, capitals reach y = -12 and the
// small letters y = -5.
constexpr int kBaseline = 9;
constexpr int kCapitalTop = -12;
constexpr int kSmallTop = -5;

struct Point {
    int x, y;
};
using Stroke = std::vector<Point>;

struct FontGlyph {
    int left = 0, right = 0;
    std::vector<Stroke> strokes;
};

[[noreturn]] void Fail(const std::string& message)
{
    std::cerr << "make_glyph_table: " << message << '\n';
    std::exit(1);
}

// One line of the .jhf format: a 5-column glyph number, a 3-column count of coordinate pairs, then the pairs
// as two characters each, coordinates counted from 'R'; the first pair is the glyph's left and right edge, and
// " R" lifts the pen.
FontGlyph ParseGlyph(const std::string& line, int lineNumber)
{
    if (line.size() < 10) Fail("line " + std::to_string(lineNumber) + " is too short");
    const int pairs = std::atoi(line.substr(5, 3).c_str());
    if (pairs < 1 || line.size() < 8 + 2 * static_cast<size_t>(pairs))
        Fail("line " + std::to_string(lineNumber) + " holds fewer pairs than it says");
    FontGlyph glyph;
    glyph.left = line[8] - 'R';
    glyph.right = line[9] - 'R';
    Stroke stroke;
    for (int p = 1; p < pairs; ++p) {
        const char a = line[8 + 2 * p], b = line[9 + 2 * p];
        if (a == ' ' && b == 'R') {
            if (!stroke.empty()) glyph.strokes.push_back(stroke);
            stroke.clear();
            continue;
        }
        stroke.push_back({a - 'R', b - 'R'});
    }
    if (!stroke.empty()) glyph.strokes.push_back(stroke);
    return glyph;
}

std::vector<FontGlyph> ReadFont(const char* path)
{
    std::ifstream in(path);
    if (!in) Fail(std::string("cannot read ") + path);
    std::vector<FontGlyph> glyphs;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) glyphs.push_back(ParseGlyph(line, lineNumber));
    }
    // The file holds the printable ASCII characters 32..126 in order (and a degree sign after them).
    if (glyphs.size() < 95) Fail(std::string(path) + " holds fewer than the 95 printable ASCII characters");
    glyphs.resize(95);
    return glyphs;
}

// Accents are drawn above the small letters' top or the capitals' top, about the glyph's middle (x = 0).
enum class Accent { Acute, Grave, Circumflex, Diaeresis, Cedilla };

void AddDot(std::vector<Stroke>* strokes, int x, int y)
{
    // The font's own dot (the one of i): a small diamond.
    strokes->push_back({{x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}, {x - 1, y}});
}

void AddAccent(std::vector<Stroke>* strokes, Accent accent, bool capital)
{
    const int low = (capital ? kCapitalTop : kSmallTop) - 3;  // the accent's lowest point
    const int spread = capital ? 4 : 3;
    switch (accent) {
        case Accent::Acute: strokes->push_back({{-1, low}, {2, low - 4}}); break;
        case Accent::Grave: strokes->push_back({{1, low}, {-2, low - 4}}); break;
        case Accent::Circumflex: strokes->push_back({{-3, low}, {0, low - 3}, {3, low}}); break;
        case Accent::Diaeresis:
            AddDot(strokes, -spread, low - 1);
            AddDot(strokes, spread, low - 1);
            break;
        case Accent::Cedilla:
            strokes->push_back({{0, kBaseline}, {0, kBaseline + 2}, {2, kBaseline + 3}, {2, kBaseline + 4},
                                {0, kBaseline + 5}});
            break;
    }
}

struct Composition {
    unsigned char code;  // Windows-1252
    char base;
    Accent accent;
};

// clang-format off
constexpr Composition kCompositions[] = {
    {0xE9, 'e', Accent::Acute}, {0xE8, 'e', Accent::Grave}, {0xEA, 'e', Accent::Circumflex},
    {0xEB, 'e', Accent::Diaeresis}, {0xE0, 'a', Accent::Grave}, {0xE2, 'a', Accent::Circumflex},
    {0xF9, 'u', Accent::Grave}, {0xFB, 'u', Accent::Circumflex}, {0xF4, 'o', Accent::Circumflex},
    {0xEE, 'i', Accent::Circumflex}, {0xEF, 'i', Accent::Diaeresis}, {0xE7, 'c', Accent::Cedilla},
    {0xC9, 'E', Accent::Acute}, {0xC8, 'E', Accent::Grave}, {0xCA, 'E', Accent::Circumflex},
    {0xCB, 'E', Accent::Diaeresis}, {0xC0, 'A', Accent::Grave}, {0xC2, 'A', Accent::Circumflex},
    {0xD9, 'U', Accent::Grave}, {0xDB, 'U', Accent::Circumflex}, {0xD4, 'O', Accent::Circumflex},
    {0xCE, 'I', Accent::Circumflex}, {0xCF, 'I', Accent::Diaeresis}, {0xC7, 'C', Accent::Cedilla},
};
// clang-format on

FontGlyph Compose(const FontGlyph& base, const Composition& c)
{
    FontGlyph glyph = base;
    // The accent takes the place of the dot of i.
    if (c.base == 'i') {
        std::erase_if(glyph.strokes, [](const Stroke& s) {
            for (const Point& p : s)
                if (p.y >= kSmallTop) return false;
            return true;
        });
    }
    AddAccent(&glyph.strokes, c.accent, c.base >= 'A' && c.base <= 'Z');
    return glyph;
}

struct Segment {
    int x0, y0, x1, y1;
};

// The glyph's segments with x from its left edge and y upwards from the baseline; a segment of no length
// (a point the font repeats) is left out.
std::vector<Segment> SegmentsOf(const FontGlyph& glyph)
{
    std::vector<Segment> segments;
    for (const Stroke& stroke : glyph.strokes)
        for (size_t k = 1; k < stroke.size(); ++k) {
            const Point a = stroke[k - 1], b = stroke[k];
            if (a.x == b.x && a.y == b.y) continue;
            segments.push_back({a.x - glyph.left, kBaseline - a.y, b.x - glyph.left, kBaseline - b.y});
        }
    return segments;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) Fail("usage: make_glyph_table FONT.jhf OUT.cpp");
    const std::vector<FontGlyph> ascii = ReadFont(argv[1]);
    std::vector<FontGlyph> table(256);
    std::vector<bool> present(256, false);
    for (int c = 32; c <= 126; ++c) {
        table[c] = ascii[c - 32];
        present[c] = true;
    }
    for (const Composition& c : kCompositions) {
        table[c.code] = Compose(ascii[c.base - 32], c);
        present[c.code] = true;
    }

    std::ostringstream segments, glyphs;
    int segmentCount = 0;
    for (int c = 0; c < 256; ++c) {
        if (!present[c]) {
            glyphs << "    {false, 0, 0, 0},\n";
            continue;
        }
        const std::vector<Segment> own = SegmentsOf(table[c]);
        const int advance = table[c].right - table[c].left;
        if (advance < 0 || advance > 255 || own.size() > 255) Fail("glyph " + std::to_string(c) + " is out of range");
        glyphs << "    {true, " << advance << ", " << segmentCount << ", " << own.size() << "},  // " << c << '\n';
        for (const Segment& s : own) {
            for (const int y : {s.y0, s.y1})
                if (y < kGlyphLowest || y > kGlyphHighest) Fail("glyph " + std::to_string(c) + " leaves the heights");
            segments << "    {" << s.x0 << ", " << s.y0 << ", " << s.x1 << ", " << s.y1 << "},\n";
            ++segmentCount;
        }
    }

    std::ofstream out(argv[2]);
    out << "// Generated at build time by tools/make_glyph_table.cpp from the simplex Roman Hershey font: do not edit.\n"
           "#include \"model/glyphs.h\"\n\n"
           "const GlyphSegment kGlyphSegments[] = {\n"
        << segments.str()
        << "};\n\n"
           "const Glyph kGlyphs[256] = {\n"
        << glyphs.str() << "};\n";
    if (!out) Fail(std::string("cannot write ") + argv[2]);
    return 0;
}

// Tests of the drawing surface: the palette, the RGB565 conversions, the pen and line drawing with its
// clipping, and the text of the built-in font.
#include "render/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>

#include "render/font.h"
#include "tests/test_support.h"

namespace {
// Starts each test from an all-white picture and a black pen.
class SurfaceTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ClearImage();
        SetColour(kBlack);
    }

    // Pixels are stored as RGB565 and indexed by row, then column, and At converts them back to
    // 24-bit colour.
    static uint32_t At(int x, int y) { return FromRgb565(gSurface.pixels[y][x]); }

    // The pixels that differ from white.
    static std::set<std::pair<int, int>> Inked()
    {
        // Comparing with kWhite works because white survives the round trip to RGB565, as the next
        // test checks.
        std::set<std::pair<int, int>> inked;
        for (int y = 0; y < kSurfaceHeight; ++y)
            for (int x = 0; x < kSurfaceWidth; ++x)
                if (At(x, y) != kWhite) inked.insert({x, y});
        return inked;
    }
};

// Codes 9 to 31 are checked to be black by the second loop.
TEST_F(SurfaceTest, PaletteGivesTheColoursOfTheColourCodes)
{
    // Code c is drawn with ShadingPalette[c - 1].
    const struct {
        int code;
        uint32_t colour;
    } cases[] = {
        {1, 0x0000FF},   {2, 0x008000},   {3, 0x00FFFF},  {4, 0xFF0000},   {5, 0xFF00FF},   {6, 0xFFFF00},
        {7, 0x808080},   {8, 0x000000},   {32, 0x000000}, {33, 0x000008},  {63, 0x0000F8},  {64, 0x000000},
        {65, 0x000800},  {95, 0x00F800},  {96, 0},        {127, 0x00F8F8}, {159, 0xF80000}, {160, 0},
        {191, 0xF800F8}, {223, 0xF8F800}, {224, 0},       {232, 0x404040}, {255, 0xF8F8F8}, {256, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ShadingPalette[c.code - 1], c.colour) << "code " << c.code;
    for (int code = 9; code <= 31; ++code) EXPECT_EQ(ShadingPalette[code - 1], kBlack) << "code " << code;
}

// ToRgb565(0xFF0000) is 0x001F, so 24-bit colours keep blue in their high byte, and kRed maps to
// 0xF800. The loop checks that each of the 65536 stored values converts out and back unchanged.
TEST_F(SurfaceTest, Rgb565KeepsWhiteBlackAndEveryStoredValue)
{
    EXPECT_EQ(ToRgb565(kWhite), 0xFFFF);
    EXPECT_EQ(FromRgb565(0xFFFF), kWhite);
    EXPECT_EQ(FromRgb565(ToRgb565(kBlack)), kBlack);
    EXPECT_EQ(FromRgb565(ToRgb565(kRed)), kRed);
    EXPECT_EQ(ToRgb565(kRed), 0xF800);
    EXPECT_EQ(ToRgb565(0xFF0000), 0x001F);  // blue in the low bits
    for (uint32_t pixel = 0; pixel <= 0xFFFF; ++pixel)
        ASSERT_EQ(ToRgb565(FromRgb565(static_cast<uint16_t>(pixel))), pixel);
}

TEST_F(SurfaceTest, ClearImageWhitensEveryPixelAndKeepsThePen)
{
    SetColour(kRed);
    for (int y = 0; y < kSurfaceHeight; ++y)
        for (int x = 0; x < kSurfaceWidth; ++x) gSurface.pixels[y][x] = static_cast<uint16_t>(x * 7 + y);
    ClearImage();
    EXPECT_TRUE(Inked().empty());
    EXPECT_EQ(gSurface.penColour, kRed);
}

TEST_F(SurfaceTest, PutPixelIgnoresPointsOutsideThePicture)
{
    PutPixel(0, 0, kRed);
    PutPixel(kSurfaceWidth - 1, kSurfaceHeight - 1, kBlack);
    // The points outside the picture include INT_MIN and INT_MAX, so the bounds test must not
    // overflow.
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {kSurfaceWidth, 5}, {5, kSurfaceHeight}, {INT_MIN, INT_MAX}})
        PutPixel(x, y, kBlack);
    EXPECT_EQ(Inked(), (std::set<std::pair<int, int>>{{0, 0}, {kSurfaceWidth - 1, kSurfaceHeight - 1}}));
    EXPECT_EQ(At(0, 0), kRed);
}

// Each direction checks that the pen ends on the line's end point.
TEST_F(SurfaceTest, LinesExcludeTheirEndPointInEveryDirection)
{
    const struct {
        int dx, dy;
    } directions[] = {{10, 3}, {3, 10}, {-10, 3}, {-3, 10}, {10, -3}, {3, -10}, {-10, -3}, {-3, -10}, {7, 0}, {0, 7},
                      {-7, 0}, {0, -7}, {5, 5},   {-5, 5},  {5, -5},  {-5, -5}, {12, 6},   {-12, 6},  {1, 0}, {100, 1}};
    for (const auto& d : directions) {
        ClearImage();
        const int x0 = 600, y0 = 400;
        Line(x0, y0, x0 + d.dx, y0 + d.dy);
        EXPECT_EQ(PenX(), x0 + d.dx);
        EXPECT_EQ(PenY(), y0 + d.dy);
        const auto inked = Inked();
        const int steps = std::max(std::abs(d.dx), std::abs(d.dy));
        // One pixel per step of the major axis, the start included and the end excluded, each within half a
        // pixel of the ideal line.
        EXPECT_EQ(static_cast<int>(inked.size()), steps) << d.dx << "," << d.dy;
        EXPECT_TRUE(inked.count({x0, y0}));
        EXPECT_FALSE(inked.count({x0 + d.dx, y0 + d.dy}));
        for (const auto& [x, y] : inked) {
            // For an x-major line, cross / dx is the pixel's vertical offset from the ideal line,
            // so 2|cross| ≤ steps bounds it by half a pixel. For (10,3), pixel (1,0) gives cross 3
            // and 6 ≤ 10.
            const long cross = static_cast<long>(x - x0) * d.dy - static_cast<long>(y - y0) * d.dx;
            EXPECT_LE(2 * std::abs(cross), steps) << d.dx << "," << d.dy << " pixel " << x << "," << y;
        }
    }
}

TEST_F(SurfaceTest, RelativeMovesAndLinesFollowThePen)
{
    MoveTo(100, 100);
    MoveRel(5, -5);
    EXPECT_EQ(PenX(), 105);
    EXPECT_EQ(PenY(), 95);
    EXPECT_TRUE(Inked().empty());
    SetColour(kRed);
    LineRel(0, 3);
    EXPECT_EQ(PenY(), 98);
    // LineRel(0,3) from (105,95) inks rows 95 to 97, the end row 98 excluded.
    EXPECT_EQ(Inked(), (std::set<std::pair<int, int>>{{105, 95}, {105, 96}, {105, 97}}));
    EXPECT_EQ(At(105, 96), kRed);
    LineTo(105, 98);  // a line of no length draws nothing
    EXPECT_EQ(Inked().size(), 3u);
    // A relative move of 10 from INT_MAX − 1 ends at INT_MAX, so pen arithmetic saturates instead
    // of wrapping.
    MoveTo(INT_MAX - 1, 0);
    MoveRel(10, 0);
    EXPECT_EQ(PenX(), INT_MAX);
}

// The pixels of a whole line by the textbook incremental algorithm, kept when they fall on the picture.
std::set<std::pair<int, int>> ReferenceLine(int x0, int y0, int x1, int y1)
{
    // Plots before stepping, so the start is included and the end excluded. The minor axis
    // advances only when error is strictly positive. Tracing (0,0)–(3,1): error −1 plots (0,0);
    // then error 1 plots (1,0) and steps y; then it plots (2,1).
    std::set<std::pair<int, int>> pixels;
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int x = x0, y = y0, error = 2 * minor - major;
    for (int i = 0; i < major; ++i) {
        if (x >= 0 && x < kSurfaceWidth && y >= 0 && y < kSurfaceHeight) pixels.insert({x, y});
        if (error > 0) {
            (xMajor ? y : x) += xMajor ? sy : sx;
            error -= 2 * major;
        }
        error += 2 * minor;
        (xMajor ? x : y) += xMajor ? sx : sy;
    }
    return pixels;
}

// Clipping must keep the whole line's stepping phase, so the visible pixels match the unclipped
// reference plotted and then cut to the picture.
TEST_F(SurfaceTest, ClippedLinesKeepThePixelsOfTheWholeLine)
{
    const struct {
        int x0, y0, x1, y1;
    } segments[] = {
        {-3000, -1000, 4000, 1700}, {4000, 1700, -3000, -1000}, {-50, 900, 1300, -90},  {1250, 30, -70, 700},
        {-7000, 813, 9000, -17},    {600, -5000, 601, 5000},    {-20, -20, 1500, 1000}, {1199, 799, -1, -1},
        {-100, 10, -10, 400},       {0, 810, 1199, 800},        {2000, 100, 1300, 700},
    };
    for (const auto& s : segments) {
        ClearImage();
        Line(s.x0, s.y0, s.x1, s.y1);
        EXPECT_EQ(Inked(), ReferenceLine(s.x0, s.y0, s.x1, s.y1)) << s.x0 << "," << s.y0 << " " << s.x1 << "," << s.y1;
    }
}

TEST_F(SurfaceTest, LinesWithHugeCoordinatesDrawOnlyTheirVisiblePart)
{
    // The span from INT_MIN to INT_MAX overflows an int difference, yet exactly the pixels (k,k)
    // for every row must be drawn.
    Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // the diagonal through the origin, one pixel per column
    auto inked = Inked();
    EXPECT_EQ(inked.size(), static_cast<size_t>(kSurfaceHeight));
    for (int k = 0; k < kSurfaceHeight; ++k) EXPECT_TRUE(inked.count({k, k})) << k;

    ClearImage();
    Line(INT_MIN, 400, INT_MAX, 400);
    inked = Inked();
    EXPECT_EQ(inked.size(), static_cast<size_t>(kSurfaceWidth));
    EXPECT_TRUE(inked.count({0, 400}) && inked.count({kSurfaceWidth - 1, 400}));

    ClearImage();
    // These lines lie wholly outside the picture, as does the LineRel from INT_MAX, so nothing may
    // be inked.
    Line(INT_MIN, INT_MAX, INT_MAX, INT_MAX - 5);
    Line(-2000000000, -1, 2000000000, -1);
    MoveTo(INT_MAX, INT_MAX);
    LineRel(INT_MAX, INT_MAX);
    EXPECT_TRUE(Inked().empty());
}

TEST_F(SurfaceTest, TextIsDrawnInThePenColourFromItsTopLeftCorner)
{
    SetColour(kRed);
    TextAt(100, 50, "H1");
    const auto inked = Inked();
    ASSERT_FALSE(inked.empty());
    // Every inked pixel must fall in its character's cell, kCharAdvance wide and kLineHeight tall,
    // and be set in that character's glyph.
    for (const auto& [x, y] : inked) {
        EXPECT_GE(x, 100);
        EXPECT_LT(x, 100 + 2 * kCharAdvance);
        EXPECT_GE(y, 50);
        EXPECT_LT(y, 50 + kLineHeight);
        EXPECT_EQ(At(x, y), kRed);
        const int column = (x - 100) % kCharAdvance, row = y - 50;
        EXPECT_TRUE(GlyphPixel("H1"[(x - 100) / kCharAdvance], column, row));
    }
    // The H's two uprights and bar.
    EXPECT_TRUE(inked.count({100, 50}) && inked.count({104, 56}) && inked.count({102, 53}));
    EXPECT_FALSE(inked.count({102, 50}));
    // The pen does not move.
    MoveTo(7, 8);
    // TextAtPen draws at the pen without moving it; the glyph 'A' has a pixel at column 1 of row
    // 0.
    TextAtPen("A");
    EXPECT_EQ(PenX(), 7);
    EXPECT_EQ(PenY(), 8);
    EXPECT_TRUE(Inked().count({7 + 1, 8}));
    EXPECT_EQ(TextWidth("12"), 2 * kCharAdvance);
}

TEST_F(SurfaceTest, EveryPrintableCharacterHasADistinctGlyph)
{
    std::set<std::string> shapes;
    // The printable ASCII range 33 to 126 must give non-empty glyphs with no two bit patterns
    // alike.
    for (int c = 33; c <= 126; ++c) {
        std::string bits;
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int column = 0; column < kGlyphWidth; ++column)
                bits += GlyphPixel(static_cast<char>(c), column, row) ? '#' : '.';
        EXPECT_NE(bits.find('#'), std::string::npos) << static_cast<char>(c);
        EXPECT_TRUE(shapes.insert(bits).second) << "glyph of " << static_cast<char>(c) << " repeats another";
    }
    for (int row = 0; row < kGlyphHeight; ++row)
        for (int column = 0; column < kGlyphWidth; ++column) EXPECT_FALSE(GlyphPixel(' ', column, row));
}

TEST_F(SurfaceTest, TextClipsAtTheEdgesAndDrawsOtherCharactersAsABox)
{
    TextAt(kSurfaceWidth - 3, kSurfaceHeight - 4, "WWW");
    // Only the bottom-right corner of "WWW" and the top-left remains of "8888" may show; the
    // strings placed at extreme coordinates must draw nothing.
    TextAt(-4, -6, "8888");
    TextAt(INT_MAX - 2, INT_MIN, "X");
    TextAt(INT_MIN, 100, "0123456789");
    EXPECT_FALSE(Inked().empty());
    for (const auto& [x, y] : Inked())
        EXPECT_TRUE((x >= kSurfaceWidth - 3 && y >= kSurfaceHeight - 4) || (x < 20 && y < 3)) << x << "," << y;

    ClearImage();
    // The two bytes draw a single box, so nothing may reach past one glyph width.
    TextAt(10, 10, "é");  // one character of two UTF-8 bytes: one box
    const auto inked = Inked();
    EXPECT_TRUE(inked.count({10, 10}) && inked.count({14, 16}));
    for (const auto& [x, y] : inked) EXPECT_LT(x, 10 + kGlyphWidth);
}
}  // namespace

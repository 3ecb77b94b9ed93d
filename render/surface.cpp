// The drawing surface and its canvas operations (pen, clipped Bresenham lines, text), and the colour table
// ShadingPalette built at start.
#include "render/surface.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "render/font.h"

DrawingSurface gSurface;
uint32_t ShadingPalette[256];

namespace {
constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) { return red | green << 8 | blue << 16; }

// The pen keeps int coordinates; relative moves saturate instead of wrapping around.
int SaturatedSum(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// Steps 0..n-1 of a Bresenham line along its major axis; the minor offset at step i is round(i * minor /
// major) with halves rounded down, which is what the incremental error term yields. Only the steps whose
// major coordinate lies on the bitmap are walked, starting with the error term that step would have, so a
// clipped line has exactly the pixels of the whole one and no line takes more than one step per column
// or row of the bitmap.
void DrawSegment(long long x0, long long y0, long long x1, long long y1, uint16_t pixel)
{
    const long long dx = x1 - x0;
    const long long dy = y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const long long minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    if (major == 0) return;
    const long long majorStart = xMajor ? x0 : y0;
    const long long minorStart = xMajor ? y0 : x0;
    const long long majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const long long minorStep = (xMajor ? dy : dx) > 0 ? 1 : -1;
    const long long majorLimit = xMajor ? kSurfaceWidth : kSurfaceHeight;
    const long long minorLimit = xMajor ? kSurfaceHeight : kSurfaceWidth;

    // Steps whose major coordinate majorStart + majorStep * i lies in 0..majorLimit-1.
    long long first = majorStep > 0 ? -majorStart : majorStart - (majorLimit - 1);
    long long last = majorStep > 0 ? majorLimit - 1 - majorStart : majorStart;
    first = std::max(first, 0LL);
    last = std::min(last, major - 1);
    if (first > last) return;

    // major and minor are below 2^33, so the products need more than 64 bits.
    const __int128 twiceMajor = static_cast<__int128>(2) * major;
    const __int128 twiceMinor = static_cast<__int128>(2) * minor;
    long long offset = static_cast<long long>((twiceMinor * first + major - 1) / twiceMajor);
    long long error = static_cast<long long>(twiceMinor - major + twiceMinor * first - twiceMajor * offset);
    for (long long i = first; i <= last; ++i) {
        const long long along = majorStart + majorStep * i;
        const long long across = minorStart + minorStep * offset;
        if (across >= 0 && across < minorLimit) {
            if (xMajor)
                gSurface.pixels[across][along] = pixel;
            else
                gSurface.pixels[along][across] = pixel;
        }
        if (error > 0) {
            ++offset;
            error -= static_cast<long long>(twiceMajor);
        }
        error += static_cast<long long>(twiceMinor);
    }
}

// The pixels DrawSegment gives a vertical segment, y0 included and y1 not: the runs of a filled column.
void DrawColumnRun(int x, int y0, int y1, uint16_t pixel)
{
    if (x < 0 || x >= kSurfaceWidth || y0 == y1) return;
    const int low = std::max(y0 < y1 ? y0 : y1 + 1, 0);
    const int high = std::min(y0 < y1 ? y1 - 1 : y0, kSurfaceHeight - 1);
    for (int row = low; row <= high; ++row) gSurface.pixels[row][x] = pixel;
}
}  // namespace

uint16_t ToRgb565(uint32_t colour)
{
    const uint32_t red = colour & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = (colour >> 16) & 0xFF;
    return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
}

void BuildPalette()
{
    constexpr uint32_t kBaseColours[8] = {
        Rgb(255, 0, 0),   Rgb(0, 128, 0),   Rgb(255, 255, 0),   Rgb(0, 0, 255),
        Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(128, 128, 128), Rgb(0, 0, 0),
    };
    // Which channels each ramp k = 1..7 lights: red, green, yellow, blue, magenta, cyan, grey.
    constexpr uint32_t kRampChannels[8] = {
        0, Rgb(1, 0, 0), Rgb(0, 1, 0), Rgb(1, 1, 0), Rgb(0, 0, 1), Rgb(1, 0, 1), Rgb(0, 1, 1), Rgb(1, 1, 1),
    };
    std::fill(std::begin(ShadingPalette), std::end(ShadingPalette), kBlack);
    std::copy(std::begin(kBaseColours), std::end(kBaseColours), ShadingPalette);
    for (int k = 1; k <= 7; ++k)
        for (uint32_t j = 0; j < 32; ++j) ShadingPalette[32 * k - 1 + j] = kRampChannels[k] * (8 * j);
}

void ClearImage()
{
    const uint16_t white = ToRgb565(kWhite);
    for (auto& row : gSurface.pixels) std::fill(std::begin(row), std::end(row), white);
}

void SetColour(uint32_t colour) { gSurface.penColour = colour; }

void PutPixel(int x, int y, uint32_t colour)
{
    if (x < 0 || x >= kSurfaceWidth || y < 0 || y >= kSurfaceHeight) return;
    gSurface.pixels[y][x] = ToRgb565(colour);
}

void MoveTo(int x, int y)
{
    gSurface.penX = x;
    gSurface.penY = y;
}

void LineTo(int x, int y)
{
    const uint16_t pixel = ToRgb565(gSurface.penColour);
    // A wider pen covers a square of penWidth pixels a side below and right of each point of the line.
    const int width = gSurface.penWidth > 1 ? gSurface.penWidth : 1;
    if (width == 1 && x == gSurface.penX) {
        DrawColumnRun(x, gSurface.penY, y, pixel);
        MoveTo(x, y);
        return;
    }
    for (int dy = 0; dy < width; ++dy)
        for (int dx = 0; dx < width; ++dx)
            DrawSegment(static_cast<long long>(gSurface.penX) + dx, static_cast<long long>(gSurface.penY) + dy,
                        static_cast<long long>(x) + dx, static_cast<long long>(y) + dy, pixel);
    MoveTo(x, y);
}

void Line(int x1, int y1, int x2, int y2)
{
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void LineRel(int dx, int dy) { LineTo(SaturatedSum(gSurface.penX, dx), SaturatedSum(gSurface.penY, dy)); }

void MoveRel(int dx, int dy) { MoveTo(SaturatedSum(gSurface.penX, dx), SaturatedSum(gSurface.penY, dy)); }

int PenX() { return gSurface.penX; }

int PenY() { return gSurface.penY; }

void TextAt(int x, int y, std::string_view text) { DrawText(x, y, text, gSurface.penColour); }

void TextAtPen(std::string_view text) { TextAt(gSurface.penX, gSurface.penY, text); }

void SetPenWidth(int width) { gSurface.penWidth = width < 1 ? 1 : width > 4 ? 4 : width; }

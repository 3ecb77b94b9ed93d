// The drawing surface: the drawing window's 1200 x 800 picture at 16 bits per pixel (RGB565), the canvas
// operations that draw on it (pen, lines, text), and ShadingPalette, which turns colour codes into colours.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/large_pages.h"

inline constexpr int kSurfaceWidth = 1200;
inline constexpr int kSurfaceHeight = 800;

// Colours are 0x00BBGGRR, as the windowing platform numbers them.
inline constexpr uint32_t kWhite = 0x00FFFFFF;
inline constexpr uint32_t kBlack = 0x00000000;
inline constexpr uint32_t kRed = 0x000000FF;

// On a large page of its own (aligned, and padded to its size), so that a fresh picture is one page fault.
struct alignas(kLargePageSize) DrawingSurface {
    uint16_t pixels[kSurfaceHeight][kSurfaceWidth];  // RGB565
    uint32_t penColour;
    int penX;
    int penY;
    int penWidth;  // 1, or 2 for the history's outlines
};
static_assert(sizeof(DrawingSurface) == kLargePageSize);

extern DrawingSurface gSurface;
extern uint32_t ShadingPalette[256];

uint16_t ToRgb565(uint32_t colour);
// Inline: the image writers turn every pixel of the picture with it.
inline constexpr uint32_t FromRgb565(uint16_t pixel)
{
    // Repeating the high bits into the low ones keeps full white white and black black.
    const uint32_t red5 = pixel >> 11;
    const uint32_t green6 = (pixel >> 5) & 0x3F;
    const uint32_t blue5 = pixel & 0x1F;
    return (red5 << 3 | red5 >> 2) | (green6 << 2 | green6 >> 4) << 8 | (blue5 << 3 | blue5 >> 2) << 16;
}

void BuildPalette();

void ClearImage();
void SetColour(uint32_t colour);
void SetPenWidth(int width);
void PutPixel(int x, int y, uint32_t colour);
void MoveTo(int x, int y);
void LineTo(int x, int y);  // end point excluded
void Line(int x1, int y1, int x2, int y2);
void LineRel(int dx, int dy);
void MoveRel(int dx, int dy);
int PenX();
int PenY();
void TextAt(int x, int y, std::string_view text);  // top-left corner at (x, y), in the pen colour
void TextAtPen(std::string_view text);

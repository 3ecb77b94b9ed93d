// The windows are laid out in design pixels for a screen of 120 pixels per inch; this scales them to the
// screen's logical resolution, as the forms are scaled when they are created.
#pragma once

inline constexpr int kDesignDpi = 120;

// A design length in pixels of the actual screen, rounded to the nearest.
int Scaled(int designPixels);
// The logical resolution of the primary screen in pixels per inch (96 without a screen).
int ScreenDpiX();
int ScreenDpiY();

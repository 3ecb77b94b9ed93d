// Scaling of design lengths to the screen.
#include "app/design_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

// The logical resolution rounded to the nearest whole number; 96 when there is no primary screen.
int ScreenDpiX()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInchX())) : 96;
}

int ScreenDpiY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

// Uses the vertical resolution for lengths in both directions. At 96 pixels per inch, Scaled(191)
// is round(191 × 96 / 120) = round(152.8) = 153.
int Scaled(int designPixels)
{
    return static_cast<int>(std::lround(static_cast<double>(designPixels) * ScreenDpiY() / kDesignDpi));
}

// The control map: a text file listing where each named control of the two windows lies on the screen, so
// that the end-to-end test finds the controls without fixed pixel positions. Written only when asked for
// through the environment variable SIVEK_CONTROL_MAP.
#pragma once

#include <QString>

class SivekWindows;

// Keeps the file at path up to date for as long as the windows live.
void WriteControlMapFor(const SivekWindows& windows, const QString& path);

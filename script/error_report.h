// The error report that stops a run: the ">>>>" marker in the faulty line, the message in red in the hint
// lines and in a message box; and the caption operation for the main window's title.
#pragma once

#include <string_view>

void ReportError(std::string_view message);
// The main window's caption becomes "Sivek " followed by text.
void SetCaption(std::string_view text);

inline constexpr std::string_view kErrorMarker = ">>>>";

// Script files as RTF in Windows-1252: our own small writer (the editor's lines with their colours, bold and
// font) and a reader that keeps the text, ignores what it does not know and says when a file is not RTF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/script_lines.h"

struct RtfRun {
    std::string text;  // UTF-8, no line break
    uint32_t colour;   // 0x00BBGGRR
    bool bold;
};

struct RtfDocument {
    std::string fontName;  // e.g. "Arial"
    int fontSizePoints;
    std::vector<std::vector<RtfRun>> lines;
};

std::string WriteRtf(const RtfDocument& document);
// False when bytes do not hold RTF (the caller then reads them as plain text). *complete (when not null)
// says whether the whole text was read: a damaged file may give only part of it. *trailing (when not null)
// is what follows the document's closing brace, which is not RTF (empty when nothing does). Past
// kMaxTextLines it stops after one line more, as PlainTextLines does.
bool ReadRtfLines(std::string_view bytes, ScriptLines* lines, bool* complete = nullptr,
                  std::string_view* trailing = nullptr);

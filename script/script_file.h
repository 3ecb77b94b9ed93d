// Script files for every front end: reading one into editor lines (RTF, or plain text in UTF-8 or
// Windows-1252), and writing one whole or not at all.
#pragma once

#include <string>
#include <string_view>

#include "host/script_lines.h"

// False with a French error text when the file cannot be read (missing, not a plain file, no permission,
// too large, too many lines, not enough memory); *lines is then unchanged. *warning (when not null) is
// empty, or says that a damaged file gave only part of its text.
bool LoadScriptLines(const std::string& path, ScriptLines* lines, std::string* error, std::string* warning = nullptr);

// Writes bytes to path through a temporary file beside it renamed into place, so a failed write leaves the
// earlier file intact; false with a French error text.
bool SaveScriptFile(const std::string& path, std::string_view bytes, std::string* error);

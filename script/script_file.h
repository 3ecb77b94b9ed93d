// Script files for every front end: reading one into editor lines (RTF, or plain text in UTF-8 or
// Windows-1252) with the form it was written in, the bytes that save the editor's lines in a form, and
// writing them whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/script_lines.h"
#include "script/rtf.h"

enum class ScriptEncoding : uint8_t { Rtf, Utf8, Windows1252 };
enum class LineBreak : uint8_t { CrLf, Lf, Cr };

// How a script file is written. A plain-text file saved again keeps the encoding, the line breaks and the
// final break it was read with, so that the program that wrote it reads it as before.
struct ScriptFileForm {
    ScriptEncoding encoding = ScriptEncoding::Rtf;
    LineBreak lineBreak = LineBreak::CrLf;
    bool byteOrderMark = false;  // UTF-8 text that began with one
    bool finalLineBreak = true;  // the last line ends with a line break
};

// False with a French error text when the file cannot be read (missing, not a plain file, no permission,
// too large, too many lines, not enough memory); *lines is then unchanged. *warning (when not null) is
// empty, or says that a damaged file gave only part of its text, or that text after the end of an RTF
// document was added to the lines. *form (when not null) is how the file is written.
bool LoadScriptLines(const std::string& path, ScriptLines* lines, std::string* error, std::string* warning = nullptr,
                     ScriptFileForm* form = nullptr);

// The bytes of the document's lines in *form: RTF with its font, colours and bold, or the plain text alone.
// A Windows-1252 text that gets a character without a code in it is written in UTF-8: *form changes, and
// *note says so (otherwise it is empty).
std::string ScriptFileBytes(const RtfDocument& document, ScriptFileForm* form, std::string* note);

// Writes bytes to path through a temporary file beside it renamed into place, so a failed write leaves the
// earlier file intact; false with a French error text.
bool SaveScriptFile(const std::string& path, std::string_view bytes, std::string* error);

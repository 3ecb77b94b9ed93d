// Text conversions between the editor's Unicode (held as UTF-8) and the Windows-1252 codes the scanner works
// on, and the reading of plain-text script files (UTF-8 when valid, Windows-1252 otherwise).
#pragma once

#include <string>
#include <string_view>

#include "host/script_lines.h"

// A character with no Windows-1252 code becomes this code, which the scanner treats as forbidden.
inline constexpr unsigned char kNoWindows1252Code = 0x81;

// Converts up to capacity characters of a UTF-8 line into Windows-1252 codes; returns how many were
// written. Invalid UTF-8 bytes count as characters without a code.
int Utf8ToWindows1252(std::string_view utf8, char* out, int capacity);
void AppendWindows1252AsUtf8(std::string_view codes, std::string* out);
// Appends the Windows-1252 bytes of a UTF-8 text, each character written back as AppendWindows1252AsUtf8 reads
// it; false at the first character that has no code (*missing; an invalid byte is U+FFFD), with *out then
// holding the bytes before it.
bool AppendUtf8AsWindows1252(std::string_view utf8, std::string* out, char32_t* missing);
// Byte offset in utf8 of the character number index (0-based); the length when the text is shorter.
size_t Utf8OffsetOfCharacter(std::string_view utf8, int index);
// What NextCharacter gives for a byte that starts no valid UTF-8 sequence.
inline constexpr char32_t kInvalidUtf8 = 0xFFFFFFFF;
// Decodes the character at *pos and moves past it; an invalid sequence counts as one byte.
char32_t NextCharacter(std::string_view utf8, size_t* pos);
void AppendUtf8(char32_t c, std::string* out);
size_t CharacterCount(std::string_view utf8);
bool IsValidUtf8(std::string_view bytes);
// The lines of a plain-text file: UTF-8 when it decodes as UTF-8 (a BOM is dropped), Windows-1252
// otherwise; LF, CR LF and CR end a line, and a final line break does not start another line. Past
// kMaxTextLines it stops after one line more, so that the caller sees the file is too long. The lines
// take over the bytes' buffer. *readAsUtf8 (when not null) says which encoding was read.
ScriptLines PlainTextLines(std::string bytes, bool* readAsUtf8 = nullptr);
// The most lines a script file may hold: far beyond any drawing, and still within what the editor shows.
inline constexpr size_t kMaxTextLines = 1'000'000;

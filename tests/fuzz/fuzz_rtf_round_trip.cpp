// Fuzz target: the editor's lines written as RTF and read back are the same lines, read completely, whatever
// their characters, colours, bold and font.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/encoding.h"
#include "script/rtf.h"

namespace {
// Text as the editor holds it: valid UTF-8 (anything else becomes the replacement character), without the
// NUL that editor lines never hold.
std::string EditorText(std::string_view bytes)
{
    std::string text;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const char32_t c = NextCharacter(bytes, &pos);
        if (c != 0) AppendUtf8(c == kInvalidUtf8 ? 0xFFFD : c, &text);
    }
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    // The first line names the font; every line after it is an editor line whose first byte sets its runs.
    std::vector<std::string> parts;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (;;) {
        const size_t end = rest.find_first_of("\r\n");
        parts.emplace_back(EditorText(rest.substr(0, end)));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    RtfDocument document{parts.front(), data[0], {}};
    std::vector<std::string> expected;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& line = parts[i];
        expected.push_back(line);
        std::vector<RtfRun>& runs = document.lines.emplace_back();
        // Runs cut at character boundaries, with colours and weights taken from the text itself.
        size_t start = 0;
        for (size_t pos = 0; pos < line.size();) {
            const unsigned char byte = static_cast<unsigned char>(line[pos]);
            NextCharacter(line, &pos);
            if (byte % 5 == 0 || pos == line.size()) {
                runs.push_back({line.substr(start, pos - start), byte * 0x010203u & 0xFFFFFFu, (byte & 1) != 0});
                start = pos;
            }
        }
    }
    ScriptLines lines;
    bool complete = false;
    if (!ReadRtfLines(WriteRtf(document), &lines, &complete) || !complete) __builtin_trap();
    if (lines != expected) __builtin_trap();
    return 0;
}

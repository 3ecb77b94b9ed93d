// Fuzz target: the script file reader (RTF, or plain text when it is not RTF) on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/encoding.h"
#include "script/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ScriptLines lines;
    if (!ReadRtfLines(bytes, &lines)) lines = PlainTextLines(std::string(bytes));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (!IsValidUtf8(line)) __builtin_trap();  // the editor only ever receives UTF-8
        if (line.find_first_of("\r\n") != std::string_view::npos) __builtin_trap();
    }
    return 0;
}

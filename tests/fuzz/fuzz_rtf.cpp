// Fuzz target: the script file reader (RTF, or plain text when it is not RTF) on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/encoding.h"
#include "script/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    if (!ReadRtfLines(bytes, &lines)) lines = PlainTextLines(bytes);
    for (const std::string& line : lines)
        if (!IsValidUtf8(line)) __builtin_trap();  // the editor only ever receives UTF-8
    return 0;
}

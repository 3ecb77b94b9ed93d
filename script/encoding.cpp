// Text conversions between UTF-8 and Windows-1252, and plain-text script files.
#include "script/encoding.h"

#include <cstdint>
#include <utility>

namespace {
// Unicode code points of the Windows-1252 codes 0x80..0x9F; 0 where the code is unassigned.
constexpr char32_t kHighControlBlock[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

unsigned char ToWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControlBlock[i] == c && c != 0) return static_cast<unsigned char>(0x80 + i);
    return kNoWindows1252Code;
}

char32_t FromWindows1252(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0) {
        const char32_t mapped = kHighControlBlock[c - 0x80];
        return mapped != 0 ? mapped : c;
    }
    return c;
}
}  // namespace

char32_t NextCharacter(std::string_view s, size_t* pos)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(*pos);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++*pos;
        return lead;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        ++*pos;
        return kInvalidUtf8;
    }
    if (*pos + static_cast<size_t>(length) > s.size()) {
        ++*pos;
        return kInvalidUtf8;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(*pos + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++*pos;
            return kInvalidUtf8;
        }
        c = (c << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++*pos;
        return kInvalidUtf8;
    }
    *pos += static_cast<size_t>(length);
    return c;
}

namespace {
// How many bytes AppendUtf8 writes for c.
size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }
}  // namespace

void AppendUtf8(char32_t c, std::string* out)
{
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
int Utf8ToWindows1252(std::string_view utf8, char* out, int capacity)
{
    int count = 0;
    size_t pos = 0;
    while (pos < utf8.size() && count < capacity) {
        const char32_t c = NextCharacter(utf8, &pos);
        out[count++] = static_cast<char>(c == kInvalidUtf8 ? kNoWindows1252Code : ToWindows1252(c));
    }
    return count;
}

void AppendWindows1252AsUtf8(std::string_view codes, std::string* out)
{
    for (const char c : codes) AppendUtf8(FromWindows1252(static_cast<unsigned char>(c)), out);
}

bool AppendUtf8AsWindows1252(std::string_view utf8, std::string* out, char32_t* missing)
{
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t c = NextCharacter(utf8, &pos);
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out->push_back(static_cast<char>(c));
            continue;
        }
        // The codes 0x80..0x9F, the five unassigned ones included, which read as the control characters
        // of the same number.
        unsigned char code = 0x80;
        while (code < 0xA0 && FromWindows1252(code) != c) ++code;
        if (code == 0xA0) {
            *missing = c == kInvalidUtf8 ? 0xFFFD : c;
            return false;
        }
        out->push_back(static_cast<char>(code));
    }
    return true;
}

size_t Utf8OffsetOfCharacter(std::string_view utf8, int index)
{
    size_t pos = 0;
    for (int i = 0; i < index && pos < utf8.size(); ++i) NextCharacter(utf8, &pos);
    return pos;
}

size_t CharacterCount(std::string_view utf8)
{
    size_t count = 0;
    for (size_t pos = 0; pos < utf8.size(); ++count) NextCharacter(utf8, &pos);
    return count;
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t pos = 0;
    while (pos < bytes.size())
        if (NextCharacter(bytes, &pos) == kInvalidUtf8) return false;
    return true;
}

ScriptLines PlainTextLines(std::string bytes, bool* readAsUtf8)
{
    const bool utf8 = IsValidUtf8(bytes);
    if (readAsUtf8 != nullptr) *readAsUtf8 = utf8;
    if (utf8) {
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
        return SplitLines(std::move(bytes), kMaxTextLines + 1);
    }
    // Windows-1252 widens to UTF-8 in a buffer of the exact size, and the file's bytes are let go at once.
    size_t wideSize = 0;
    for (const char c : bytes) wideSize += Utf8Length(FromWindows1252(static_cast<unsigned char>(c)));
    std::string wide;
    wide.reserve(wideSize);
    AppendWindows1252AsUtf8(bytes, &wide);
    std::string().swap(bytes);
    return SplitLines(std::move(wide), kMaxTextLines + 1);
}

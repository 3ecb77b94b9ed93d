// The lines of a script in one buffer: splitting a file's text in place, appending and replacing lines,
// and giving back the room of replaced lines once it outweighs the text still in use.
#include "host/script_lines.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {
constexpr size_t kMaxBufferSize = std::numeric_limits<uint32_t>::max();
// Below this, unused room is left as it is: compacting a small buffer gains nothing.
constexpr size_t kCompactionThreshold = 4096;
}  // namespace

ScriptLines::ScriptLines(std::initializer_list<std::string_view> lines)
{
    for (const std::string_view line : lines) Append(line);
}

ScriptLines::ScriptLines(const std::vector<std::string>& lines)
{
    spans_.reserve(lines.size());
    for (const std::string& line : lines) Append(line);
}

void ScriptLines::Clear()
{
    text_.clear();
    spans_.clear();
    unused_ = 0;
}

void ScriptLines::Append(std::string_view line)
{
    if (line.size() > kMaxBufferSize - text_.size()) throw std::bad_alloc();
    const Span span{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(line.size())};
    spans_.push_back(span);
    text_.append(line);
}

void ScriptLines::Replace(size_t index, std::string_view line)
{
    Span& span = spans_[index];
    if (line.size() <= span.length) {
        // The new text may be a part of the old one: memmove, not memcpy.
        std::memmove(text_.data() + span.start, line.data(), line.size());
        unused_ += span.length - line.size();
        span.length = static_cast<uint32_t>(line.size());
        return;
    }
    if (line.size() > kMaxBufferSize - text_.size()) throw std::bad_alloc();
    const size_t start = text_.size();
    text_.append(line);
    unused_ += span.length;
    span = {static_cast<uint32_t>(start), static_cast<uint32_t>(line.size())};
    if (unused_ > kCompactionThreshold && unused_ > text_.size() / 2) Compact();
}

void ScriptLines::Compact()
{
    std::string text;
    text.reserve(text_.size() - unused_);
    for (Span& span : spans_) {
        const size_t start = text.size();
        text.append(text_, span.start, span.length);
        span.start = static_cast<uint32_t>(start);
    }
    text_.swap(text);
    unused_ = 0;
}

bool ScriptLines::operator==(const ScriptLines& other) const
{
    if (size() != other.size()) return false;
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i] != other[i]) return false;
    return true;
}

ScriptLines SplitLines(std::string text, size_t maxLines)
{
    if (text.size() > kMaxBufferSize) throw std::bad_alloc();
    const auto endsLine = [&](size_t i) {
        return text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    };
    // Counted first, so that the table is allocated once and a file of too many lines costs no more than
    // the bound.
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (endsLine(i)) ++count;
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++count;
    ScriptLines lines;
    lines.spans_.reserve(std::min(count, maxLines));
    // Each line moves down over the line breaks before it; what a line leaves behind is never read again.
    size_t kept = 0;
    size_t start = 0;
    const auto add = [&](size_t end) {
        const size_t length = end - start;
        std::memmove(text.data() + kept, text.data() + start, length);
        lines.spans_.push_back({static_cast<uint32_t>(kept), static_cast<uint32_t>(length)});
        kept += length;
    };
    for (size_t i = 0; i < text.size() && lines.spans_.size() < maxLines; ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        add(i);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size() && lines.spans_.size() < maxLines) add(text.size());
    text.resize(kept);
    lines.text_ = std::move(text);
    return lines;
}

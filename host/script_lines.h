// The lines of a script held compactly: one text buffer and, per line, where its bytes lie. The loader
// splits a file's bytes into it in place, and the headless host keeps the editor's lines in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class ScriptLines {
public:
    ScriptLines() = default;
    ScriptLines(std::initializer_list<std::string_view> lines);
    // Lines of a test or a benchmark, as they are typed.
    ScriptLines(const std::vector<std::string>& lines);

    size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    // Valid until the lines are next changed.
    std::string_view operator[](size_t index) const
    {
        const Span span = spans_[index];
        return std::string_view(text_).substr(span.start, span.length);
    }

    // The bytes of the buffer, those no line refers to any more included.
    size_t TextBytes() const { return text_.size(); }

    void Clear();
    void Append(std::string_view line);
    // A text no longer than the line's takes its place; a longer one goes to the end of the buffer.
    void Replace(size_t index, std::string_view line);

    bool operator==(const ScriptLines& other) const;

private:
    // 32-bit offsets keep a line's record at 8 bytes; the buffer stays far below 4 GiB (script files are
    // bounded well under it).
    struct Span {
        uint32_t start;
        uint32_t length;
    };

    std::string text_;
    std::vector<Span> spans_;
    size_t unused_ = 0;  // bytes of the buffer no line refers to any more

    void Compact();
    friend ScriptLines SplitLines(std::string text, size_t maxLines);
};

// The lines of text, which end at LF, CR LF or CR; a final line break does not start another line. The
// line breaks are removed inside the text's own buffer, so the lines cost 8 bytes each beyond the text.
// It stops after maxLines lines.
ScriptLines SplitLines(std::string text, size_t maxLines);

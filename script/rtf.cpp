// Script files as RTF: the writer of the editor's lines with their font, colours and bold, and a reader that
// keeps only the text. The reader walks the bytes once with a depth counter instead of recursing, so no
// file, however deep its groups or wherever it is cut short, can exhaust the stack or loop.
#include "script/rtf.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "script/encoding.h"

namespace {
constexpr char32_t kReplacementCharacter = 0xFFFD;

// One character at *pos; an invalid sequence counts as one byte and yields the replacement character.
char32_t DecodeUtf8(std::string_view s, size_t* pos)
{
    const char32_t c = NextCharacter(s, pos);
    return c == kInvalidUtf8 ? kReplacementCharacter : c;
}

void AppendHexEscape(unsigned char code, std::string* out)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out->append("\\'");
    out->push_back(kHex[code >> 4]);
    out->push_back(kHex[code & 0xF]);
}

// \uN takes a signed 16-bit N; "?" is what a reader without Unicode shows instead.
void AppendUnicodeEscape(char32_t unit, std::string* out)
{
    const int n = unit > 0x7FFF ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit);
    out->append("\\u").append(std::to_string(n)).push_back('?');
}

// UTF-8 text as RTF text in Windows-1252. *delimit is true when the last thing written was a control word,
// which a following letter, digit or blank would otherwise extend.
void AppendText(std::string_view utf8, bool* delimit, std::string* out)
{
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        const char32_t c = DecodeUtf8(utf8, &pos);
        if (c == '\t') {
            out->append("\\tab");
            *delimit = true;
            continue;
        }
        if (c >= 0x20 && c < 0x7F) {
            if (*delimit) out->push_back(' ');
            *delimit = false;
            if (c == '\\' || c == '{' || c == '}') out->push_back('\\');
            out->push_back(static_cast<char>(c));
            continue;
        }
        *delimit = false;
        char code = static_cast<char>(kNoWindows1252Code);
        if (c != kReplacementCharacter) Utf8ToWindows1252(utf8.substr(start, pos - start), &code, 1);
        if (static_cast<unsigned char>(code) != kNoWindows1252Code) {
            AppendHexEscape(static_cast<unsigned char>(code), out);
        } else if (c < 0x10000) {
            AppendUnicodeEscape(c, out);
        } else {
            AppendUnicodeEscape(0xD800 + ((c - 0x10000) >> 10), out);
            AppendUnicodeEscape(0xDC00 + ((c - 0x10000) & 0x3FF), out);
        }
    }
}

// A font name ends at ";" in the font table, so a ";" in it is left out.
void AppendFontName(std::string_view name, std::string* out)
{
    std::string kept;
    for (const char c : name)
        if (c != ';') kept.push_back(c);
    bool delimit = false;
    AppendText(kept, &delimit, out);
}

// Destinations that hold no text of the document (tables, pictures, document information, fields'
// instructions, list numbers...), whether or not the writer marked them with \*; sorted for a binary search.
// clang-format off
constexpr std::string_view kTextlessDestinations[] = {
    "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atnid", "author", "bkmkend", "bkmkstart", "buptim",
    "colorschememapping", "colortbl", "comment", "company", "creatim", "datastore", "doccomm", "docvar", "fldinst",
    "fonttbl", "footer", "footerf", "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "generator",
    "header", "headerf", "headerl", "headerr", "info", "keywords", "latentstyles", "listoverridetable", "listtable",
    "listtext", "nonshppict", "object", "operator", "pict", "pntext", "pntxta", "pntxtb", "printim", "private",
    "revtbl", "revtim", "rsidtbl", "shpinst", "stylesheet", "subject", "template", "themedata", "title",
    "userprops", "xe", "xmlnstbl",
};
// clang-format on
static_assert(std::ranges::is_sorted(kTextlessDestinations));

struct NamedCharacter {
    std::string_view name;
    char32_t character;
};
constexpr NamedCharacter kNamedCharacters[] = {{"tab", '\t'},         {"bullet", 0x2022},   {"emdash", 0x2014},
                                               {"endash", 0x2013},    {"emspace", 0x2003},  {"enspace", 0x2002},
                                               {"qmspace", 0x2005},   {"lquote", 0x2018},   {"rquote", 0x2019},
                                               {"ldblquote", 0x201C}, {"rdblquote", 0x201D}};

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text of an RTF document, read in one pass. Each group's state that matters for text is kept without
// a stack frame per group: skipping is one depth mark, and the \uc counts are a stack that only grows
// where a group sets its own count.
class RtfTextReader {
public:
    RtfTextReader(std::string_view bytes, ScriptLines* lines) : in_(bytes), lines_(lines) {}

    // False when part of the text may be missing: the file ends inside a group (binary data that runs past
    // the end included), or all its lines lie in a destination that holds no text.
    bool Read()
    {
        trailing_ = {};
        lines_->Clear();
        bool closed = false;
        while (pos_ < in_.size() && lines_->size() <= kMaxTextLines) {
            const char c = in_[pos_++];
            if (c == '{') {
                ++depth_;
                fallback_ = 0;
            } else if (c == '}') {
                if (!CloseGroup()) {
                    closed = true;
                    trailing_ = in_.substr(pos_);
                    break;
                }
            } else if (c == '\\') {
                ReadControl();
            } else if (c == '\r' || c == '\n') {
                // line breaks of the file only wrap its source
            } else if (ConsumedAsFallback()) {
            } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
                AddWindows1252(static_cast<unsigned char>(c));
            }
        }
        FlushSurrogate();
        if (!line_.empty()) lines_->Append(line_);
        // Too many lines is the caller's to report.
        if (lines_->size() > kMaxTextLines) return true;
        return closed && !(skippedLineBreaks_ && AllLinesEmpty());
    }

    std::string_view Trailing() const { return trailing_; }

private:
    struct FallbackCount {
        size_t depth;
        int count;
    };

    std::string_view in_;
    std::string_view trailing_;  // what follows the outermost group's closing brace
    ScriptLines* lines_;
    size_t pos_ = 0;
    size_t depth_ = 0;
    size_t skipDepth_ = 0;                // depth of the destination group being skipped; 0 when reading text
    bool lastWasCarriageReturn_ = false;  // the last character added was a CR written as a character
    std::vector<FallbackCount> fallbackCounts_;
    int fallback_ = 0;  // characters still to skip after a \u
    char32_t highSurrogate_ = 0;
    std::string line_;
    bool skippedLineBreaks_ = false;  // a destination that is skipped held line breaks

    // False once the outermost group is closed: what follows is not part of the document.
    bool CloseGroup()
    {
        if (depth_ == skipDepth_) skipDepth_ = 0;
        while (!fallbackCounts_.empty() && fallbackCounts_.back().depth >= depth_) fallbackCounts_.pop_back();
        fallback_ = 0;
        if (depth_ > 0) --depth_;
        return depth_ > 0;
    }

    bool AllLinesEmpty() const
    {
        for (size_t i = 0; i < lines_->size(); ++i)
            if (!(*lines_)[i].empty()) return false;
        return true;
    }

    int FallbackCountHere() const { return fallbackCounts_.empty() ? 1 : fallbackCounts_.back().count; }

    bool ConsumedAsFallback()
    {
        if (fallback_ == 0) return false;
        --fallback_;
        return true;
    }

    void ReadControl()
    {
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_++];
        if (IsLetter(c)) {
            ReadControlWord(pos_ - 1);
            return;
        }
        if (c == '\'') {
            int value = 0;
            int digits = 0;
            for (; digits < 2 && pos_ < in_.size() && HexValue(in_[pos_]) >= 0; ++digits)
                value = value * 16 + HexValue(in_[pos_++]);
            if (ConsumedAsFallback() || digits < 2) return;
            AddWindows1252(static_cast<unsigned char>(value));
            return;
        }
        if (ConsumedAsFallback()) return;
        switch (c) {
            case '\\':
            case '{':
            case '}':
                AddWindows1252(static_cast<unsigned char>(c));
                break;
            case '~':
                AddCharacter(0x00A0);
                break;
            case '_':
                AddCharacter(0x2011);
                break;
            case '*':
                if (skipDepth_ == 0) skipDepth_ = depth_;
                break;
            case '\r':
            case '\n':
                EndLine();
                break;
            default:  // optional hyphens, index marks and the like hold no text
                break;
        }
    }

    void ReadControlWord(size_t start)
    {
        while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
        const std::string_view name = in_.substr(start, pos_ - start);
        bool hasParameter = false;
        long parameter = 0;
        bool negative = false;
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            hasParameter = true;
            // Beyond any meaningful value the parameter saturates instead of overflowing.
            parameter = std::min(parameter * 10 + (in_[pos_++] - '0'), 1'000'000'000L);
        }
        if (negative) parameter = -parameter;
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;

        if (name == "bin") {
            // Binary data may hold any byte, braces included.
            if (hasParameter && parameter > 0) pos_ += std::min(static_cast<size_t>(parameter), in_.size() - pos_);
            ConsumedAsFallback();
            return;
        }
        if (name == "uc") {
            const int count = hasParameter ? static_cast<int>(std::clamp(parameter, 0L, 255L)) : 1;
            if (!fallbackCounts_.empty() && fallbackCounts_.back().depth == depth_)
                fallbackCounts_.back().count = count;
            else
                fallbackCounts_.push_back({depth_, count});
            return;
        }
        if (ConsumedAsFallback()) return;
        if (name == "par" || name == "line") {
            EndLine();
        } else if (name == "u") {
            if (!hasParameter) return;
            AddUnicodeUnit(parameter < 0 ? parameter + 0x10000 : parameter);
            fallback_ = FallbackCountHere();
        } else if (std::ranges::binary_search(kTextlessDestinations, name)) {
            if (skipDepth_ == 0) skipDepth_ = depth_;
        } else {
            const auto named = std::ranges::find(kNamedCharacters, name, &NamedCharacter::name);
            if (named != std::end(kNamedCharacters)) AddCharacter(named->character);
        }
    }

    void AddUnicodeUnit(long unit)
    {
        if (skipDepth_ != 0) return;
        if (unit < 0 || unit > 0xFFFF) {
            AddCharacter(kReplacementCharacter);
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            FlushSurrogate();
            highSurrogate_ = static_cast<char32_t>(unit);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (highSurrogate_ != 0) {
                const char32_t c = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (static_cast<char32_t>(unit) - 0xDC00);
                highSurrogate_ = 0;
                AddCharacter(c);
            } else {
                AddCharacter(kReplacementCharacter);
            }
        } else {
            AddCharacter(static_cast<char32_t>(unit));
        }
    }

    void FlushSurrogate()
    {
        if (highSurrogate_ == 0) return;
        highSurrogate_ = 0;
        AppendUtf8(kReplacementCharacter, &line_);
    }

    void AddWindows1252(unsigned char code)
    {
        if (skipDepth_ != 0 || code == 0 || EndsLine(code)) return;
        FlushSurrogate();
        const char byte = static_cast<char>(code);
        AppendWindows1252AsUtf8(std::string_view(&byte, 1), &line_);
    }

    // A NUL is never text: editor lines are C strings on some platforms.
    void AddCharacter(char32_t c)
    {
        if (skipDepth_ != 0 || c == 0 || EndsLine(c)) return;
        FlushSurrogate();
        AppendUtf8(c, &line_);
    }

    // A carriage return or line feed written as a character (\'0d, \u10) breaks the line as the text's own
    // line ends do, a CR LF pair once: a line never holds one. True when c was such a character.
    bool EndsLine(char32_t c)
    {
        const bool afterCarriageReturn = lastWasCarriageReturn_;
        lastWasCarriageReturn_ = c == '\r';
        if (c != '\r' && c != '\n') return false;
        if (!(c == '\n' && afterCarriageReturn)) EndLine();
        return true;
    }

    void EndLine()
    {
        if (skipDepth_ != 0) {
            skippedLineBreaks_ = true;
            return;
        }
        FlushSurrogate();
        lines_->Append(line_);
        line_.clear();
    }
};
}  // namespace

std::string WriteRtf(const RtfDocument& document)
{
    std::vector<uint32_t> colours;
    for (const std::vector<RtfRun>& line : document.lines)
        for (const RtfRun& run : line)
            if (std::ranges::find(colours, run.colour) == colours.end()) colours.push_back(run.colour);

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 ";
    AppendFontName(document.fontName, &out);
    out.append(";}}{\\colortbl ;");
    for (const uint32_t colour : colours)
        out.append("\\red")
            .append(std::to_string(colour & 0xFF))
            .append("\\green")
            .append(std::to_string((colour >> 8) & 0xFF))
            .append("\\blue")
            .append(std::to_string((colour >> 16) & 0xFF))
            .push_back(';');
    // \fs counts half-points and RTF readers expect at most 1638 points.
    const int halfPoints = 2 * std::clamp(document.fontSizePoints, 1, 1638);
    out.append("}\r\n\\viewkind4\\uc1\\pard\\f0\\fs").append(std::to_string(halfPoints));

    bool delimit = true;
    size_t colourIndex = 0;  // 0: none chosen yet
    bool bold = false;
    // Every line, the last one included, ends with \par: the reader does not count an empty text after the
    // last \par as a line, so an empty last line survives as a \par of its own.
    for (const std::vector<RtfRun>& line : document.lines) {
        for (const RtfRun& run : line) {
            if (run.text.empty()) continue;
            const size_t index = static_cast<size_t>(std::ranges::find(colours, run.colour) - colours.begin()) + 1;
            if (index != colourIndex) {
                out.append("\\cf").append(std::to_string(index));
                colourIndex = index;
                delimit = true;
            }
            if (run.bold != bold) {
                out.append(run.bold ? "\\b" : "\\b0");
                bold = run.bold;
                delimit = true;
            }
            AppendText(run.text, &delimit, &out);
        }
        out.append("\\par\r\n");
        delimit = false;
    }
    out.append("}\r\n");
    return out;
}

bool ReadRtfLines(std::string_view bytes, ScriptLines* lines, bool* complete, std::string_view* trailing)
{
    if (!bytes.starts_with("{\\rtf")) return false;
    RtfTextReader reader(bytes, lines);
    const bool whole = reader.Read();
    if (complete != nullptr) *complete = whole;
    if (trailing != nullptr) *trailing = reader.Trailing();
    return true;
}

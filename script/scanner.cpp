// The statement scanner.
#include "script/scanner.h"

#include <cstring>
#include <iterator>
#include <string>

#include "host/host.h"
#include "host/shell_state.h"
#include "script/encoding.h"
#include "script/error_report.h"
#include "script/evaluator.h"
#include "script/runner.h"

static_assert(KeywordTable.size() == 4 * kKeywordCount);

namespace {
// What a keyword is, besides its slot. A primitive opens a group of shapes and a combination statement closes
// it; a list statement reads its arguments before it runs; a Profile statement keeps the Profile that every
// other statement empties; an assignment's argument is read whole (its ")" before ";" is not dropped).
enum class Group : uint8_t { None, Opens, Closes };
using enum Group;

struct KeywordProperties {
    std::string_view key;
    uint8_t code;
    Group group;
    bool list;
    bool profile;
    bool assignment;
};

// clang-format off
constexpr KeywordProperties kKeywordProperties[] = {
    // key   code       group   list   profile assignment
    {"TX**", kTx,       None,   true,  false, false},
    {"TY**", kTy,       None,   true,  false, false},
    {"TZ**", kTz,       None,   true,  false, false},
    {"RX**", kRx,       None,   true,  false, false},
    {"RY**", kRy,       None,   true,  false, false},
    {"RZ**", kRz,       None,   true,  false, false},
    {"CYL*", kCyl,      Opens,  true,  false, false},
    {"NS**", kNs,       None,   false, false, false},
    {"BORG", kBorgne,   Opens,  true,  false, false},
    {"ARBR", kArbre,    Opens,  true,  false, false},
    {"POLY", kPoly,     None,   true,  true,  false},
    {"ELLI", kEllipse,  None,   true,  true,  false},
    {"CERC", kCercle,   None,   true,  true,  false},
    {"OBLO", kOblong,   None,   true,  true,  false},
    {"CONE", kCone,     Opens,  true,  false, false},
    {"SPH*", kSph,      Opens,  true,  false, false},
    {"SOLE", kSole,     None,   true,  false, false},
    {"VUE*", kVue,      None,   true,  false, false},
    {"PT**", kPt,       None,   true,  true,  false},
    {"ECHE", kEchelle,  None,   true,  false, false},
    {"PAR*", kPar,      Opens,  true,  false, false},
    {"ETIR", kEtir,     Opens,  true,  false, false},
    {"DEBU", kDebu,     None,   false, false, false},
    {"FACE", kFace,     None,   true,  true,  false},
    {"CENT", kCent,     None,   true,  false, false},
    {"CAVA", kCava,     None,   false, false, false},
    {"ROTA", kRota,     None,   true,  false, false},
    {"PIEC", kPiece,    None,   true,  false, false},
    {"ANIM", kAnim,     None,   true,  false, false},
    {"MANU", kManu,     Opens,  false, false, false},
    {"ATAN", kAtan,     None,   true,  false, false},
    {"SAUV", kSauv,     None,   false, false, false},
    {"FUSI", kFusion,   Closes, false, false, false},
    {"COUP", kCoupe,    Closes, false, false, false},
    {"INTE", kInter,    Closes, false, false, false},
    {"ETIX", kEtiX,     Opens,  true,  false, false},
    {"ETIY", kEtiY,     Opens,  true,  false, false},
    {"ETIZ", kEtiZ,     Opens,  true,  false, false},
    {"REVO", kRevo,     Opens,  false, false, false},
    {"PYRA", kPyra,     Opens,  true,  false, false},
    {"REVX", kRevX,     Opens,  false, false, false},
    {"REVY", kRevY,     Opens,  false, false, false},
    {"REVZ", kRevZ,     Opens,  false, false, false},
    {"PYRX", kPyrX,     Opens,  true,  false, false},
    {"PYRY", kPyrY,     Opens,  true,  false, false},
    {"PYRZ", kPyrZ,     Opens,  true,  false, false},
    {"PLAN", kPlan,     None,   true,  false, false},
    {"COUL", kCouleur,  None,   true,  false, false},
    {"****", kEmpty,    None,   false, false, false},
    {"V***", kAssignV,  None,   false, false, true },
    {"W***", kAssignW,  None,   false, false, true },
    {"R***", kAssignR,  None,   false, false, true },
    {"S***", kAssignS,  None,   false, false, true },
    {"T***", kAssignT,  None,   false, false, true },
    {"***M", kFiller,   None,   false, false, false},
    {"A***", kAssignA,  None,   false, false, true },
    {"IFU*", kIfU,      None,   true,  false, false},
    {"SYMX", kSymXY,    None,   false, false, false},
    {"SYMY", kSymYZ,    None,   false, false, false},
    {"SYMZ", kSymZX,    None,   false, false, false},
    {"EULE", kEuler,    None,   true,  false, false},
    {"TEXT", kTexte,    Opens,  false, false, false},
};
// clang-format on

static_assert(std::size(kKeywordProperties) == kKeywordCount);

// Each row stands in its keyword's slot: reordering the codes or the table breaks the build, never a keyword.
constexpr bool RowsMatchTheirSlots()
{
    for (int i = 0; i < kKeywordCount; ++i) {
        const KeywordProperties& row = kKeywordProperties[i];
        if (row.code != i + 1 || row.key != KeywordTable.substr(static_cast<size_t>(i) * 4, 4)) return false;
    }
    return true;
}
static_assert(RowsMatchTheirSlots());

// Codes outside the table (0 before the first lookup) have no property.
constexpr KeywordProperties kNoKeyword{"", 0, None, false, false, false};

const KeywordProperties& PropertiesOf(uint8_t code)
{
    return code >= 1 && code <= kKeywordCount ? kKeywordProperties[code - 1] : kNoKeyword;
}
}  // namespace

bool IsPrimitive(uint8_t code) { return PropertiesOf(code).group == Opens; }
bool IsCombination(uint8_t code) { return PropertiesOf(code).group == Closes; }
bool IsProfileStatement(uint8_t code) { return PropertiesOf(code).profile; }
bool IsListStatement(uint8_t code) { return PropertiesOf(code).list; }
bool IsAssignment(uint8_t code) { return PropertiesOf(code).assignment; }

std::string_view KeywordKey(uint8_t code) { return KeywordTable.substr(static_cast<size_t>(code - 1) * 4, 4); }

namespace {
bool IsAllowed(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::strchr("!()*+,-./:;=^", c) != nullptr && c != 0;
}

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr char kQuote = '"';

// Whether the statement cleaned so far (no ";" in it) has the key of Texte, whose quoted text is kept.
bool HasTextKey(const char* statement, int length)
{
    char key[4] = {'*', '*', '*', '*'};
    for (int i = 0; i < 4 && i < length && std::strchr("(:=", statement[i]) == nullptr; ++i)
        key[i] = UpperCase(statement[i]);
    return KeywordKey(kTexte) == std::string_view(key, 4);
}

// The cleaned line as UTF-8 for the editor: its quoted characters as they were typed, so that a character
// without a Windows-1252 code survives the rewrite.
std::string_view RewrittenLine(std::string_view typed, const char* cleaned, const bool* verbatim, int length,
                               char* out)
{
    const RunState& run = gRun;
    size_t used = 0;
    size_t typedAt = 0;
    int typedIndex = 0;
    for (int j = 0; j < length; ++j) {
        if (!verbatim[j]) {
            out[used++] = cleaned[j];
            continue;
        }
        for (; typedIndex < run.lineOrigin[j] && typedAt < typed.size(); ++typedIndex) NextCharacter(typed, &typedAt);
        const size_t from = typedAt;
        if (typedAt < typed.size()) NextCharacter(typed, &typedAt);
        ++typedIndex;
        std::memcpy(out + used, typed.data() + from, typedAt - from);
        used += typedAt - from;
    }
    return {out, used};
}
}  // namespace

void ReadLine()
{
    RunState& run = gRun;
    const std::string_view typed = TheHost().Line(run.CurrentLine);
    char raw[kLineCapacity];
    const int rawLength = Utf8ToWindows1252(typed, raw, kLineCapacity);
    run.lineLength = 0;
    run.lineOriginCount = 0;
    run.lineRewritten = false;
    run.StatementColumn = 1;
    if (rawLength > 0 && (raw[0] == '#' || raw[0] == '\'')) return;

    bool modified = false;
    bool keep = run.InBraceComment;
    char cleaned[kLineCapacity];
    bool verbatim[kLineCapacity];  // a character of a quoted text, kept as typed
    int length = 0;
    // Texte keeps the characters between the first double quote after its key and the next one.
    int statementStart = 0;
    bool statementQuoted = false;
    bool inQuote = false;
    bool anyQuote = false;
    const auto keepCharacter = [&](unsigned char c, int from, bool asTyped) {
        cleaned[length] = static_cast<char>(c);
        verbatim[length] = asTyped;
        run.lineOrigin[length] = static_cast<int16_t>(from);
        ++length;
    };
    for (int i = 0; i < rawLength; ++i) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        if (inQuote) {
            keepCharacter(c, i, true);
            inQuote = c != kQuote;
            continue;
        }
        if (c == '\t') continue;
        if (c >= 0xE8 && c <= 0xEB) {
            c = 'e';
            modified = true;
        }
        if (c == '{') {
            run.InBraceComment = true;
            keep = true;
        } else if (c == '}') {
            run.InBraceComment = false;
        } else if (run.InBraceComment) {
            continue;
        } else if (c == kQuote && !statementQuoted && HasTextKey(cleaned + statementStart, length - statementStart)) {
            keepCharacter(c, i, true);
            inQuote = statementQuoted = anyQuote = true;
        } else if (IsAllowed(c)) {
            keepCharacter(c, i, false);
            if (c == ';') {
                statementStart = length;
                statementQuoted = false;
            }
        } else {
            modified = true;
        }
    }
    if (modified && !keep && !IsTypingLine(run.CurrentLine)) {
        char rewritten[4 * kLineCapacity];
        TheHost().ReplaceLine(run.CurrentLine, anyQuote ? RewrittenLine(typed, cleaned, verbatim, length, rewritten)
                                                        : std::string_view(cleaned, static_cast<size_t>(length)));
        run.lineRewritten = true;
    }
    for (int i = 0; i < length; ++i) run.LineBuffer[i] = verbatim[i] ? cleaned[i] : UpperCase(cleaned[i]);
    run.lineLength = length;
    run.lineOriginCount = length;
}

bool CutKeyword()
{
    RunState& run = gRun;
    const std::string_view line(run.LineBuffer, static_cast<size_t>(run.lineLength));
    const size_t opener = line.find_first_of("(:;=");
    run.Cursor = opener == std::string_view::npos ? run.lineLength + 1 : static_cast<int>(opener) + 1;

    char key[4] = {'*', '*', '*', '*'};
    for (int i = 0; i < 4 && i < run.Cursor - 1; ++i) key[i] = line[static_cast<size_t>(i)];
    const size_t found = KeywordTable.find(std::string_view(key, 4));
    if (found != std::string_view::npos && found % 4 == 0) {
        run.KeywordCode = static_cast<uint8_t>(found / 4 + 1);
        return true;
    }
    // The rest of the line may hold a quoted text in Windows-1252 codes.
    std::string message = "Syntaxe ligne N° ";
    message.append(std::to_string(run.CurrentLine + 1)).append(" : ");
    AppendWindows1252AsUtf8(line, &message);
    ReportError(message);
    return false;
}

bool ParseArguments()
{
    RunState& run = gRun;
    for (int i = 1; i <= 6; ++i) run.Args[i] = 0;
    ++run.Cursor;
    run.ArgCount = 1;
    int start = run.Cursor;  // 1-based
    for (;;) {
        int stop = start;
        while (stop <= run.lineLength && run.LineBuffer[stop - 1] != ',' && run.LineBuffer[stop - 1] != ';') ++stop;
        if (stop > run.lineLength || run.ArgCount >= kArgSlots) break;
        const char stopCharacter = run.LineBuffer[stop - 1];
        int end = stop;  // one past the argument's text
        if (stopCharacter == ';' && stop - 1 >= start && run.LineBuffer[stop - 2] == ')' &&
            !IsAssignment(run.KeywordCode))
            --end;
        float value = 0;
        if (!Evaluate(std::string_view(run.LineBuffer + start - 1, static_cast<size_t>(end - start)), &value)) break;
        run.Args[run.ArgCount] = value;
        if (stopCharacter == ',') {
            ++run.ArgCount;
            start = stop + 1;
            continue;
        }
        run.Cursor = (stop < run.lineLength && run.LineBuffer[stop] == ';') ? stop + 1 : stop;
        return true;
    }
    ReportError("Paramètres invalides");
    return false;
}

void ConsumeStatement()
{
    RunState& run = gRun;
    const int removed = run.Cursor < run.lineLength ? run.Cursor : run.lineLength;
    std::memmove(run.LineBuffer, run.LineBuffer + removed, static_cast<size_t>(run.lineLength - removed));
    run.lineLength -= removed;
    run.StatementColumn += run.Cursor;
}

namespace {
// The characters at LineBuffer positions [first, end) (0-based) as the editor holds them now: the cleaned line
// where it was rewritten, the typed one elsewhere. Quoted characters lie side by side in both.
std::string_view TypedCharacters(int first, int end)
{
    const RunState& run = gRun;
    const auto editorIndex = [](int position) {
        const int cleanedIndex = gRun.StatementColumn - 1 + position;
        return gRun.lineRewritten ? cleanedIndex : gRun.lineOrigin[cleanedIndex];
    };
    if (end <= first) return {};
    const std::string_view line = TheHost().Line(run.CurrentLine);
    const size_t from = Utf8OffsetOfCharacter(line, editorIndex(first));
    const size_t to = Utf8OffsetOfCharacter(line, editorIndex(end - 1) + 1);
    return to > from ? line.substr(from, to - from) : std::string_view();
}
}  // namespace

bool ParseTextArguments(std::string_view* text, std::string_view* typed)
{
    RunState& run = gRun;
    for (int i = 1; i <= 6; ++i) run.Args[i] = 0;
    run.ArgCount = 0;
    *text = {};
    *typed = {};
    const std::string_view line(run.LineBuffer, static_cast<size_t>(run.lineLength));
    // Cursor stands on the opener (or past the end of the line); the numbers follow it up to the quote.
    const size_t opener = static_cast<size_t>(run.Cursor) - 1;
    const size_t start = opener + 1;
    size_t stop = std::string_view::npos;
    if (opener < line.size()) stop = line[opener] == ';' ? opener : line.find_first_of(";\"", start);
    if (stop == std::string_view::npos || line[stop] == ';') {
        // No quoted text: the statement ends at its semicolon, or with the line.
        run.Cursor = stop == std::string_view::npos ? run.lineLength + 1 : static_cast<int>(stop) + 1;
        return true;
    }
    const std::string_view numbers = line.substr(start, stop - start);
    if (!numbers.empty() && numbers.back() != ',') {
        ReportError("Paramètres invalides");
        return false;
    }
    for (size_t at = 0; at < numbers.size();) {
        const size_t comma = numbers.find(',', at);
        float value = 0;
        if (run.ArgCount >= 4 || !Evaluate(numbers.substr(at, comma - at), &value)) {
            ReportError("Paramètres invalides");
            return false;
        }
        run.Args[++run.ArgCount] = value;
        at = comma + 1;
    }
    const size_t close = line.find(kQuote, stop + 1);
    if (close == std::string_view::npos) {
        run.Cursor = run.lineLength + 1;  // the quote runs to the end of the line
        return true;
    }
    size_t after = close + 1;
    if (after < line.size() && line[after] == ')') ++after;
    if (after >= line.size() || line[after] != ';') {
        ReportError("Paramètres invalides");
        return false;
    }
    *text = line.substr(stop + 1, close - stop - 1);
    *typed = TypedCharacters(static_cast<int>(stop) + 1, static_cast<int>(close));
    run.Cursor = static_cast<int>(after) + 1;
    if (after + 1 < line.size() && line[after + 1] == ';') ++run.Cursor;
    return true;
}

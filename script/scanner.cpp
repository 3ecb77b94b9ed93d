// The statement scanner.
#include "script/scanner.h"

#include <charconv>
#include <cstring>
#include <iterator>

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
}  // namespace

void ReadLine()
{
    RunState& run = gRun;
    char raw[kLineCapacity];
    const int rawLength = Utf8ToWindows1252(TheHost().Line(run.CurrentLine), raw, kLineCapacity);
    run.lineLength = 0;
    run.lineOriginCount = 0;
    run.lineRewritten = false;
    run.StatementColumn = 1;
    if (rawLength > 0 && (raw[0] == '#' || raw[0] == '\'')) return;

    bool modified = false;
    bool keep = run.InBraceComment;
    char cleaned[kLineCapacity];
    int length = 0;
    for (int i = 0; i < rawLength; ++i) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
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
        } else if (IsAllowed(c)) {
            cleaned[length] = static_cast<char>(c);
            run.lineOrigin[length] = static_cast<int16_t>(i);
            ++length;
        } else {
            modified = true;
        }
    }
    if (modified && !keep && !IsTypingLine(run.CurrentLine)) {
        TheHost().ReplaceLine(run.CurrentLine, std::string_view(cleaned, static_cast<size_t>(length)));
        run.lineRewritten = true;
    }
    for (int i = 0; i < length; ++i) run.LineBuffer[i] = UpperCase(cleaned[i]);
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
    char message[kLineCapacity + 64] = "Syntaxe ligne N° ";
    size_t used = std::strlen(message);
    used = static_cast<size_t>(std::to_chars(message + used, message + sizeof(message), run.CurrentLine + 1).ptr -
                               message);
    std::memcpy(message + used, " : ", 3);
    used += 3;
    std::memcpy(message + used, line.data(), line.size());
    used += line.size();
    ReportError(std::string_view(message, used));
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

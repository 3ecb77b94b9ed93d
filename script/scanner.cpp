// The statement scanner.
#include "script/scanner.h"

#include <charconv>
#include <cstring>

#include "host/host.h"
#include "script/encoding.h"
#include "script/error_report.h"
#include "script/evaluator.h"
#include "script/runner.h"

static_assert(KeywordTable.size() == 4 * kKeywordCount);

bool IsPrimitive(uint8_t code)
{
    switch (code) {
    case kCyl: case kBorgne: case kArbre: case kCone: case kSph: case kPar: case kEtir: case kManu: return true;
    default: return code >= kEtiX && code <= kPyrZ;
    }
}

bool IsCombination(uint8_t code) { return code == kFusion || code == kCoupe || code == kInter; }

bool IsProfileStatement(uint8_t code)
{
    return (code >= kPoly && code <= kOblong) || code == kPt || code == kFace;
}

bool IsListStatement(uint8_t code)
{
    if (code >= kTx && code <= kCyl) return true;
    if (code >= kBorgne && code <= kEtir) return true;
    switch (code) {
    case kFace: case kCent: case kRota: case kPiece: case kAnim: case kAtan: case kEtiX: case kEtiY: case kEtiZ:
    case kPyra: case kPlan: case kCouleur: case kIfU: case kEuler: return true;
    default: return code >= kPyrX && code <= kPyrZ;
    }
}

bool IsAssignment(uint8_t code) { return (code >= kAssignV && code <= kAssignT) || code == kAssignA; }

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
    if (modified && !keep) {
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

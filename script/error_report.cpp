// The error report and the caption operation.
#include "script/error_report.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/host.h"
#include "host/shell_state.h"
#include "script/encoding.h"
#include "script/hints.h"
#include "script/runner.h"

namespace {
// StatementColumn counts characters of the cleaned line. Where the editor kept the line as typed (a brace
// comment, TABs), the marker goes in front of the same statement in the typed text.
int MarkerCharacter()
{
    const RunState& run = gRun;
    const int column = run.StatementColumn > 0 ? run.StatementColumn - 1 : 0;
    if (run.lineRewritten) return column;
    if (column < run.lineOriginCount) return run.lineOrigin[column];
    return run.lineOriginCount > 0 ? run.lineOrigin[run.lineOriginCount - 1] + 1 : column;
}
}  // namespace

void ReportError(std::string_view message)
{
    RunState& run = gRun;
    if (!run.scriptOk) return;  // only the first error of a run is shown
    run.scriptOk = false;
    Host& host = TheHost();
    const bool onALine = run.CurrentLine >= 0 && run.CurrentLine < host.LineCount();
    // A run started by typing marks no line and opens no box, wherever the error is: a box would take the
    // keyboard from the user, and a mark would change the text being typed.
    const bool typing = gShell.typingRun;
    run.typingError = typing;
    std::string marked;
    if (onALine) {
        marked = host.Line(run.CurrentLine);
        int character = MarkerCharacter();
        character = std::min(character, static_cast<int>(CharacterCount(marked)));
        marked.insert(Utf8OffsetOfCharacter(marked, character), kErrorMarker);
        if (!typing) {
            run.markedLine = run.CurrentLine;
            run.markedColumn = character + 1;
            host.ReplaceLine(run.CurrentLine, marked);
        }
    } else {
        marked = kErrorMarker;
    }
    SetHintLines(marked, message);
    host.SetHintLinesRed();
    host.MarkErrorLine(onALine ? run.CurrentLine : -1, message);
    if (typing) return;
    host.ShowError(message);
    if (onALine) host.RevealLine(run.CurrentLine);
    host.ColourScript();
}

void SetCaption(std::string_view text)
{
    constexpr std::string_view prefix = "Sivek ";
    char caption[512];
    const size_t length = std::min(text.size(), sizeof(caption) - prefix.size());
    std::memcpy(caption, prefix.data(), prefix.size());
    if (length > 0) std::memcpy(caption + prefix.size(), text.data(), length);
    TheHost().SetCaption(std::string_view(caption, prefix.size() + length));
}

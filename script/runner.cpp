// The script runner: the run reset, the line and statement loop, the order rule between primitives and
// combination statements, each statement's checks and action, and the end of the run.
#include "script/runner.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "model/placement.h"
#include "model/profile.h"
#include "model/revolution.h"
#include "model/scene.h"
#include "model/solids.h"
#include "model/sweep.h"
#include "model/text.h"
#include "render/view.h"
#include "script/error_report.h"
#include "script/hints.h"
#include "script/scanner.h"
#include "script/variables.h"

RunState gRun;

void ResetRunStateAtStart()
{
    gRun = RunState{};
    gRun.Variables[kVarPI] = kPiFloat;
}

std::string_view NumberText(float x, char* buffer)
{
    int length = std::snprintf(buffer, kNumberTextCapacity, "%.2f", static_cast<double>(x));
    if (length < 0 || length >= kNumberTextCapacity) length = 0;
    if (std::memchr(buffer, '.', static_cast<size_t>(length)) != nullptr) {
        while (length > 0 && buffer[length - 1] == '0') --length;
        if (length > 0 && buffer[length - 1] == '.') --length;
    }
    return {buffer, static_cast<size_t>(length)};
}

namespace {
void ResetRun()
{
    RunState& run = gRun;
    run.GroupClosed = true;
    ResetModel();
    run.piecesUsed = false;
    for (int v = kVarV; v < kVariableCount; ++v) run.Variables[v] = 0;
    run.Variables[kVarPI] = kPiFloat;
    run.animUsed = false;
    run.CurrentLine = 0;
    run.InBraceComment = false;
    run.scriptOk = true;
    run.markedLine = -1;
    run.markedColumn = -1;
    run.typingError = false;
    run.textHintLength = 0;
    TheHost().MarkErrorLine(-1, {});
}

void AppendText(std::string_view text, char* out, size_t* used, size_t capacity)
{
    const size_t length = std::min(text.size(), capacity - *used);
    if (length > 0) std::memcpy(out + *used, text.data(), length);
    *used += length;
}

const float* Args() { return gRun.Args; }
float Arg(int i) { return gRun.Args[i]; }

// The axis of Tx..Rz, EtiX..EtiZ, RevX..RevZ, PyrX..PyrZ is the keyword's second or fourth letter.
char AxisOf(uint8_t code)
{
    const std::string_view key = KeywordKey(code);
    return (key[0] == 'T' || key[0] == 'R') && key[1] != 'E' ? key[1] : key[3];
}

void Transform(Placement placement, uint8_t code)
{
    if (Arg(3) != 0) return;
    const char axis = AxisOf(code);
    if (Arg(2) != 0) {
        ApplyToPiece(placement, axis, Arg(1), Arg(2));
        return;
    }
    if (gRun.GroupClosed) {
        ReportError("Pas de La_Facette en cours");
        return;
    }
    ApplyToGroup(placement, axis, Arg(1));
}

void Mirror(uint8_t code)
{
    RunState& run = gRun;
    if (run.Cursor <= run.lineLength && run.LineBuffer[run.Cursor - 1] == '(' && !ParseArguments()) return;
    const char axis = code == kSymXY ? 'z' : code == kSymYZ ? 'x' : 'y';
    if (Arg(1) != 0) {
        MirrorPiece(axis, Arg(1));
        return;
    }
    if (run.GroupClosed) {
        ReportError("Pas de Solide en cours");
        return;
    }
    MirrorGroup(axis);
}

void Euler()
{
    const float psi = Arg(1), theta = Arg(2), phi = Arg(3);
    if (Arg(4) != 0) {
        for (int m = 1; m <= gScene.ShapeCount; ++m) {
            if (gScene.ShapePiece[m] != static_cast<uint8_t>(RoundHalfEven(Arg(4)) & 0xFF)) continue;
            RotateShape('Z', m, phi);
            RotateShape('X', m, theta);
            RotateShape('Z', m, psi);
        }
        return;
    }
    if (gRun.GroupClosed) {
        ReportError("Pas de Solide en cours");
        return;
    }
    ApplyToGroup(Placement::Rotate, 'Z', phi);
    ApplyToGroup(Placement::Rotate, 'X', theta);
    ApplyToGroup(Placement::Rotate, 'Z', psi);
}

// x with one decimal at most and a decimal comma, as the hint lines show sizes ("29,6", "9").
std::string_view SizeText(float x, char* buffer)
{
    int length = std::snprintf(buffer, kNumberTextCapacity, "%.1f", static_cast<double>(x));
    if (length < 0 || length >= kNumberTextCapacity) length = 0;
    if (length >= 2 && buffer[length - 1] == '0' && buffer[length - 2] == '.') length -= 2;
    if (char* point = static_cast<char*>(std::memchr(buffer, '.', static_cast<size_t>(length)))) *point = ',';
    return {buffer, static_cast<size_t>(length)};
}

// Texte draws its text and tells its size in the hint line at the end of the run.
void Texte()
{
    RunState& run = gRun;
    std::string_view text, typed;
    if (!ParseTextArguments(&text, &typed)) return;
    TextExtent extent{};
    if (!TexteStatement(Arg(1), Arg(2), Arg(3), Arg(4), run.ArgCount >= 4, text, typed, &extent)) return;
    // Each text's size is shown whole or not at all, when the line is full.
    char entry[sizeof(run.textHint)];
    size_t used = 0;
    char number[kNumberTextCapacity];
    const auto append = [&](std::string_view s) { AppendText(s, entry, &used, sizeof(entry)); };
    if (run.textHintLength > 0) append("   ");
    append("Texte « ");
    append(typed);
    append(" » : ");
    append(SizeText(extent.width, number));
    append(" x ");
    append(SizeText(extent.height, number));
    if (used >= sizeof(entry) - static_cast<size_t>(run.textHintLength)) return;
    std::memcpy(run.textHint + run.textHintLength, entry, used);
    run.textHintLength += static_cast<int>(used);
}

// NS and the assignments read "NS:=16;" like "NS=16;".
bool ParseOwnList()
{
    RunState& run = gRun;
    if (run.Cursor <= run.lineLength && run.LineBuffer[run.Cursor - 1] == ':') ++run.Cursor;
    return ParseArguments();
}

// Returns false when the rest of the line is to be skipped (IfU).
bool Execute(uint8_t code)
{
    RunState& run = gRun;
    switch (code) {
    case kTx: case kTy: case kTz: Transform(Placement::Translate, code); break;
    case kRx: case kRy: case kRz: Transform(Placement::Rotate, code); break;
    case kCyl: CylStatement(Arg(1), Arg(2)); break;
    case kNs:
        if (ParseOwnList()) NsStatement(Arg(1));
        break;
    case kBorgne: BorgneStatement(Arg(1), Arg(2)); break;
    case kArbre: ArbreStatement(Arg(1), Arg(2), Arg(3), Arg(4), Arg(5), Arg(6)); break;
    case kPoly: PolyStatement(Arg(1), Arg(2)); break;
    case kEllipse: EllipseStatement(Arg(1), Arg(2)); break;
    case kCercle: CercleStatement(Arg(1), Arg(2), Arg(3), Arg(4), Arg(5), Arg(6)); break;
    case kOblong: OblongStatement(Arg(1), Arg(2)); break;
    case kCone: ConeStatement(Arg(1), Arg(2), Arg(3), run.ArgCount); break;
    case kSph: SphStatement(Arg(1), Arg(2)); break;
    case kPt: PtStatement(Args(), run.ArgCount); break;
    case kPar: ParStatement(Arg(1), Arg(2), Arg(3)); break;
    case kEtir: EtirStatement(Arg(1), Arg(2)); break;
    case kFace: FaceStatement(Args(), run.ArgCount); break;
    case kRota:
        ApplyToGroup(Placement::Rotate, 'X', Arg(3));
        ApplyToGroup(Placement::Rotate, 'Y', -Arg(2));
        ApplyToGroup(Placement::Rotate, 'Z', Arg(1));
        break;
    case kPiece:
        PieceStatement(Arg(1), Arg(2));
        if (run.scriptOk) run.piecesUsed = true;
        break;
    case kAnim: AnimStatement(Arg(1), Arg(2), Arg(3)); break;
    case kManu: ManualShape(); break;
    case kAtan: AtanStatement(Arg(1), Arg(2)); break;
    case kFusion: CombineGroup(kOpFusion); break;
    case kCoupe: CombineGroup(kOpCoupe); break;
    case kInter: CombineGroup(kOpInter); break;
    case kEtiX: case kEtiY: case kEtiZ: EtiStatement(AxisOf(code), Arg(1), Arg(2), Arg(3)); break;
    case kRevo: case kRevX: case kRevY: case kRevZ: RevolutionStatement(code == kRevo ? 'Z' : AxisOf(code)); break;
    case kPyra: PyramidStatement('Z', Args(), run.ArgCount); break;
    case kPyrX: case kPyrY: case kPyrZ: PyramidStatement(AxisOf(code), Args(), run.ArgCount); break;
    case kCouleur: CouleurStatement(Arg(1)); break;
    case kAssignV: case kAssignW: case kAssignR: case kAssignS: case kAssignT: case kAssignA:
        if (ParseOwnList()) run.Variables[code == kAssignA ? kVarA : kVarV + (code - kAssignV)] = Arg(1);
        break;
    case kIfU: return !IfUSkipsLine(Arg(1));
    case kSymXY: case kSymYZ: case kSymZX: Mirror(code); break;
    case kEuler: Euler(); break;
    case kTexte: Texte(); break;
    default: break;  // reserved keywords, the empty statement and the filler slot do nothing
    }
    return true;
}

// One statement; returns false when the rest of the line is to be skipped.
bool ExecuteStatement()
{
    RunState& run = gRun;
    Scene& scene = gScene;
    bool goOn = true;
    if (CutKeyword()) {
        const uint8_t code = run.KeywordCode;
        bool ready = true;
        if (IsPrimitive(code)) {
            scene.GroupStart = scene.ShapeCount + 1;
            if (run.GroupClosed) {
                run.GroupClosed = false;
            } else {
                ReportError("Opération topologique ?");
                ready = false;
            }
        }
        if (ready && IsCombination(code)) {
            run.GroupClosed = true;
            ++scene.GroupCount;
        }
        if (ready) {
            for (int i = 1; i <= 6; ++i) run.Args[i] = 0;
            if (IsListStatement(code)) ready = ParseArguments();
        }
        if (ready) goOn = Execute(code);
        if (run.scriptOk) {
            if (!IsProfileStatement(code)) scene.PointCount = 0;
            if (scene.ShapeCount > 0) scene.ShapeLastFacet[scene.ShapeCount] = scene.FacetCount;
        }
    }
    ConsumeStatement();
    return goOn;
}

void ShowSummary()
{
    char caption[256];
    size_t used = 0;
    char number[kNumberTextCapacity];
    const auto integer = [&](int value) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
        AppendText(std::string_view(digits, static_cast<size_t>(end - digits)), caption, &used, sizeof(caption));
    };
    const auto text = [&](std::string_view s) { AppendText(s, caption, &used, sizeof(caption)); };
    text("Vue(");
    text(NumberText(ToDegrees(gView.longitude), number));
    text(",");
    text(NumberText(ToDegrees(gView.latitude), number));
    text(",");
    text(NumberText(ToDegrees(gView.roll), number));
    text("), Echelle=");
    text(NumberText(gView.scale, number));
    text(", ");
    integer(gScene.GroupCount);
    text(" Formes, ");
    integer(gScene.FacetCount);
    text(" facettes, U=");
    text(NumberText(gRun.Variables[kVarU], number));
    SetCaption(std::string_view(caption, used));
}

void EndOfRun()
{
    RunState& run = gRun;
    Scene& scene = gScene;
    if (run.scriptOk && !run.GroupClosed) ReportError("Opération topologique manquante !");
    if (run.scriptOk && scene.ShapeCount < kShapeLimit) CompleteModel();
    scene.FacetCount = scene.ShapeCount > 0 ? scene.ShapeLastFacet[scene.ShapeCount] : 0;
    ShowSummary();
    TheHost().SetAnimationEnabled(run.scriptOk && run.animUsed);
    if (run.typingError) return;
    if (run.scriptOk && run.textHintLength > 0)
        SetHintLines(std::string_view(run.textHint, static_cast<size_t>(run.textHintLength)), kInitialLowerHint);
    else
        RestoreHintLines();
}
}  // namespace

void Relecture()
{
    SetSegmentCount(32);
    RefillAxisTriad();
    ResetRun();
    RunState& run = gRun;
    Host& host = TheHost();
    bool finished = true;
    while (run.CurrentLine < host.LineCount()) {
        if (!run.scriptOk) {
            finished = false;
            break;
        }
        ReadLine();
        while (run.lineLength > 0 && run.scriptOk)
            if (!ExecuteStatement()) break;
        ++run.CurrentLine;
    }
    if (finished) EndOfRun();
    SetView(gView.longitude, gView.latitude, gView.roll, gView.scale);
}

// The script editor on QScintilla: line access for the runner, the runs' rewrites kept in one step of
// "Annuler", the caret, templates, the error margin and annotation, completion and call tips, the number
// tweak, font and zoom, and RTF content.
#include "app/script_editor.h"

#include <Qsci/qscistyle.h>

#include <QKeyEvent>
#include <algorithm>

#include "app/design_scale.h"
#include "app/number_tweak.h"
#include "app/qt_host.h"
#include "app/script_lexer.h"
#include "script/templates.h"

namespace {
constexpr int kLineNumberMargin = 0;
constexpr int kErrorMargin = 1;
constexpr int kErrorMarkerNumber = 0;
constexpr int kFewestNumberDigits = 3;  // the line numbers' margin is never narrower than "999"

using Sci = QsciScintillaBase;

// Counts a change of the text made by the program, not the user, while it lasts.
class ProgramChange {
public:
    explicit ProgramChange(int* depth) : depth_(depth) { ++*depth_; }
    ~ProgramChange() { --*depth_; }
    ProgramChange(const ProgramChange&) = delete;
    ProgramChange& operator=(const ProgramChange&) = delete;

private:
    int* depth_;
};

bool IsDrawKey(const QKeyEvent& event)
{
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return event.key() == Qt::Key_F5 || (enter && (event.modifiers() & Qt::ControlModifier));
}

// Keys that move or select without changing the text: they leave the runs' step of "Annuler" open.
bool IsNavigationKey(const QKeyEvent& event)
{
    if (event.modifiers() & Qt::AltModifier) return false;
    switch (event.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            return true;
        default:
            return false;
    }
}

// The core counts characters as code points, the editor's QString as UTF-16 units.
int Utf16OffsetOfCodePoint(const QString& text, int codePoints)
{
    int i = 0;
    for (int seen = 0; i < text.size() && seen < codePoints; ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        ++seen;
    }
    return i;
}

int Utf8Length(const QString& text) { return static_cast<int>(text.toUtf8().size()); }

QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A statement's name as its template writes it: "Cyl" of "Cyl(,);", "NS" of "NS:=;".
QString StatementName(const TemplateItem& item)
{
    const size_t end = item.text.find_first_of("(;:");
    return FromView(item.text.substr(0, end));
}

bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QChar('_'); }
}  // namespace

ScriptEditor::ScriptEditor(QWidget* parent) : QsciScintilla(parent)
{
    setUtf8(true);
    setEolMode(EolUnix);
    setWrapMode(WrapNone);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lexer_ = new ScriptLexer(this);
    QFont font("Arial");
    font.setPixelSize(Scaled(20));
    lexer_->SetBaseFont(font);
    setLexer(lexer_);
    setPaper(QColor(255, 251, 240));
    setCaretForegroundColor(Qt::black);

    setMarginType(kLineNumberMargin, NumberMargin);
    setMarginLineNumbers(kLineNumberMargin, true);
    setMarginsFont(lexer_->BaseFont());
    setMarginType(kErrorMargin, SymbolMargin);
    setMarginWidth(kErrorMargin, Scaled(16));
    setMarginMarkerMask(kErrorMargin, 1 << kErrorMarkerNumber);
    setMarginMarkerMask(kLineNumberMargin, 0);
    markerDefine(RightTriangle, kErrorMarkerNumber);
    setMarkerBackgroundColor(QColor(255, 0, 0), kErrorMarkerNumber);
    setMarkerForegroundColor(QColor(128, 0, 0), kErrorMarkerNumber);
    setAnnotationDisplay(AnnotationBoxed);

    SendScintilla(SCI_AUTOCSETIGNORECASE, 1);
    SendScintilla(SCI_AUTOCSETORDER, static_cast<unsigned long>(SC_ORDER_PERFORMSORT));
    SendScintilla(SCI_AUTOCSETMAXHEIGHT, 10);
    setCallTipsStyle(CallTipsNone);  // the call tips are shown here, from the templates' hints
    setAutoCompletionSource(AcsNone);

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int linesAdded, int, int, int, int, int) {
                TextModified(position, type, length, linesAdded);
            });
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &ScriptEditor::CharacterAdded);
    connect(this, &QsciScintillaBase::SCN_ZOOM, this, &ScriptEditor::ZoomChanged);
    connect(this, &QsciScintillaBase::SCN_ZOOM, this, [this] { AddLines(0); });
    AddLines(0);
}

int ScriptEditor::LineCount() const { return static_cast<int>(SendScintilla(SCI_GETLINECOUNT)); }

int ScriptEditor::PositionOfLine(int line) const
{
    return static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
}

void ScriptEditor::LineUtf8(int index, std::string* out) const
{
    out->clear();
    if (index < 0 || index >= LineCount()) return;
    const int start = PositionOfLine(index);
    const int end = static_cast<int>(SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(index)));
    if (end <= start) return;
    // Read into the caller's buffer, which a run reuses line after line; SCI_GETTEXTRANGE writes a terminating
    // zero after the range.
    out->resize(static_cast<size_t>(end - start) + 1);
    SendScintilla(SCI_GETTEXTRANGE, start, end, out->data());
    out->resize(static_cast<size_t>(end - start));
}

QString ScriptEditor::LineText(int index) const
{
    std::string bytes;
    LineUtf8(index, &bytes);
    return QString::fromStdString(bytes);
}

void ScriptEditor::EndRunRewrites()
{
    if (!rewriteStepOpen_) return;
    rewriteStepOpen_ = false;
    SendScintilla(SCI_ENDUNDOACTION);
}

void ScriptEditor::ReplaceLine(int index, const QString& text)
{
    if (index < 0 || index >= LineCount()) return;
    std::string old;
    LineUtf8(index, &old);
    const QByteArray wanted = text.toUtf8();
    const std::string_view now(wanted.constData(), static_cast<size_t>(wanted.size()));
    if (now == old) return;
    // Only what changed is replaced, cut at whole characters.
    size_t prefix = 0;
    while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) ++prefix;
    while (prefix > 0 && (static_cast<unsigned char>(old[prefix]) & 0xC0) == 0x80) --prefix;
    size_t suffix = 0;
    while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
           old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && (static_cast<unsigned char>(old[old.size() - suffix]) & 0xC0) == 0x80) --suffix;

    const ProgramChange program(&programChanges_);
    // The runs' rewrites between two edits of the user are one step: "Annuler" gives the typed text back at
    // once, never a rewrite piece by piece.
    if (!rewriteStepOpen_) {
        SendScintilla(SCI_BEGINUNDOACTION);
        rewriteStepOpen_ = true;
    }
    const int start = PositionOfLine(index);
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start + static_cast<int>(prefix)),
                  static_cast<long>(start + static_cast<int>(old.size() - suffix)));
    const std::string_view inserted = now.substr(prefix, now.size() - prefix - suffix);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(inserted.size()), inserted.data());
}

void ScriptEditor::AddLines(int count)
{
    if (count > 0) {
        const ProgramChange program(&programChanges_);
        // An empty editor has one empty line already: it becomes the first line.
        const int breaks = length() == 0 && LineCount() == 1 ? count - 1 : count;
        const std::string added(static_cast<size_t>(breaks), '\n');
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(added.size()), added.data());
    }
    const int digits = std::max(kFewestNumberDigits, static_cast<int>(QString::number(LineCount()).size()));
    setMarginWidth(kLineNumberMargin, QString(digits + 1, QChar('9')));
}

void ScriptEditor::SetLines(const ScriptLines& lines)
{
    EndRunRewrites();
    const ProgramChange program(&programChanges_);
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += QChar('\n');
        text += QString::fromUtf8(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
    }
    MarkErrorLine(-1, QString());
    setText(text);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    PutCaret(0, 0);
    AddLines(0);
}

void ScriptEditor::ClearText()
{
    EndRunRewrites();
    const ProgramChange program(&programChanges_);
    MarkErrorLine(-1, QString());
    clear();
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

void ScriptEditor::RevealLine(int index)
{
    if (index < 0 || index >= LineCount()) return;
    const int end = static_cast<int>(SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(index)));
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(end));
    ensureLineVisible(index);
}

int ScriptEditor::CharactersBefore(int position) const
{
    const int line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    return static_cast<int>(SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(PositionOfLine(line)),
                                          static_cast<long>(position)));
}

CaretPlace ScriptEditor::CaretPosition() const
{
    const int position = static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
    const int line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    return {line, CharactersBefore(position) + 1};
}

void ScriptEditor::PutCaret(int line, int offset)
{
    line = std::clamp(line, 0, LineCount() - 1);
    const int end = static_cast<int>(SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)));
    int position = PositionOfLine(line);
    for (int i = 0; i < offset && position < end; ++i)
        position = static_cast<int>(SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(position)));
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(position));
}

void ScriptEditor::InsertTemplate(const TemplateItem& item)
{
    EndRunRewrites();
    const CaretPlace caret = CaretPosition();
    const QString line = LineText(caret.line);
    const QByteArray utf8 = line.toUtf8();
    const TemplateInsertion insertion =
        ::InsertTemplate(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), caret.column, item);
    const QString newLine = FromView(insertion.line);
    const QString text = FromView(item.text);

    // Only the template is inserted when the core's line says that is all that changed.
    const int caretAfter = Utf16OffsetOfCodePoint(newLine, insertion.caretColumn - 1);
    const int at = caretAfter + item.backOff - static_cast<int>(text.size());
    const int start = PositionOfLine(caret.line);
    beginUndoAction();
    if (at >= 0 && at <= line.size() && newLine == line.left(at) + text + line.mid(at)) {
        SendScintilla(SCI_INSERTTEXT, static_cast<unsigned long>(start + Utf8Length(line.left(at))),
                      text.toUtf8().constData());
    } else {
        const QByteArray bytes = newLine.toUtf8();
        SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start), static_cast<long>(start + utf8.size()));
        SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    }
    endUndoAction();
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(
                                   start + Utf8Length(newLine.left(std::min(caretAfter, int(newLine.size()))))));
}

void ScriptEditor::ColourScript() { recolor(); }

void ScriptEditor::ApplyFont(const QFont& font)
{
    lexer_->SetBaseFont(font);
    setMarginsFont(lexer_->BaseFont());
    recolor();
    AddLines(0);
}

QFont ScriptEditor::BaseFont() const { return lexer_->BaseFont(); }

int ScriptEditor::Zoom() const { return static_cast<int>(SendScintilla(SCI_GETZOOM)); }

void ScriptEditor::SetZoom(int zoom) { zoomTo(zoom); }

void ScriptEditor::MarkErrorLine(int line, const QString& message)
{
    if (errorMarker_ >= 0) {
        SendScintilla(SCI_MARKERDELETEHANDLE, static_cast<unsigned long>(errorMarker_));
        errorMarker_ = -1;
        clearAnnotations();
    }
    if (line < 0 || line >= LineCount()) return;
    errorMarker_ = markerAdd(line, kErrorMarkerNumber);
    QFont font = BaseFont();
    font.setBold(false);
    font.setItalic(true);
    const QsciStyle style(-1, "Erreur", QColor(200, 0, 0), QColor(255, 232, 232), font);
    annotate(line, message, style);
}

int ScriptEditor::ErrorLine() const
{
    if (errorMarker_ < 0) return -1;
    return static_cast<int>(SendScintilla(SCI_MARKERLINEFROMHANDLE, static_cast<unsigned long>(errorMarker_)));
}

QString ScriptEditor::ErrorAnnotation() const
{
    const int line = ErrorLine();
    return line < 0 ? QString() : annotation(line);
}

QStringList ScriptEditor::CompletionsFor(const QString& word) const
{
    QStringList names;
    for (const TemplateItem& item : kTemplates) {
        const QString name = StatementName(item);
        if (name.startsWith(word, Qt::CaseInsensitive) && !names.contains(name)) names << name;
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString ScriptEditor::CallTipAtCaret() const
{
    const CaretPlace caret = CaretPosition();
    const QString line = LineText(caret.line);
    int at = std::min(Utf16OffsetOfCodePoint(line, caret.column - 1), static_cast<int>(line.size()));
    // The argument list that holds the caret: its "(" not closed before the caret, in the same statement.
    int depth = 0;
    while (at > 0) {
        const QChar c = line.at(--at);
        if (c == QChar(';')) return QString();
        if (c == QChar(')')) ++depth;
        if (c == QChar('(') && depth-- == 0) break;
    }
    if (at < 0 || at >= line.size() || line.at(at) != QChar('(')) return QString();
    int start = at;
    while (start > 0 && IsWordCharacter(line.at(start - 1))) --start;
    const QString name = line.mid(start, at - start);
    for (const TemplateItem& item : kTemplates)
        if (!name.isEmpty() && StatementName(item).compare(name, Qt::CaseInsensitive) == 0)
            return FromView(item.upperHint);
    return QString();
}

void ScriptEditor::ShowCompletions()
{
    const int position = static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
    const int start = static_cast<int>(SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(position), 1L));
    const QString word = text(start, position);
    const QStringList names = CompletionsFor(word);
    if (names.isEmpty()) return;
    SendScintilla(SCI_AUTOCSHOW, static_cast<unsigned long>(position - start), names.join(' ').toUtf8().constData());
}

void ScriptEditor::CharacterAdded(int character)
{
    if (character == '(' || character == ',') {
        const QString tip = CallTipAtCaret();
        if (!tip.isEmpty()) SendScintilla(SCI_CALLTIPSHOW, SendScintilla(SCI_GETCURRENTPOS), tip.toUtf8().constData());
        return;
    }
    if (character == ')' || character == ';') {
        SendScintilla(SCI_CALLTIPCANCEL);
        return;
    }
    if (!QChar(character).isLetter() || SendScintilla(SCI_AUTOCACTIVE) != 0) return;
    // Letters between the quotes of Texte are text, not a statement's name.
    const CaretPlace caret = CaretPosition();
    const QString line = LineText(caret.line);
    if (line.left(Utf16OffsetOfCodePoint(line, caret.column - 1)).count(QChar('"')) % 2 == 1) return;
    // Two letters of a name open the list of the statements it may begin.
    const int position = static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
    const int start = static_cast<int>(SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(position), 1L));
    const QString word = text(start, position);
    if (word.size() < 2 || !word.at(0).isLetter()) return;
    const QStringList names = CompletionsFor(word);
    if (names.isEmpty() || (names.size() == 1 && names.first().compare(word, Qt::CaseInsensitive) == 0)) return;
    ShowCompletions();
}

bool ScriptEditor::TweakNumber(int step)
{
    const int position = static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
    const int lineNumber = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    const QString line = LineText(lineNumber);
    const int caret = Utf16OffsetOfCodePoint(line, CharactersBefore(position));
    const std::optional<NumberTweak> tweak = TweakNumberAt(line, caret, step);
    if (!tweak) return false;
    EndRunRewrites();
    const int start = PositionOfLine(lineNumber);
    const int from = start + Utf8Length(line.left(tweak->start));
    const int to = start + Utf8Length(line.left(tweak->start + tweak->length));
    const QByteArray bytes = tweak->text.toUtf8();
    // The caret keeps its distance from the number's end, so that it stays on the digit being changed.
    const int fromEnd = std::max(0, to - position);
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), static_cast<long>(to));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    SendScintilla(SCI_GOTOPOS,
                  static_cast<unsigned long>(std::max(from, from + static_cast<int>(bytes.size()) - fromEnd)));
    return true;
}

int ScriptEditor::StyleAt(int position) const
{
    return static_cast<int>(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
}

RtfDocument ScriptEditor::ToRtf() const
{
    SendScintilla(SCI_COLOURISE, 0UL, -1L);
    RtfDocument rtf;
    const QFont font = BaseFont();
    rtf.fontName = font.family().toStdString();
    rtf.fontSizePoints = font.pointSize() > 0 ? font.pointSize() : font.pixelSize() * 72 / ScreenDpiY();
    std::string bytes;
    for (int line = 0; line < LineCount(); ++line) {
        LineUtf8(line, &bytes);
        const int start = PositionOfLine(line);
        std::vector<RtfRun> runs;
        for (size_t at = 0; at < bytes.size();) {
            const int style = StyleAt(start + static_cast<int>(at));
            size_t end = at + 1;
            while (end < bytes.size() && StyleAt(start + static_cast<int>(end)) == style) ++end;
            runs.push_back(
                {bytes.substr(at, end - at), ScriptLexer::StyleColour(style), ScriptLexer::StyleBold(style)});
            at = end;
        }
        rtf.lines.push_back(std::move(runs));
    }
    return rtf;
}

void ScriptEditor::undo()
{
    EndRunRewrites();
    QsciScintilla::undo();
}

void ScriptEditor::redo()
{
    EndRunRewrites();
    QsciScintilla::redo();
}

void ScriptEditor::TextModified(int position, int type, int, int linesAdded)
{
    if ((type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) && programChanges_ == 0) EndRunRewrites();
    if (!(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
    // The error's mark and message go once their line changes.
    const int errorLine = ErrorLine();
    if (errorLine >= 0 || errorMarker_ >= 0) {
        const int first = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
        if (errorLine < 0 || (errorLine >= first && errorLine <= first + std::abs(linesAdded)))
            MarkErrorLine(-1, QString());
    }
    if (linesAdded != 0) AddLines(0);
    if (programChanges_ == 0) emit ChangedByUser();
}

void ScriptEditor::keyPressEvent(QKeyEvent* event)
{
    // Commands, not typing: neither their release nor that of their Ctrl or Alt marks the drawing stale.
    if (IsDrawKey(*event)) {
        keysDown_.remove(Qt::Key_Control);
        event->accept();
        emit DrawRequested();
        return;
    }
    const bool alt = event->modifiers() == Qt::AltModifier;
    if (alt && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        keysDown_.remove(Qt::Key_Alt);
        event->accept();
        if (TweakNumber(event->key() == Qt::Key_Up ? 1 : -1)) emit DrawRequested();
        return;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (control && event->key() == Qt::Key_Space) {
        event->accept();
        ShowCompletions();
        return;
    }
    if (control && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)) {
        event->accept();
        zoomIn();
        return;
    }
    if (control && event->key() == Qt::Key_Minus) {
        event->accept();
        zoomOut();
        return;
    }
    if (!IsNavigationKey(*event)) EndRunRewrites();
    keysDown_.insert(event->key());
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0) >= QChar('a') && typed.at(0) <= QChar('z')) emit LowerCaseLetterTyped();
    QsciScintilla::keyPressEvent(event);
}

void ScriptEditor::keyReleaseEvent(QKeyEvent* event)
{
    QsciScintilla::keyReleaseEvent(event);
    // The release of a key pressed elsewhere (the Enter that closed a prompt) is no typing in the script.
    if (keysDown_.remove(event->key())) emit KeyReleased();
}

void ScriptEditor::focusOutEvent(QFocusEvent* event)
{
    keysDown_.clear();
    QsciScintilla::focusOutEvent(event);
}

// The script editor: line access, caret position, template insertion, colouring and RTF content.
#include "app/script_editor.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "app/design_scale.h"
#include "app/qt_host.h"
#include "script/colouring.h"
#include "script/templates.h"

namespace {
// The core counts characters as code points, the editor as UTF-16 units.
int CodePointsBefore(const QString& text, int utf16Offset)
{
    int count = 0;
    for (int i = 0; i < utf16Offset && i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate()) ++count;
    return count;
}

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

int Utf16OffsetOfCodePoint(const QString& text, int codePoints)
{
    int i = 0;
    for (int seen = 0; i < text.size() && seen < codePoints; ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        ++seen;
    }
    return i;
}
}  // namespace

ScriptEditor::ScriptEditor(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(255, 251, 240));  // cream, 0xF0FBFF
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    QFont font("Arial");
    font.setPixelSize(Scaled(20));
    setFont(font);
    document()->setDefaultFont(font);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (programChanges_ == 0) emit ChangedByUser();
    });
}

int ScriptEditor::LineCount() const { return document()->blockCount(); }

QString ScriptEditor::LineText(int index) const { return document()->findBlockByNumber(index).text(); }

QTextCharFormat ScriptEditor::PlainFormat() const
{
    QTextCharFormat plain;
    plain.setForeground(Qt::black);
    plain.setFontWeight(document()->defaultFont().weight());
    return plain;
}

void ScriptEditor::ReplaceLine(int index, const QString& text)
{
    const ProgramChange program(&programChanges_);
    const QTextBlock block = document()->findBlockByNumber(index);
    if (!block.isValid()) return;
    // Only what changed is replaced, so the rest of the line keeps its colours, and the new characters are
    // plain: a removed mark does not lend its colour to the text that stays.
    const QString old = block.text();
    int prefix = 0;
    while (prefix < old.size() && prefix < text.size() && old.at(prefix) == text.at(prefix)) ++prefix;
    int suffix = 0;
    while (suffix < old.size() - prefix && suffix < text.size() - prefix &&
           old.at(old.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + prefix);
    cursor.setPosition(block.position() + static_cast<int>(old.size()) - suffix, QTextCursor::KeepAnchor);
    QTextCharFormat format = cursor.charFormat();
    format.merge(PlainFormat());
    cursor.insertText(text.mid(prefix, text.size() - prefix - suffix), format);
}

void ScriptEditor::AddLines(int count)
{
    const ProgramChange program(&programChanges_);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    for (int i = 0; i < count; ++i) {
        // An empty editor has one empty block already: it becomes the first line.
        if (i == 0 && document()->isEmpty()) continue;
        cursor.insertBlock();
    }
}

void ScriptEditor::SetLines(const ScriptLines& lines)
{
    const ProgramChange program(&programChanges_);
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += QChar('\n');
        text += QString::fromUtf8(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
    }
    // The new text starts plain: nothing of the previous document's formatting (bold) carries over.
    QTextCursor plain = textCursor();
    plain.clearSelection();
    setTextCursor(plain);
    setCurrentCharFormat(QTextCharFormat());
    setPlainText(text);
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

void ScriptEditor::RevealLine(int index)
{
    const QTextBlock block = document()->findBlockByNumber(index);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock);
    setTextCursor(cursor);
    ensureCursorVisible();
}

CaretPlace ScriptEditor::CaretPosition() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.blockNumber(), cursor.positionInBlock() + 1};
}

void ScriptEditor::InsertTemplate(const TemplateItem& item)
{
    const QTextCursor caret = textCursor();
    const QTextBlock block = caret.block();
    const QString line = block.text();
    const int column = CodePointsBefore(line, caret.positionInBlock()) + 1;
    const QByteArray utf8 = line.toUtf8();
    const TemplateInsertion insertion =
        ::InsertTemplate(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), column, item);
    const QString newLine = QString::fromUtf8(insertion.line.data(), static_cast<qsizetype>(insertion.line.size()));
    const QString text = QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size()));

    // Only the template is inserted, so the formatting of the rest of the line stays; the core's line tells
    // where it went.
    const int caretAfter = Utf16OffsetOfCodePoint(newLine, insertion.caretColumn - 1);
    const int at = caretAfter + item.backOff - static_cast<int>(text.size());
    QTextCursor cursor(block);
    if (at >= 0 && at <= line.size() && newLine == line.left(at) + text + line.mid(at)) {
        cursor.setPosition(block.position() + at);
        cursor.insertText(text);
    } else {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(newLine);
    }
    cursor.setPosition(block.position() + std::min(caretAfter, static_cast<int>(newLine.size())));
    setTextCursor(cursor);
}

void ScriptEditor::ColourScript()
{
    const ProgramChange program(&programChanges_);
    const QString text = document()->toPlainText();
    std::vector<ColourSpan> spans;
    ColourSpans(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())),
                &spans);
    setUpdatesEnabled(false);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    // Black and of the font's own weight first, so that a span that no longer applies (a mark removed, an
    // error line corrected) loses its bold as well as its colour.
    cursor.mergeCharFormat(PlainFormat());
    for (const ColourSpan& span : spans) {
        if (span.start < 0 || span.length <= 0 || span.start + span.length > text.size()) continue;
        cursor.setPosition(span.start);
        cursor.setPosition(span.start + span.length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(ColourFromRef(span.colour));
        format.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(format);
    }
    cursor.endEditBlock();
    setUpdatesEnabled(true);
}

void ScriptEditor::ApplyFont(const QFont& font)
{
    const ProgramChange program(&programChanges_);
    document()->setDefaultFont(font);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    cursor.mergeCharFormat(format);
}

RtfDocument ScriptEditor::ToRtf() const
{
    RtfDocument rtf;
    const QFont font = document()->defaultFont();
    rtf.fontName = font.family().toStdString();
    rtf.fontSizePoints = font.pointSize() > 0 ? font.pointSize() : font.pixelSize() * 72 / ScreenDpiY();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        std::vector<RtfRun> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat format = fragment.charFormat();
            const QBrush brush = format.foreground();
            const uint32_t colour = brush.style() == Qt::NoBrush ? 0 : RefFromColour(brush.color());
            runs.push_back({fragment.text().toStdString(), colour, format.fontWeight() >= QFont::Bold});
        }
        rtf.lines.push_back(std::move(runs));
    }
    return rtf;
}

void ScriptEditor::keyPressEvent(QKeyEvent* event)
{
    // A command, not typing: neither its release nor that of its Ctrl marks the drawing stale.
    if (IsDrawKey(*event)) {
        keysDown_.remove(Qt::Key_Control);
        event->accept();
        emit DrawRequested();
        return;
    }
    keysDown_.insert(event->key());
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0) >= QChar('a') && typed.at(0) <= QChar('z')) emit LowerCaseLetterTyped();
    QTextEdit::keyPressEvent(event);
    // Text typed over or after a red or purple mark would take the mark's colour and bold; it is plain
    // text, made so in the same step of "Annuler" as the typing.
    if (typed.isEmpty() || !typed.at(0).isPrint()) return;
    QTextCursor typedText = textCursor();
    const int start = typedText.position() - static_cast<int>(typed.size());
    if (typedText.hasSelection() || start < 0) return;
    const QColor colour = typedText.charFormat().foreground().color();
    if (colour != ColourFromRef(kErrorMarkColour) && colour != ColourFromRef(kHistoryMarkColour)) return;
    typedText.setPosition(start, QTextCursor::KeepAnchor);
    if (typedText.selectedText() != typed) return;
    typedText.joinPreviousEditBlock();
    typedText.mergeCharFormat(PlainFormat());
    typedText.endEditBlock();
}

void ScriptEditor::keyReleaseEvent(QKeyEvent* event)
{
    QTextEdit::keyReleaseEvent(event);
    // The release of a key pressed elsewhere (the Enter that closed a prompt) is no typing in the script.
    if (keysDown_.remove(event->key())) emit KeyReleased();
}

void ScriptEditor::focusOutEvent(QFocusEvent* event)
{
    keysDown_.clear();
    QTextEdit::focusOutEvent(event);
}

// The script editor (RichEdit1): a rich-text editor whose blocks are the script's lines, with the line
// access the runner needs, the caret position in lines and columns, the syntax colouring and the
// conversion of its content to and from script files.
#pragma once

#include <QSet>
#include <QTextCharFormat>
#include <QTextEdit>
#include <string>
#include <vector>

#include "host/script_lines.h"
#include "script/rtf.h"

struct TemplateItem;

struct CaretPlace {
    int line;    // 0-based block number
    int column;  // 1-based: caret offset in its line plus 1
};

class ScriptEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit ScriptEditor(QWidget* parent = nullptr);

    int LineCount() const;
    QString LineText(int index) const;
    void ReplaceLine(int index, const QString& text);
    // Adds lines at the end as a list of strings does: the first line of an empty editor is that line.
    void AddLines(int count);
    // Replaces the whole content with plain lines (UTF-8), the caret at the start.
    void SetLines(const ScriptLines& lines);
    void RevealLine(int index);

    CaretPlace CaretPosition() const;
    // The template goes after the statement in which the caret stands; the caret ends where the template
    // row says.
    void InsertTemplate(const TemplateItem& item);

    // Keywords bold in their group's colour, error marks red, history marks purple, the rest black.
    void ColourScript();
    // The whole text with a new font (face, size, style); colours are kept.
    void ApplyFont(const QFont& font);

    RtfDocument ToRtf() const;

signals:
    void LowerCaseLetterTyped();
    void KeyReleased();
    // The text changed by the user, by whatever means (keys, menu, mouse, template); the runs' rewrites,
    // loading and colouring are not the user's.
    void ChangedByUser();
    // F5 or Ctrl+Entrée.
    void DrawRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Black, of the font's own weight: text no colouring applies to.
    QTextCharFormat PlainFormat() const;

    QSet<int> keysDown_;  // keys pressed in the editor and not yet released
    int programChanges_ = 0;  // above 0 while the program itself changes the text or its colours
};

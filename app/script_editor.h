// The script editor (RichEdit1) on QScintilla: the script's lines as the runner reads and rewrites them, the
// caret in lines and columns, the colouring by the script's own lexer, the line numbers, the error line in a
// margin with its message under it, completion of statement names with their hint as a call tip, the
// number tweak, the font and its zoom, and the conversion of the content to a script file.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QSet>
#include <QString>
#include <string>

#include "host/script_lines.h"
#include "script/rtf.h"

class ScriptLexer;
struct TemplateItem;

struct CaretPlace {
    int line;    // 0-based line number
    int column;  // 1-based: characters before the caret in its line, plus 1
};

class ScriptEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit ScriptEditor(QWidget* parent = nullptr);

    int LineCount() const;
    QString LineText(int index) const;
    // The line's bytes (UTF-8) without its line break.
    void LineUtf8(int index, std::string* out) const;
    // A run's rewrite of a line: only what changed is replaced. All the rewrites between two edits of the user
    // form one step of "Annuler".
    void ReplaceLine(int index, const QString& text);
    // Adds lines at the end as a list of strings does: the first line of an empty editor is that line.
    void AddLines(int count);
    // Replaces the whole content with plain lines (UTF-8), the caret at the start, nothing to undo.
    void SetLines(const ScriptLines& lines);
    // An empty text with nothing to undo.
    void ClearText();
    void RevealLine(int index);

    CaretPlace CaretPosition() const;
    // The caret on a line, offset characters from its start.
    void PutCaret(int line, int offset);
    // The template goes after the statement in which the caret stands; the caret ends where the template
    // row says.
    void InsertTemplate(const TemplateItem& item);

    // The lexer colours the text as it changes; this only asks it to colour the whole text again.
    void ColourScript();
    // The whole text in a new font (face, size, style); the colours stay.
    void ApplyFont(const QFont& font);
    QFont BaseFont() const;
    int Zoom() const;
    void SetZoom(int zoom);

    // The error line: a mark in the margin and the message under the line until the line changes; -1 clears.
    void MarkErrorLine(int line, const QString& message);
    int ErrorLine() const;
    QString ErrorAnnotation() const;

    // The statement names that complete the word before the caret, and the hint of the statement whose
    // argument list holds the caret (empty when none).
    QStringList CompletionsFor(const QString& word) const;
    QString CallTipAtCaret() const;
    void ShowCompletions();

    // Alt+Haut, Alt+Bas: the number at the caret changes by one unit of its last digit; false when the caret is
    // on no number.
    bool TweakNumber(int step);

    RtfDocument ToRtf() const;

    // The style the lexer gave the character at a byte offset.
    int StyleAt(int position) const;
    // Closes the step of "Annuler" that holds the runs' rewrites, so that what follows is a step of its own.
    void EndRunRewrites();

public slots:
    void undo() override;
    void redo() override;

signals:
    void LowerCaseLetterTyped();
    void KeyReleased();
    // The text changed by the user, by whatever means (keys, menu, mouse, template, undo); the runs'
    // rewrites and loading are not the user's.
    void ChangedByUser();
    // F5 or Ctrl+Entrée, or a number tweaked.
    void DrawRequested();
    void ZoomChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TextModified(int position, int type, int length, int linesAdded);
    void CharacterAdded(int character);
    int PositionOfLine(int line) const;
    int CharactersBefore(int position) const;

    ScriptLexer* lexer_;
    QSet<int> keysDown_;      // keys pressed in the editor and not yet released
    int programChanges_ = 0;  // above 0 while the program itself changes the text
    bool rewriteStepOpen_ = false;
    int errorMarker_ = -1;  // the handle of the error line's mark
};

// What every test of the desktop program needs: the program started as main() starts it, on the offscreen
// platform, with its dialogs answered from a ScriptedAnswers record.
#pragma once

#include <QAction>
#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/drawing_window.h"
#include "app/main_window.h"
#include "app/qt_host.h"
#include "app/script_editor.h"

// Places in the editor's text as byte offsets (the tests' texts are ASCII: one byte a character).
int LineStart(const ScriptEditor& editor, int line);
int CaretOffset(const ScriptEditor& editor);
void SelectRange(ScriptEditor& editor, int anchor, int caret);
// How the lexer shows the character at an offset.
QColor ColourAt(const ScriptEditor& editor, int position);
bool BoldAt(const ScriptEditor& editor, int position);
QString WholeText(const ScriptEditor& editor);

// Settings the program remembers between sessions start empty in each harness unless kept from the last.
enum class StoredSettings { Cleared, Kept };

class AppHarness {
public:
    explicit AppHarness(const QStringList& arguments = {}, StoredSettings stored = StoredSettings::Cleared);
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    TForm1& Main() const { return *windows->form1; }
    TForm2& Drawing() const { return *windows->form2; }
    ScriptEditor& Editor() const { return *windows->form1->RichEdit1; }

    // Replaces the editor's text with these lines (as typing would, without the key events).
    void SetLines(const QStringList& lines);
    QStringList Lines() const;
    // The texts of the message boxes of one kind shown so far, in order.
    QStringList Messages(RecordedMessage::Kind kind) const;
    // Queues the answer of the next message box ("Oui", "Non", "Annuler") or prompt.
    void Answer(const std::string& text, bool confirmed = true);
    // The item of a menu of the main window's menu bar, by their captions; null when absent.
    QAction* MenuItem(const QString& menu, const QString& item) const;
    QAction* MenuBarItem(const QString& caption) const;

    QtHost host;
    ScriptedAnswers scripted;
    std::unique_ptr<SivekWindows> windows;
};

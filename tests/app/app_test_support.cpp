// The started program for the tests.
#include "app_test_support.h"

#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/script_lexer.h"
#include "app/user_settings.h"

int LineStart(const ScriptEditor& editor, int line)
{
    return static_cast<int>(
        editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
}

int CaretOffset(const ScriptEditor& editor)
{
    return static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

void SelectRange(ScriptEditor& editor, int anchor, int caret)
{
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor), static_cast<long>(caret));
}

QColor ColourAt(const ScriptEditor& editor, int position)
{
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    return ColourFromRef(ScriptLexer::StyleColour(editor.StyleAt(position)));
}

bool BoldAt(const ScriptEditor& editor, int position)
{
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    return ScriptLexer::StyleBold(editor.StyleAt(position));
}

QString WholeText(const ScriptEditor& editor) { return editor.text(); }

AppHarness::AppHarness(const QStringList& arguments, StoredSettings stored)
{
    // The settings of the tests live in a folder of their own, never in the user's: the program's, and those
    // Qt's file dialogs keep.
    static QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    if (stored == StoredSettings::Cleared) ProgramSettings()->clear();
    host.UseScriptedAnswers(&scripted);
    windows = std::make_unique<SivekWindows>(&host, arguments);
    // The drawing window comes up once the main window is on the screen, as it does for the user.
    QVERIFY2(QTest::qWaitFor([this] { return windows->form2->isVisible(); }), "the drawing window did not come up");
}

AppHarness::~AppHarness()
{
    windows.reset();
    host.UseScriptedAnswers(nullptr);
}

void AppHarness::SetLines(const QStringList& lines)
{
    std::vector<std::string> utf8;
    for (const QString& line : lines) utf8.push_back(line.toStdString());
    Editor().SetLines(utf8);
}

QStringList AppHarness::Lines() const
{
    QStringList lines;
    for (int i = 0; i < Editor().LineCount(); ++i) lines << Editor().LineText(i);
    return lines;
}

QStringList AppHarness::Messages(RecordedMessage::Kind kind) const
{
    QStringList texts;
    for (const RecordedMessage& message : scripted.messages)
        if (message.kind == kind) texts << QString::fromStdString(message.text);
    return texts;
}

void AppHarness::Answer(const std::string& text, bool confirmed) { scripted.answers.push_back({confirmed, text}); }

QAction* AppHarness::MenuBarItem(const QString& caption) const
{
    for (QAction* action : Main().menuBar()->actions())
        if (action->text() == caption) return action;
    return nullptr;
}

QAction* AppHarness::MenuItem(const QString& menu, const QString& item) const
{
    QAction* top = MenuBarItem(menu);
    if (top == nullptr || top->menu() == nullptr) return nullptr;
    for (QAction* action : top->menu()->actions())
        if (action->text() == item) return action;
    return nullptr;
}

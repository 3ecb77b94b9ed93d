// "Redessiner en tapant": off at start, where typing runs nothing; ticked, a pause of 400 ms after typing runs
// the script and redraws, with the caret and the scroll position left alone and the line being typed
// neither rewritten nor marked.
#include "app/live_redraw.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include "app_test_support.h"
#include "host/shell_state.h"
#include "script/runner.h"

namespace {
QAction* LiveItem(const AppHarness& app) { return app.MenuItem("&Gestion", "Redessiner en tapant"); }

// Puts the caret at the end of a line and types there, as the user does.
void TypeAtEndOf(AppHarness& app, int line, const QString& text)
{
    ScriptEditor& editor = app.Editor();
    editor.setFocus();
    editor.PutCaret(line, static_cast<int>(editor.LineText(line).size()));
    QTest::keyClicks(&editor, text);
}

void WaitPastTheDelay() { QTest::qWait(kLiveRedrawDelayMs + 300); }

int FirstVisibleLine(const ScriptEditor& editor)
{
    return static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
}
}  // namespace

class LiveRedrawTest : public QObject {
    Q_OBJECT
private slots:
    void OffAtStartTypingRunsNothing()
    {
        AppHarness app;
        QAction* item = LiveItem(app);
        QVERIFY(item != nullptr);
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        app.SetLines({"CYL(5,10);FUSION;", ""});
        TypeAtEndOf(app, 1, "PAR(4,4,4);");
        WaitPastTheDelay();
        QVERIFY(!gRun.scriptOk);
        QCOMPARE(app.Main().windowTitle(), QString("Sivek 12,2"));
    }

    void PauseRunsAndRedrawsLeavingTheTypedLineAlone()
    {
        AppHarness app;
        LiveItem(app)->setChecked(true);
        app.SetLines({"CYL(5,10);FUSION;", ""});
        ScriptEditor& editor = app.Editor();

        // The group is not combined yet: said in the hints only.
        TypeAtEndOf(app, 1, "PAR(4, 4,4);TX(20);");
        const int caret = CaretOffset(editor);
        WaitPastTheDelay();
        QVERIFY(!gRun.scriptOk);
        QCOMPARE(app.Main().Label2->text(), QString("Opération topologique manquante !"));
        QCOMPARE(editor.LineText(1), QString("PAR(4, 4,4);TX(20);"));
        QCOMPARE(CaretOffset(editor), caret);
        QVERIFY(app.Messages(RecordedMessage::Error).isEmpty());

        QTest::keyClicks(&editor, "COUPE;");
        WaitPastTheDelay();
        QVERIFY(gRun.scriptOk);
        QVERIFY2(app.Main().windowTitle().contains("2 Formes"), qPrintable(app.Main().windowTitle()));

        // An error in the line being typed: no box, no marker, the caret where it was.
        QTest::keyClicks(&editor, "CYL(5,-1);");
        const int typedTo = CaretOffset(editor);
        WaitPastTheDelay();
        QCOMPARE(editor.LineText(1), QString("PAR(4, 4,4);TX(20);COUPE;CYL(5,-1);"));
        QCOMPARE(app.Main().Label2->text(), QString("Rayon et Hauteur >0"));
        QVERIFY(app.Main().Label1->text().contains(">>>>CYL(5,-1);"));
        QVERIFY(app.Messages(RecordedMessage::Error).isEmpty());
        QCOMPARE(CaretOffset(editor), typedTo);

        // Unticked, typing runs nothing again.
        LiveItem(app)->setChecked(false);
        QTest::keyClicks(&editor, "X");
        WaitPastTheDelay();
        QCOMPARE(app.Main().Label2->text(), QString("Rayon et Hauteur >0"));
        QCOMPARE(editor.LineText(1), QString("PAR(4, 4,4);TX(20);COUPE;CYL(5,-1);X"));
    }

    void ErrorElsewhereShowsInTheHintsOnly()
    {
        AppHarness app;
        LiveItem(app)->setChecked(true);
        QStringList lines;
        for (int i = 0; i < 80; ++i) lines << "CYL(5,10);FUSION;";
        lines[3] = "CYL(5,-1);FUSION;";
        lines << "";
        app.SetLines(lines);
        ScriptEditor& editor = app.Editor();
        TypeAtEndOf(app, 80, "PAR(1,1,1);FUSION;");
        const int caret = CaretOffset(editor);
        const int down = FirstVisibleLine(editor);
        QVERIFY(down > 0);
        WaitPastTheDelay();
        // No box takes the keyboard, no mark changes the text: the hints say where and what.
        QCOMPARE(editor.LineText(3), QString("CYL(5,-1);FUSION;"));
        QVERIFY(app.Messages(RecordedMessage::Error).isEmpty());
        QCOMPARE(app.Main().Label1->text(), QString(">>>>CYL(5,-1);FUSION;"));
        QCOMPARE(app.Main().Label2->text(), QString("Rayon et Hauteur >0"));
        QCOMPARE(CaretOffset(editor), caret);
        QCOMPARE(FirstVisibleLine(editor), down);
        QVERIFY(!gShell.typingRun);
    }
};

QTEST_MAIN(LiveRedrawTest)
#include "live_redraw_test.moc"

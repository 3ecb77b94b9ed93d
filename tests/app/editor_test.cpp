// The script editor on QScintilla: undo after a run, the error line in the margin, completion and call tips,
// find and replace, the number tweak, the zoom, and the colours kept in the saved RTF.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/file_commands.h"
#include "app/find_replace.h"
#include "app/number_tweak.h"
#include "app_test_support.h"
#include "host/shell_state.h"
#include "script/rtf.h"
#include "script/runner.h"
#include "script/templates.h"

namespace {
void TypeAt(AppHarness& app, int line, int offset, const QString& text)
{
    app.Editor().setFocus();
    app.Editor().PutCaret(line, offset);
    QTest::keyClicks(&app.Editor(), text);
}

void Undo(AppHarness& app) { QTest::keyClick(&app.Editor(), Qt::Key_Z, Qt::ControlModifier); }

FindReplace& FindWindow(const AppHarness& app) { return *app.Main().findChild<FindReplace*>(); }
}  // namespace

class EditorTest : public QObject {
    Q_OBJECT
private slots:
    void UndoAfterARunGivesTheTypedTextBackInOneStep()
    {
        AppHarness app;
        app.SetLines({"Cyl(5,10);Fusion;", ""});
        TypeAt(app, 1, 0, "Par( 4, 4 ,4 );");
        TypeAt(app, 0, 0, "  ");
        // The run cleans both lines and marks the second (no combination): several rewrites.
        app.Drawing().SpeedButton5->click();
        QCOMPARE(app.Lines(), (QStringList{"Cyl(5,10);Fusion;", "Par(4,4,4);"}));
        // A second run rewrites again (the mark taken off and put back): still the same one step.
        app.Drawing().SpeedButton5->click();
        Undo(app);
        QCOMPARE(app.Lines(), (QStringList{"  Cyl(5,10);Fusion;", "Par( 4, 4 ,4 );"}));
        // Further steps undo the user's own edits, the last first.
        Undo(app);
        QCOMPARE(app.Lines(), (QStringList{"Cyl(5,10);Fusion;", "Par( 4, 4 ,4 );"}));
        while (app.Editor().isUndoAvailable()) Undo(app);
        QCOMPARE(app.Lines(), (QStringList{"Cyl(5,10);Fusion;", ""}));

        // An error's mark and the colouring are no steps either: after typing, a run, then one undo.
        app.SetLines({"Cyl(5,10);Fusion;"});
        TypeAt(app, 0, 17, "Cyl(5,-1);Fusion;");
        app.Drawing().SpeedButton5->click();
        QCOMPARE(app.Editor().LineText(0), QString("Cyl(5,10);Fusion;>>>>Cyl(5,-1);Fusion;"));
        Undo(app);
        QCOMPARE(app.Editor().LineText(0), QString("Cyl(5,10);Fusion;Cyl(5,-1);Fusion;"));
        Undo(app);
        QCOMPARE(app.Editor().LineText(0), QString("Cyl(5,10);Fusion;"));
        QVERIFY(!app.Editor().isUndoAvailable());
    }

    void ErrorLineIsMarkedInTheMarginUntilItChanges()
    {
        AppHarness app;
        app.SetLines({"Cyl(5,10);Fusion;", "Cyl(5,-1);Fusion;", ""});
        app.Drawing().SpeedButton5->click();
        QCOMPARE(app.Editor().ErrorLine(), 1);
        QCOMPARE(app.Editor().ErrorAnnotation(), QString("Rayon et Hauteur >0"));
        // Another line changes: the mark stays.
        TypeAt(app, 2, 0, "#");
        QCOMPARE(app.Editor().ErrorLine(), 1);
        // The faulty line changes: mark and message go.
        TypeAt(app, 1, 6, "2");
        QCOMPARE(app.Editor().ErrorLine(), -1);
        QCOMPARE(app.Editor().ErrorAnnotation(), QString());
        // A good run clears an earlier mark too; an error after the last line marks no line.
        app.SetLines({"Cyl(5,-1);Fusion;"});
        app.Drawing().SpeedButton5->click();
        QCOMPARE(app.Editor().ErrorLine(), 0);
        app.Editor().ReplaceLine(0, "Cyl(5,1);");
        app.Drawing().SpeedButton5->click();
        QCOMPARE(app.Messages(RecordedMessage::Error).back(), QString("Opération topologique manquante !"));
        QCOMPARE(app.Editor().ErrorLine(), -1);
        app.Editor().ReplaceLine(0, "Cyl(5,1);Fusion;");
        app.Drawing().SpeedButton5->click();
        QVERIFY(gRun.scriptOk);
        QCOMPARE(app.Editor().ErrorLine(), -1);
    }

    void CompletionListsTheStatementNames()
    {
        AppHarness app;
        ScriptEditor& editor = app.Editor();
        const struct {
            const char* word;
            QStringList names;
        } cases[] = {
            {"Co", {"Cone", "Couleur", "Coupe"}},
            {"py", {"PyrX", "PyrY", "PyrZ"}},
            {"Eti", {"EtiX", "EtiY", "EtiZ"}},
            {"ns", {"NS"}},
            {"Zorglub", {}},
        };
        for (const auto& row : cases) QCOMPARE(editor.CompletionsFor(row.word), row.names);
        QCOMPARE(editor.CompletionsFor("").size(), kTemplateCount);

        // Two letters typed open the list; choosing writes the name as the menus write it.
        app.SetLines({""});
        TypeAt(app, 0, 0, "cy");
        QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0);
        QTest::keyClick(&editor, Qt::Key_Return);
        QCOMPARE(editor.LineText(0), QString("Cyl"));
        QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) == 0);
        // Ctrl+Espace opens it on demand, on a word of one letter as well.
        TypeAt(app, 0, 3, ";F");
        QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0);
        QTest::keyClick(&editor, Qt::Key_Escape);
        // Between the quotes of Texte, letters are the text: no list opens.
        app.SetLines({"Texte(8,1,\""});
        TypeAt(app, 0, 11, "Cyril");
        QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) == 0);
        QCOMPARE(editor.LineText(0), QString("Texte(8,1,\"Cyril"));
    }

    void CallTipShowsTheStatementsHint()
    {
        AppHarness app;
        ScriptEditor& editor = app.Editor();
        const struct {
            const char* line;
            int caret;
            const char* tip;
        } cases[] = {
            {"Cyl(", 4, "Cyl(Rayon,Hauteur); Rayon et Hauteur > 0"},
            {"Tx(5);cyl(2,", 12, "Cyl(Rayon,Hauteur); Rayon et Hauteur > 0"},
            {"Cercle(1,(2+3)*4,", 18, "Cercle(R,abscisse,ordonnée,Arc_debut,Arc_fin,Tri=0/1);"},
            {"Cyl(5,10);", 10, ""},  // after the statement
            {"Zorglub(1,", 10, ""},
        };
        for (const auto& row : cases) {
            app.SetLines({QString::fromUtf8(row.line)});
            editor.PutCaret(0, row.caret);
            QCOMPARE(editor.CallTipAtCaret(), QString::fromUtf8(row.tip));
        }
        // Shown as "(" is typed, gone with ")".
        app.SetLines({""});
        TypeAt(app, 0, 0, "Par(");
        QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE) != 0);
        QTest::keyClicks(&editor, "1,2,3)");
        QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE) == 0);
    }

    void FindAndReplace()
    {
        AppHarness app;
        app.SetLines({"Cyl(5,10);Fusion;", "cyl(2,3);Tx(cyl);Fusion;", "Cylx(1,1);"});
        app.Main().FindClick(false);
        FindReplace& find = FindWindow(app);
        QVERIFY(find.isVisible());
        QCOMPARE(find.windowTitle(), QString("Rechercher"));
        find.SoughtText->setText("cyl");
        find.WholeWord->setChecked(true);
        // F3 walks the matches and goes round.
        const int starts[] = {0, LineStart(app.Editor(), 1), LineStart(app.Editor(), 1) + 12, 0};
        for (const int start : starts) {
            app.Main().FindNextClick(false);
            QCOMPARE(app.Editor().selectedText(), start == 0 ? QString("Cyl") : QString("cyl"));
            QCOMPARE(CaretOffset(app.Editor()), start + 3);
        }
        app.Main().FindNextClick(true);
        QCOMPARE(CaretOffset(app.Editor()), LineStart(app.Editor(), 1) + 15);
        find.SoughtText->setText("Zorglub");
        QVERIFY(!find.FindNext());
        QCOMPARE(find.Status->text(), QString("« Zorglub » est introuvable."));

        // "Tout remplacer": whole words, case respected, in one step of "Annuler".
        app.Main().FindClick(true);
        QCOMPARE(find.windowTitle(), QString("Remplacer"));
        QVERIFY(find.ReplacementText->isVisible());
        find.SoughtText->setText("cyl");
        find.MatchCase->setChecked(true);
        find.ReplacementText->setText("Cone");
        QCOMPARE(find.ReplaceAll(), 2);
        QCOMPARE(find.Status->text(), QString("2 remplacements."));
        QCOMPARE(app.Lines(), (QStringList{"Cyl(5,10);Fusion;", "Cone(2,3);Tx(Cone);Fusion;", "Cylx(1,1);"}));
        QVERIFY(gShell.scriptModified);
        app.Main().Annuler1->trigger();
        QCOMPARE(app.Editor().LineText(1), QString("cyl(2,3);Tx(cyl);Fusion;"));
        // "Remplacer": the match selected, then the next one found.
        app.Editor().PutCaret(0, 0);
        QVERIFY(find.FindNext());
        QVERIFY(find.ReplaceOne());
        QCOMPARE(app.Editor().LineText(1), QString("Cone(2,3);Tx(cyl);Fusion;"));
        QCOMPARE(app.Editor().selectedText(), QString("cyl"));
    }

    void NumberTweakChangesTheLastDigit()
    {
        const struct {
            const char* line;
            int caret;
            int step;
            const char* result;  // null: no number there
        } cases[] = {
            {"Cyl(5,10);", 4, 1, "Cyl(6,10);"}, {"Cyl(5,10);", 5, 1, "Cyl(6,10);"},  // right after the number
            {"Cyl(5,10);", 7, -1, "Cyl(5,9);"}, {"Cyl(5,9);", 6, 1, "Cyl(5,10);"},
            {"Tz(-10);", 4, 1, "Tz(-9);"},      {"Tz(0);", 3, -1, "Tz(-1);"},
            {"Tz(-1);", 4, 1, "Tz(0);"},        {"V=2.5;", 3, 1, "V=2.6;"},
            {"V=0.1;", 4, -1, "V=0.0;"},        {"V=1.99;", 4, 1, "V=2.00;"},
            {"V=10-5;", 5, 1, "V=10-6;"},                                         // a subtraction, not a sign
            {"Tx(V);", 3, 1, nullptr},          {"EtiX(1,2,3);", 3, 1, nullptr},  // a name's digit or letter
            {"Rz2(1);", 3, 1, nullptr},         {"V=1.2.3;", 3, 1, nullptr},
        };
        for (const auto& row : cases) {
            const QString line = QString::fromUtf8(row.line);
            const std::optional<NumberTweak> tweak = TweakNumberAt(line, row.caret, row.step);
            QVERIFY2(tweak.has_value() == (row.result != nullptr), row.line);
            if (!tweak) continue;
            const QString changed = line.left(tweak->start) + tweak->text + line.mid(tweak->start + tweak->length);
            QCOMPARE(changed, QString::fromUtf8(row.result));
        }

        // Alt+Haut in the editor changes the number and draws at once.
        AppHarness app;
        app.SetLines({"Cyl(5,10);Fusion;"});
        app.Drawing().SpeedButton5->click();
        app.Editor().setFocus();
        app.Editor().PutCaret(0, 4);
        gRun.scriptOk = false;
        QTest::keyClick(&app.Editor(), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(app.Editor().LineText(0), QString("Cyl(6,10);Fusion;"));
        QVERIFY(gRun.scriptOk);  // drawn, and the release of Alt marks nothing stale
        QVERIFY(gShell.scriptModified);
        QCOMPARE(app.Editor().CaretPosition().column, 5);
        QTest::keyClick(&app.Editor(), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(app.Editor().LineText(0), QString("Cyl(5,10);Fusion;"));
        // One step of "Annuler" each.
        Undo(app);
        QCOMPARE(app.Editor().LineText(0), QString("Cyl(6,10);Fusion;"));
        // Not on a number: nothing changes.
        app.Editor().PutCaret(0, 11);
        QTest::keyClick(&app.Editor(), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(app.Editor().LineText(0), QString("Cyl(6,10);Fusion;"));
    }

    void ZoomKeys()
    {
        AppHarness app;
        const int before = app.Editor().Zoom();
        app.Editor().setFocus();
        QTest::keyClick(&app.Editor(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(app.Editor().Zoom(), before + 1);
        QTest::keyClick(&app.Editor(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(&app.Editor(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(app.Editor().Zoom(), before - 1);
    }

    void SavedRtfKeepsTheColours()
    {
        QTemporaryDir dir;
        AppHarness app;
        app.SetLines({"Cyl(5,10);Fusion; { note }", ">>>>Tx(1);"});
        const RtfDocument rtf = app.Editor().ToRtf();
        QCOMPARE(rtf.lines.size(), size_t{2});
        const std::vector<RtfRun>& first = rtf.lines[0];
        QCOMPARE(first.size(), size_t{3});
        QCOMPARE(QString::fromStdString(first[0].text), QString("Cyl(5,10);"));
        QCOMPARE(first[0].colour, uint32_t{0xFF0000});
        QVERIFY(first[0].bold);
        QCOMPARE(QString::fromStdString(first[1].text), QString("Fusion;"));
        QCOMPARE(first[1].colour, uint32_t{0x800000});
        QCOMPARE(QString::fromStdString(first[2].text), QString(" { note }"));
        QCOMPARE(first[2].colour, uint32_t{0});
        QVERIFY(!first[2].bold);
        QCOMPARE(rtf.lines[1][0].colour, uint32_t{0x0000FF});
        QCOMPARE(QString::fromStdString(rtf.fontName), QString("Arial"));
    }
};

QTEST_MAIN(EditorTest)
#include "editor_test.moc"

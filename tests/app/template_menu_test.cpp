// The statement menus: their items and separators, template insertion after the statement at the caret,
// the hints each item shows, and the syntax colouring of the editor that follows.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include "app_test_support.h"
#include "host/shell_state.h"
#include "script/runner.h"

namespace {
QStringList MenuCaptions(const AppHarness& app, const QString& menu)
{
    QStringList captions;
    for (QAction* action : app.MenuBarItem(menu)->menu()->actions())
        captions << (action->isSeparator() ? QString("-") : action->text());
    return captions;
}
}  // namespace

class TemplateMenuTest : public QObject {
    Q_OBJECT
private slots:
    void StatementMenusFollowTheSpacer()
    {
        AppHarness app;
        QStringList captions;
        for (QAction* action : app.Main().menuBar()->actions()) captions << action->text();
        QCOMPARE(captions.mid(5), (QStringList{"&Contour", "&Primitive", "&Déplacement", "Opération Topologique",
                                                "&Gestion"}));
        QCOMPARE(MenuCaptions(app, "&Contour"), (QStringList{"Point", "Cercle", "Oblong", "Ellipse", "Polygone"}));
        QCOMPARE(MenuCaptions(app, "&Primitive"),
                 (QStringList{"EtiX", "EtiY", "EtiZ", "-", "RevX", "RevY", "RevZ", "-", "PyrX", "PyrY", "PyrZ", "-",
                              "Cyl", "Cone", "Par", "Sphere", "Arbre", "Borgne", "-", "Texte"}));
        QCOMPARE(MenuCaptions(app, "&Déplacement"),
                 (QStringList{"Tx", "Ty", "Tz", "-", "Rx", "Ry", "Rz", "-", "SymXY", "SymYZ", "SymZX", "-", "Euler"}));
        QCOMPARE(MenuCaptions(app, "Opération Topologique"), (QStringList{"Fusion", "Coupe", "Inter"}));
        // The statements, then the check item of the redraw that follows typing.
        QCOMPARE(MenuCaptions(app, "&Gestion"),
                 (QStringList{"NS", "Piece", "Couleur", "-", "Redessiner en tapant", "Fenêtres côte à côte"}));
    }

    void TemplatesGoAfterTheStatementAtTheCaret()
    {
        const struct {
            const char* line;
            int anchor;
            int caret;
            const char* menu;
            const char* item;
            const char* result;
            int caretAfter;
        } cases[] = {
            {"Tx(5);Ty(3);", 2, 2, "&Contour", "Point", "Tx(5);Pt(,);Ty(3);", 9},
            {"Tx(5);", 0, 0, "&Primitive", "Cyl", "Cyl(,);Tx(5);", 4},
            {"Cyl(2,3)", 4, 4, "Opération Topologique", "Fusion", "Cyl(2,3)Fusion;", 15},
            {"Tx(5);", 6, 6, "&Primitive", "Cyl", "Tx(5);Cyl(,);", 10},
            {"", 0, 0, "&Gestion", "NS", "NS:=;", 4},
            {"Tx(5);Ty(3);", 0, 3, "&Contour", "Point", "Tx(5);Pt(,);Ty(3);", 9},  // a selection is dropped
            {"Tx(5);Ty(3);", 3, 0, "&Contour", "Point", "Pt(,);Tx(5);Ty(3);", 3},
        };
        for (const auto& row : cases) {
            AppHarness app;
            app.SetLines({"Cyl(1,2);Fusion;", row.line});
            const int start = LineStart(app.Editor(), 1);
            SelectRange(app.Editor(), start + row.anchor, start + row.caret);
            gShell.scriptModified = false;
            gRun.scriptOk = true;
            const QString title = app.Main().windowTitle();
            app.MenuItem(QString::fromUtf8(row.menu), QString::fromUtf8(row.item))->trigger();
            QCOMPARE(app.Editor().LineText(1), QString::fromUtf8(row.result));
            QCOMPARE(CaretOffset(app.Editor()) - start, row.caretAfter);
            QVERIFY(!app.Editor().hasSelectedText());
            QCOMPARE(app.Editor().LineText(0), QString("Cyl(1,2);Fusion;"));
            QVERIFY(gShell.scriptModified);
            QVERIFY(gRun.scriptOk);  // not run
            QCOMPARE(app.Main().windowTitle(), title);
        }
    }

    void ItemsShowTheirHints()
    {
        AppHarness app;
        app.MenuItem("&Contour", "Ellipse")->trigger();
        QCOMPARE(app.Main().Label1->text(), QString("Ellipse(Rayon1,Rayon2); Rayon1 et Rayon2 >0"));
        QCOMPARE(app.Main().Label2->text(), QString());
        app.MenuItem("&Gestion", "Couleur")->trigger();
        QCOMPARE(app.Main().Label1->text(), QString("Couleur(C);"));
        QCOMPARE(app.Main().Label2->text(), QString("Rouge=1,Vert=2,Jaune=3,Bleu=4,Magenta=5,Cyan=6,Gris=7"));
        QCOMPARE(app.Main().Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    void OneUndoRemovesATemplate()
    {
        AppHarness app;
        app.MenuItem("&Primitive", "Cyl")->trigger();
        QCOMPARE(app.Editor().LineText(0), QString("Cyl(,);"));
        app.Main().Annuler1->trigger();
        QCOMPARE(app.Editor().LineText(0), QString());
    }

    void LexerColoursStatementsCommentsAndMarks()
    {
        AppHarness app;
        // A keyword is coloured up to the next ";" of the whole text: the line without one comes last.
        app.SetLines({"Ptx(1);PT(1,2);", "Cyl(1,2);>>>>", "Fusion;<<<<", "{ Cyl sans fin } # Par(1,2,3);",
                      "Rz(5);Oblong(2,3);Tx(20);Pt(0,0) Fusion"});
        const QColor navy(0, 0, 128), blue(0, 0, 255), green(0, 128, 0), maroon(128, 0, 0), red(255, 0, 0),
            purple(128, 0, 128), black(Qt::black);
        const int line1 = LineStart(app.Editor(), 1);
        const int line2 = LineStart(app.Editor(), 2);
        const int line3 = LineStart(app.Editor(), 3);
        const int line4 = LineStart(app.Editor(), 4);
        const struct {
            const char* what;
            int position;
            QColor colour;
            bool bold;
        } cases[] = {
            {"a longer word is no keyword", 0, black, false},
            {"case ignored: a profile statement", 7, green, true},
            {"its span ends at its \";\"", 14, green, true},
            {"a primitive", line1, blue, true},
            {"an error mark", line1 + 9, red, true},
            {"the error mark's end", line1 + 12, red, true},
            {"a combination", line2, navy, true},
            {"a history mark", line2 + 7, purple, true},
            {"a brace comment's keyword runs to the next \";\"", line3 + 2, blue, true},
            {"a comment's keyword with its \";\"", line3 + 19, blue, true},
            {"a placement", line4, maroon, true},
            {"another profile statement", line4 + 6, green, true},
            {"a keyword without a \";\" after it", line4 + 25, black, false},
            {"nor the later ones", line4 + 34, black, false},
        };
        for (const auto& row : cases) {
            QVERIFY2(ColourAt(app.Editor(), row.position) == row.colour, row.what);
            QVERIFY2(BoldAt(app.Editor(), row.position) == row.bold, row.what);
        }
        // Colours follow the text as it is typed, with nothing asked.
        app.SetLines({"Cyl(5,10)"});
        QCOMPARE(ColourAt(app.Editor(), 0), black);
        app.Editor().setFocus();
        app.Editor().PutCaret(0, 9);
        QTest::keyClicks(&app.Editor(), ";");
        QCOMPARE(ColourAt(app.Editor(), 0), blue);
        QTest::keyClick(&app.Editor(), Qt::Key_Backspace);
        QCOMPARE(ColourAt(app.Editor(), 0), black);
    }

    void ColouringFollowsTheTextAsItNowIs()
    {
        const QColor red(255, 0, 0), purple(128, 0, 128);
        const auto marked = [](const ScriptEditor& editor, const QColor& colour) {
            for (int position = 0; position < editor.length(); ++position)
                if (ColourAt(editor, position) == colour) return true;
            return false;
        };
        AppHarness app;
        // A history mark removed by the next run takes its purple with it.
        app.SetLines({"Cyl(5,10);Fusion;"});
        app.Drawing().SpeedButton5->click();
        app.Drawing().SpeedButton9->click();
        QCOMPARE(app.Editor().LineText(0), QString("Cyl(5,10);Fusion;<<<<"));
        QVERIFY(marked(app.Editor(), purple));
        app.Drawing().SpeedButton5->click();
        QCOMPARE(app.Editor().LineText(0), QString("Cyl(5,10);Fusion;"));
        QVERIFY(!marked(app.Editor(), purple));
        QCOMPARE(ColourAt(app.Editor(), 0), QColor(0, 0, 255));  // "Cyl" stays blue

        // An error line corrected by typing over its red mark: the typed text is plain.
        app.SetLines({"Cyl(5,10);Fusion;", "Zorglub(1);"});
        app.Drawing().SpeedButton5->click();
        const int mark = static_cast<int>(app.Editor().LineText(1).indexOf(">>>>"));
        QVERIFY(mark >= 0);
        SelectRange(app.Editor(), LineStart(app.Editor(), 1) + mark, LineStart(app.Editor(), 2) - 1);
        app.Editor().setFocus();
        QTest::keyClicks(&app.Editor(), ";");
        QVERIFY(!marked(app.Editor(), red));
        QVERIFY(!BoldAt(app.Editor(), LineStart(app.Editor(), 1) + mark));
    }
};

QTEST_MAIN(TemplateMenuTest)
#include "template_menu_test.moc"

// The statement menus: their items and separators, template insertion after the statement at the caret,
// the hints each item shows, and the syntax colouring of the editor that follows.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>


#include "app_test_support.h"
#include "host/shell_state.h"
#include "script/runner.h"

namespace {
void PutCaret(ScriptEditor& editor, int anchor, int position)
{
    QTextCursor cursor(editor.document());
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

QTextCharFormat FormatAt(const ScriptEditor& editor, int position)
{
    QTextCursor cursor(editor.document());
    cursor.setPosition(position + 1);  // the format of the character before the cursor
    return cursor.charFormat();
}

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
                              "Cyl", "Cone", "Par", "Sphere", "Arbre", "Borgne"}));
        QCOMPARE(MenuCaptions(app, "&Déplacement"),
                 (QStringList{"Tx", "Ty", "Tz", "-", "Rx", "Ry", "Rz", "-", "SymXY", "SymYZ", "SymZX", "-", "Euler"}));
        QCOMPARE(MenuCaptions(app, "Opération Topologique"), (QStringList{"Fusion", "Coupe", "Inter"}));
        // The statements, then the check item of the redraw that follows typing.
        QCOMPARE(MenuCaptions(app, "&Gestion"), (QStringList{"NS", "Piece", "Couleur", "-", "Redessiner en tapant"}));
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
            const int start = app.Editor().document()->findBlockByNumber(1).position();
            PutCaret(app.Editor(), start + row.anchor, start + row.caret);
            gShell.scriptModified = false;
            gRun.scriptOk = true;
            const QString title = app.Main().windowTitle();
            app.MenuItem(QString::fromUtf8(row.menu), QString::fromUtf8(row.item))->trigger();
            QCOMPARE(app.Editor().LineText(1), QString::fromUtf8(row.result));
            QCOMPARE(app.Editor().textCursor().position() - start, row.caretAfter);
            QVERIFY(!app.Editor().textCursor().hasSelection());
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

    void ColouringMarksKeywordsAndMarks()
    {
        AppHarness app;
        // A keyword is coloured up to the next ";" of the whole text: the line without one comes last.
        app.SetLines({"Ptx(1);PT(1,2);", "Cyl(1,2);>>>>", "Fusion;<<<<", "Tx(20);Pt(0,0) Fusion"});
        app.Editor().ColourScript();
        const QColor maroon(128, 0, 0), green(0, 128, 0), navy(0, 0, 128), red(255, 0, 0), purple(128, 0, 128);
        const int line1 = app.Editor().document()->findBlockByNumber(1).position();
        const int line2 = app.Editor().document()->findBlockByNumber(2).position();
        const int line3 = app.Editor().document()->findBlockByNumber(3).position();
        const struct {
            int position;
            QColor colour;
            bool bold;
        } cases[] = {
            {0, Qt::black, false},     {7, green, true},           {14, green, true},
            {line1 + 9, red, true},    {line1 + 12, red, true},    {line2, navy, true},
            {line2 + 7, purple, true}, {line3, maroon, true},      {line3 + 6, maroon, true},
            {line3 + 7, Qt::black, false}, {line3 + 16, Qt::black, false},
        };
        for (const auto& row : cases) {
            const QTextCharFormat format = FormatAt(app.Editor(), row.position);
            QCOMPARE(format.foreground().color(), row.colour);
            QCOMPARE(format.fontWeight() >= QFont::Bold, row.bold);
        }
    }

    void ColouringFollowsTheTextAsItNowIs()
    {
        const QColor red(255, 0, 0), purple(128, 0, 128);
        const auto marked = [](const ScriptEditor& editor, const QColor& colour) {
            const int end = editor.document()->characterCount() - 1;
            for (int position = 0; position < end; ++position)
                if (FormatAt(editor, position).foreground().color() == colour) return true;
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
        QCOMPARE(FormatAt(app.Editor(), 0).foreground().color(), QColor(0, 0, 255));  // "Cyl" stays blue

        // An error line corrected by typing over its red mark: the typed text is plain.
        app.SetLines({"Cyl(5,10);Fusion;", "Zorglub(1);"});
        app.Drawing().SpeedButton5->click();
        const QTextBlock faulty = app.Editor().document()->findBlockByNumber(1);
        const int mark = static_cast<int>(faulty.text().indexOf(">>>>"));
        QVERIFY(mark >= 0);
        QTextCursor selection(faulty);
        selection.setPosition(faulty.position() + mark);
        selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        app.Editor().setTextCursor(selection);
        app.Editor().setFocus();
        QTest::keyClicks(&app.Editor(), ";");
        QVERIFY(!marked(app.Editor(), red));
        QCOMPARE(FormatAt(app.Editor(), faulty.position() + mark).fontWeight(), int(QFont::Normal));
        // A later colouring gives up the bold of spans that no longer apply.
        app.SetLines({"Cyl(5,10);"});
        app.Editor().ColourScript();
        app.Editor().ReplaceLine(0, "Cylx(5,10);");
        app.Editor().ColourScript();
        QCOMPARE(FormatAt(app.Editor(), 1).fontWeight(), int(QFont::Normal));
    }
};

QTEST_MAIN(TemplateMenuTest)
#include "template_menu_test.moc"

// The main window: its state after start-up, its menu bar, the editor's keys, the hint lines under the
// mouse, the edit menu, the font command, help and closing.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <functional>

#include "app/about_box.h"
#include "app/program_files.h"
#include "app/script_lexer.h"
#include "app_test_support.h"
#include "host/shell_state.h"
#include "render/view.h"
#include "script/hints.h"
#include "script/runner.h"
#include "script/templates.h"

namespace {
// The explicit length is needed because a string_view need not end with a null character.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Reads the colour used for the label's text, which is what the hint labels change on hover and
// for the menu hint.
QColor LabelColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void StartUpState()
    {
        AppHarness app;
        // The editor starts with seven empty lines.
        QCOMPARE(app.Lines(), QStringList(7, QString()));
        QCOMPARE(app.Main().Label1->text(), Text(kInitialUpperHint));
        QCOMPARE(app.Main().Label2->text(), Text(kInitialLowerHint));
        QCOMPARE(LabelColour(app.Main().Label1), QColor(Qt::black));
        QVERIFY(app.Main().windowTitle().startsWith("Sivek Vue(0,0,0), Echelle=3"));
        QCOMPARE(app.Drawing().windowTitle(), QString("Sivek"));
        QVERIFY(app.Drawing().CheckBox1->isChecked());
        QCOMPARE(app.Drawing().RadioGroup1Items->checkedId(), 4);
        QCOMPARE(int(gView.displayMode), 5);
        QVERIFY(gView.solidMode);
        QVERIFY(gView.cavalier);
        QCOMPARE(app.Drawing().Label4->text(), QString("K"));
        QCOMPARE(app.Drawing().Label5->text(), QString("Alpha"));
        QVERIFY(!gShell.scriptModified);
        QVERIFY(app.scripted.messages.empty());
        // Style 0 of the lexer has the cream background.
        QCOMPARE(app.Editor().lexer()->paper(0), QColor(255, 251, 240));  // cream
        QCOMPARE(app.Editor().BaseFont().family(), QString("Arial"));
        QCOMPARE(app.Editor().wrapMode(), QsciScintilla::WrapNone);
        QCOMPARE(app.Editor().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // Worked example for a 1920 by 1080 screen and a panel 200 wide: the width is min(1880, 1400)
    // = 1400, and the main window is 360 high.
    void WindowsArePlacedForTheScreen()
    {
        AppHarness app;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The windows are placed by this call, and the positions and sizes are checked after it.
        app.Main().dessusdessous1Click();
        const int width = std::min(screen.width() - 40, 1200 + app.Drawing().PanelWidth());
        QCOMPARE(app.Main().pos(), QPoint(0, 0));
        QCOMPARE(app.Main().width(), width);
        QCOMPARE(app.Main().height(), screen.height() / 3);
        // The drawing window starts where the lower hint line ends, covering neither hint line.
        const int hintsBottom = app.Main().Label2->mapToGlobal(QPoint(0, app.Main().Label2->height())).y();
        QVERIFY(hintsBottom > app.Main().Label1->mapToGlobal(QPoint(0, 0)).y());
        QCOMPARE(app.Drawing().pos(), QPoint(0, hintsBottom));
        QCOMPARE(app.Drawing().width(), width);
        // The drawing window's height is capped at 820 or at the room left below the hints,
        // whichever is smaller.
        QCOMPARE(app.Drawing().height(), std::min(screen.height() - hintsBottom, 820));
    }

    void HintLinesShowDescendersAndUnderscoresWhole()
    {
        AppHarness app;
        QLabel* upper = app.Main().Label1;
        QLabel* lower = app.Main().Label2;
        const QFontMetrics metrics(upper->font());
        // Each label must be at least two pixels taller than the font's line spacing, and the two
        // labels must have the same height.
        QVERIFY(upper->height() >= metrics.lineSpacing() + 2);
        QCOMPARE(lower->height(), upper->height());
        // Pixels of a label that are not its white background, in the rows from top to bottom.
        const auto inkInRows = [](QLabel* label, int top, int bottom) {
            const QImage image = label->grab().toImage();
            int ink = 0;
            for (int y = top; y <= bottom; ++y)
                for (int x = 0; x < image.width(); ++x) ink += image.pixelColor(x, y).lightness() < 250 ? 1 : 0;
            return ink;
        };
        const struct {
            QString text;
            bool inkExpected;
        } cases[] = {
            {"La_Facette", true},
            {"_", true},  // the underscore alone lies lowest of all
            {"Paramétrage gjpqy", true},
            {"Euler(Psi,Theta,Phi{,numéro_de_pièce});", true},
            {"", false},
        };
        for (const auto& hint : cases) {
            app.Main().SetHintLines(hint.text, hint.text);
            for (QLabel* label : {upper, lower}) {
                const int last = label->height() - 1;
                // Ink must appear somewhere exactly when text is expected, so the empty case must
                // draw nothing.
                QVERIFY2((inkInRows(label, 0, last) > 0) == hint.inkExpected, qPrintable(hint.text));
                // The bottom row must stay clear, so descenders and the low underscore are not cut
                // off by the label edge.
                QVERIFY2(inkInRows(label, last, last) == 0, qPrintable(hint.text + ": a glyph touches the bottom edge"));
            }
        }
    }

    void SizeLimitsLeaveRoomForTheWholeBitmap()
    {
        AppHarness app;
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        // The largest size the drawing window allows must fit the panel plus the 1200 by 800
        // bitmap, or the available screen if that is smaller.
        QVERIFY(app.Drawing().maximumWidth() >= std::min(app.Drawing().PanelWidth() + 1200, room.width()));
        QVERIFY(app.Drawing().maximumHeight() >= std::min(820, room.height()));
        // No frame around the picture: a window as wide as the panel and the bitmap shows the bitmap whole.
        QCOMPARE(app.Drawing().ScrollBox1->frameWidth(), 0);
    }

    void MenuBarInOrder()
    {
        AppHarness app;
        QStringList captions;
        for (QAction* action : app.Main().menuBar()->actions()) captions << action->text();
        // The spacer is 13 non-breaking spaces and is disabled. "A propos" and "Aide" have no
        // submenu, so they act when triggered directly.
        const QString spacer(13, QChar(0x00A0));
        const QStringList expected = {"&Fichier", "A propos", "Aide", "Commande de l'éditeur", spacer};
        QCOMPARE(captions.mid(0, 5), expected);
        QVERIFY(!app.MenuBarItem(spacer)->isEnabled());
        QVERIFY(app.MenuBarItem("A propos")->menu() == nullptr);
        QVERIFY(app.MenuBarItem("Aide")->menu() == nullptr);
    }

    void FileAndEditItemsWithShortcuts()
    {
        AppHarness app;
        const struct {
            const char* menu;
            const char* item;
            const char* shortcut;
        } items[] = {
            {"&Fichier", "Nouveau", "Ctrl+N"},
            {"&Fichier", "Ouvrir...", "Ctrl+O"},
            {"&Fichier", "Enregistrer", "Ctrl+S"},
            {"&Fichier", "Enregistrer sous...", "Ctrl+Shift+S"},
            {"&Fichier", "Presse papier (écran)", ""},
            {"&Fichier", "Sauver l'image (.Jpg)", ""},
            {"&Fichier", "Exporter le solide (STL, 3MF)...", ""},
            {"&Fichier", "Imprimer (local)", ""},
            {"&Fichier", "MsPaint (.Bmp)", ""},
            {"&Fichier", "Quitter", ""},
            {"Commande de l'éditeur", "Annuler", ""},
            {"Commande de l'éditeur", "Couper", "Ctrl+X"},
            {"Commande de l'éditeur", "Coller", "Ctrl+V"},
            {"Commande de l'éditeur", "Copier", "Ctrl+C"},
            {"Commande de l'éditeur", "Supprimer", "Ctrl+Del"},
            {"Commande de l'éditeur", "Selectionner tout", ""},
            {"Commande de l'éditeur", "Fonte", ""},
            {"Commande de l'éditeur", "Rechercher...", "Ctrl+F"},
            {"Commande de l'éditeur", "Remplacer...", "Ctrl+H"},
            {"Commande de l'éditeur", "Rechercher le suivant", "F3"},
            {"Commande de l'éditeur", "Rechercher le précédent", "Shift+F3"},
        };
        for (const auto& row : items) {
            QAction* action = app.MenuItem(QString::fromUtf8(row.menu), QString::fromUtf8(row.item));
            QVERIFY2(action != nullptr, row.item);
            // An empty shortcut string makes an empty QKeySequence, so those rows check that the
            // item has no shortcut.
            QCOMPARE(action->shortcut(), QKeySequence(QString::fromUtf8(row.shortcut)));
        }
        QCOMPARE(app.MenuBarItem("&Fichier")->menu()->actions().size(), 10);
        // The editor menu lists 11 items, and its separator is counted as an action, giving 12.
        QCOMPARE(app.MenuBarItem("Commande de l'éditeur")->menu()->actions().size(), 12);  // a separator
    }

    void LowerCaseLetterShowsTheMenuHint()
    {
        AppHarness app;
        app.Editor().setFocus();
        // An upper-case letter, a digit and ';' all leave the start-up hints alone.
        for (char typed : {'P', '1', ';'}) {
            QTest::keyClick(&app.Editor(), typed);
            QCOMPARE(app.Main().Label1->text(), Text(kInitialUpperHint));
            QCOMPARE(app.Main().Label2->text(), Text(kInitialLowerHint));
        }
        // A lower-case letter still goes into the text ("P1;p") but switches the upper hint to the
        // green menu advice and clears the lower hint.
        QTest::keyClick(&app.Editor(), 'p');
        QCOMPARE(app.Main().Label1->text(), QString("Utilisez le menu ci-dessus pour entrer les fonctions"));
        QCOMPARE(LabelColour(app.Main().Label1), QColor(0, 128, 0));
        QCOMPARE(app.Main().Label2->text(), QString());
        QCOMPARE(app.Editor().LineText(0), QString("P1;p"));
    }

    void KeyReleaseShowsTheCaretAndMarksTheDrawingStale()
    {
        AppHarness app;
        app.SetLines({"", "", "Tx(20);Pt(1,2);"});
        gRun.scriptOk = true;
        gShell.scriptModified = false;
        app.Editor().PutCaret(2, 10);
        app.Editor().setFocus();
        QTest::keyClick(&app.Editor(), Qt::Key_Right);
        QCOMPARE(app.Main().windowTitle(), QString("Sivek 12,3"));
        QVERIFY(!gShell.scriptModified);  // the text did not change
        // Only moving the caret clears scriptOk, which marks the drawing stale; scriptModified
        // stays false because the text did not change.
        QVERIFY(!gRun.scriptOk);
        QCOMPARE(app.Editor().LineText(2), QString("Tx(20);Pt(1,2);"));
    }

    void KeyReleasedWithoutItsPressChangesNothing()
    {
        // The Enter that closed a prompt of the drawing window is released over the editor.
        AppHarness app;
        app.Main().activateWindow();
        app.Editor().setFocus();
        const QString title = app.Main().windowTitle();
        gRun.scriptOk = true;
        // A release with no matching press in the editor must change neither the title nor any
        // flag.
        QTest::keyRelease(&app.Editor(), Qt::Key_Return);
        QCOMPARE(app.Main().windowTitle(), title);
        QVERIFY(!gShell.scriptModified);
        QVERIFY(gRun.scriptOk);
        // Pressed in the editor, then focus lost before the release: nothing either.
        QTest::keyPress(&app.Editor(), Qt::Key_Left);
        // Losing focus between press and release has the same effect: the later release changes
        // nothing.
        QFocusEvent away(QEvent::FocusOut);
        QApplication::sendEvent(&app.Editor(), &away);
        QTest::keyRelease(&app.Editor(), Qt::Key_Left);
        QVERIFY(!gShell.scriptModified);
    }

    void AboutBoxShowsOnItsMenuItem()
    {
        AppHarness app;
        QWidget* shown = nullptr;
        // The zero-delay timer runs inside the modal loop started by trigger. It records the modal
        // widget and closes it so that trigger returns.
        QTimer::singleShot(0, [&shown] {
            shown = QApplication::activeModalWidget();
            if (shown != nullptr) shown->close();
        });
        app.MenuBarItem("A propos")->trigger();
        QCOMPARE(shown, static_cast<QWidget*>(app.windows->aboutBox));
        QCOMPARE(shown->windowTitle(), QString("A propos"));
    }

    void HintLabelsTurnRedUnderTheMouse()
    {
        AppHarness app;
        for (QLabel* label : {app.Main().Label1, app.Main().Label2}) {
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(label, &enter);
            // Entering a hint label turns its text red, and leaving restores black.
            QCOMPARE(LabelColour(label), QColor(255, 0, 0));
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(label, &leave);
            QCOMPARE(LabelColour(label), QColor(Qt::black));
        }
    }

    void EditMenuFollowsSelectionClipboardAndUndo()
    {
        AppHarness app;
        TForm1& main = app.Main();
        // An empty clipboard, no selection and no undo history leave all five edit items disabled
        // when the menu opens.
        QApplication::clipboard()->clear();
        main.EditMenuOpened();
        for (QAction* action : {main.Couper1, main.Copier1, main.Supprimer1, main.Coller1, main.Annuler1})
            QVERIFY(!action->isEnabled());

        app.Editor().setFocus();
        QTest::keyClicks(&app.Editor(), "Cyl(1,2);");
        // With the text selected, something to undo and text on the clipboard, each item becomes
        // enabled.
        app.Editor().selectAll(true);
        QApplication::clipboard()->setText("Fusion;");
        main.EditMenuOpened();
        for (QAction* action : {main.Couper1, main.Copier1, main.Supprimer1, main.Coller1, main.Annuler1})
            QVERIFY(action->isEnabled());

        main.Supprimer1->trigger();
        QCOMPARE(app.Editor().text(), QString());
        // Undoing after Supprimer brings the deleted text back.
        main.Annuler1->trigger();
        QVERIFY(app.Editor().text().contains("Cyl(1,2);"));
    }

    void EveryChangeOfTheTextMarksTheScript()
    {
        AppHarness app;
        TForm1& main = app.Main();
        const std::pair<const char*, std::function<void()>> changes[] = {
            {"Coller",
             [&] {
                 QApplication::clipboard()->setText("Fusion;");
                 main.Coller1->trigger();
             }},
            {"Couper",
             [&] {
                 app.Editor().selectAll(true);
                 main.Couper1->trigger();
             }},
            {"Supprimer",
             [&] {
                 app.Editor().selectAll(true);
                 main.Supprimer1->trigger();
             }},
            {"Annuler",
             [&] {
                 // The flag is cleared after typing, so only the undo itself can set it again.
                 QTest::keyClicks(&app.Editor(), "x");
                 gShell.scriptModified = false;
                 main.Annuler1->trigger();
             }},
            {"modèle", [&] { main.TemplateClick(kTemplates[0]); }},
        };
        // Before each change the text is reset and the flag cleared, so each entry must set the
        // flag on its own.
        for (const auto& [name, change] : changes) {
            app.SetLines({"Cyl(1,2);"});
            gShell.scriptModified = false;
            change();
            QVERIFY2(gShell.scriptModified, name);
        }
        // A run's rewrite is no change of the user's.
        app.SetLines({"Cyl( 1 ,2) ;Fusion;"});
        gShell.scriptModified = false;
        // The run rewrites "Cyl( 1 ,2) ;" as "Cyl(1,2);", and that rewrite must leave
        // scriptModified false.
        app.Drawing().SpeedButton5->click();
        QCOMPARE(app.Editor().LineText(0), QString("Cyl(1,2);Fusion;"));
        QVERIFY(!gShell.scriptModified);
    }

    void DrawKeysInTheEditorDrawTheOneView()
    {
        AppHarness app;
        const QKeyCombination keys[] = {QKeyCombination(Qt::Key_F5),
                                        QKeyCombination(Qt::ControlModifier, Qt::Key_Return),
                                        QKeyCombination(Qt::ControlModifier, Qt::Key_Enter)};
        // Before each key the script is reset and scriptOk cleared. Each key must run the script
        // and draw, and must not type a newline into the line.
        for (const QKeyCombination key : keys) {
            app.SetLines({"Cyl(5,10);Fusion;"});
            gRun.scriptOk = false;
            app.Editor().setFocus();
            QTest::keyClick(&app.Editor(), key.key(), key.keyboardModifiers());
            QVERIFY(gRun.scriptOk);
            QVERIFY(app.Main().windowTitle().contains("1 Formes"));
            QCOMPARE(app.Lines().value(0), QString("Cyl(5,10);Fusion;"));  // nothing typed by the key
        }
        // On an error the caret goes to the faulty line.
        app.SetLines({"Cyl(5,10);Fusion;", "", "Cyl(5,-1);Fusion;"});
        QTest::keyClick(&app.Editor(), Qt::Key_F5);
        QVERIFY(!gRun.scriptOk);
        QCOMPARE(app.Editor().CaretPosition().line, 2);
        QCOMPARE(app.Messages(RecordedMessage::Error), QStringList{"Rayon et Hauteur >0"});
    }

    void FontAppliesToTheWholeText()
    {
        {
            // The design font, sized in pixels, is offered as the face that shows it, in points.
            AppHarness fresh;
            fresh.Main().Fonte1Click();
            const QFont preset = fresh.scripted.fontPresets.front();
            // QFontInfo gives the family actually resolved for the base font, and the dialog must
            // be preset with that family in points.
            QCOMPARE(preset.family(), QFontInfo(fresh.Editor().BaseFont()).family());
            QVERIFY(preset.pointSizeF() > 0);
        }
        AppHarness app;
        app.SetLines({"Cyl(1,2);", "Fusion;"});
        QFont chosen("Liberation Mono");
        chosen.setPointSize(18);
        chosen.setItalic(true);
        app.scripted.fonts.push_back(chosen);
        app.Main().Fonte1Click();
        // Every style, plain and coloured: the colours stay, bold where the colouring is.
        for (int style = 0; style < kLexerStyleCount; ++style) {
            const QFont font = app.Editor().lexer()->font(style);
            QCOMPARE(font.family(), QString("Liberation Mono"));
            QCOMPARE(font.pointSize(), 18);
            QVERIFY(font.italic());
            QCOMPARE(font.bold(), ScriptLexer::StyleBold(style));
        }
        // The character at offset 0 keeps its blue colouring after the font change.
        QCOMPARE(ColourAt(app.Editor(), 0), QColor(0, 0, 255));
        // Cancelled: the text keeps its font; the dialog was preset with it, in points.
        app.Main().Fonte1Click();
        QCOMPARE(app.Editor().BaseFont().family(), QString("Liberation Mono"));
        QCOMPARE(app.scripted.fontPresets.size(), size_t{2});
        QCOMPARE(app.scripted.fontPresets.back().family(), QString("Liberation Mono"));
        QCOMPARE(app.scripted.fontPresets.back().pointSize(), 18);

    }

    void QtDialogsSpeakFrench()
    {
        QTranslator texts;
        QVERIFY(InstallQtFrenchTexts(&texts));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Annuler"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QString("Ouvrir"));
        // The translator is removed so the rest of the tests in this process see untranslated
        // texts.
        QCoreApplication::removeTranslator(&texts);
    }

    void HelpOpensTheDocumentBesideTheProgram()
    {
        AppHarness app;
        app.Main().Aide1Click();
        QCOMPARE(app.scripted.openedUrls.size(), size_t{1});
        const QString path = app.scripted.openedUrls.front().toLocalFile();
        // The help file is looked for in the program's own folder.
        QCOMPARE(path, QCoreApplication::applicationDirPath() + "/Sivek.chm");
        QVERIFY(app.Messages(RecordedMessage::Error).isEmpty());

        // When the URL cannot be opened, exactly one error is recorded, and it names the file.
        app.scripted.urlsOpen = false;
        app.Main().Aide1Click();
        const QStringList errors = app.Messages(RecordedMessage::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.front().contains("Sivek.chm"));
    }

    // The help and the examples lie beside the program in a build folder, in the data folder beside bin/ once
    // installed (under any prefix); beside the program wins, and a message names that place when neither has them.
    void ProgramFilesAreFoundBesideTheProgramOrInTheInstalledTree()
    {
        QTemporaryDir root;
        const QString bin = root.filePath("usr/bin");
        const QString data = root.filePath("usr/share/sivek");
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(data + "/examples"));
        // The temporary QFile creates an empty file and closes it at the end of the statement,
        // which is enough for it to be found.
        QFile(data + "/Sivek.chm").open(QIODevice::WriteOnly);
        QCOMPARE(ProgramFilePath(bin, "Sivek.chm"), data + "/Sivek.chm");
        QCOMPARE(ProgramFilePath(bin, "examples"), data + "/examples");
        // A name found in neither place falls back to the path beside the program.
        QCOMPARE(ProgramFilePath(bin, "absent"), bin + "/absent");
        // Once the file also exists beside the program, that copy is preferred over the data
        // folder.
        QFile(bin + "/Sivek.chm").open(QIODevice::WriteOnly);
        QCOMPARE(ProgramFilePath(bin, "Sivek.chm"), bin + "/Sivek.chm");
    }

    void ClosingAsksAboutAModifiedScript()
    {
        AppHarness app;
        // An unmodified script closes without any question.
        QVERIFY(app.Main().close());  // not modified: no question
        QVERIFY(app.scripted.messages.empty());

        AppHarness modified;
        modified.Main().show();
        gShell.scriptModified = true;
        // Answering "Annuler" refuses the close and keeps the window shown. "Non" lets it close.
        modified.Answer("Annuler");
        QVERIFY(!modified.Main().close());
        QVERIFY(modified.Main().isVisible());
        QCOMPARE(modified.Messages(RecordedMessage::YesNoCancel), QStringList{"Sauver le fichier ?"});
        modified.Answer("Non");
        QVERIFY(modified.Main().close());
    }

    void DrawingWindowRefusesToClose()
    {
        AppHarness app;
        // Closing the drawing window is refused, and the window stays visible.
        QVERIFY(!app.Drawing().close());
        QVERIFY(app.Drawing().isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

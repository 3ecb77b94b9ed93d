// What the program remembers between sessions: the recent files of the "Fichier" menu after open and save,
// greyed when gone, and the windows' places and the editor's font, used only when they fit the screen.
#include "app/user_settings.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "app/design_scale.h"
#include "app/file_commands.h"
#include "app/file_dialogs.h"
#include "app/window_placement.h"
#include "app_test_support.h"
#include "host/shell_state.h"
#include "render/surface.h"
#include "render/view.h"

namespace {
void WriteScript(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

struct RecentItem {
    QString caption;
    QString path;
    bool enabled;
};

// The recent files' items of the "Fichier" menu as the user sees them when the menu opens.
std::vector<RecentItem> RecentItems(const AppHarness& app)
{
    QMenu* menu = app.MenuBarItem("&Fichier")->menu();
    emit menu->aboutToShow();
    std::vector<RecentItem> items;
    for (QAction* action : menu->actions())
        if (action->data().isValid()) items.push_back({action->text(), action->data().toString(), action->isEnabled()});
    return items;
}
}  // namespace

class UserSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void RecentFilesAfterOpenAndSave()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath("bride.CAD");
        WriteScript(first, "Cyl(5,10);Fusion;\n");
        AppHarness app;
        QVERIFY(RecentItems(app).empty());
        QVERIFY(!app.MenuItem("&Fichier", "Quitter")->menu());

        app.scripted.fileNames.push_back(first);
        Ouvrir1Click(app.Main());
        app.scripted.fileNames.push_back(dir.filePath("bloc"));
        Enregistrersous1Click(app.Main());
        const QString saved = dir.filePath("bloc.CAD");
        std::vector<RecentItem> items = RecentItems(app);
        QCOMPARE(items.size(), size_t{2});
        QCOMPARE(items[0].caption, QString("&1 bloc.CAD"));
        QCOMPARE(items[0].path, saved);
        QCOMPARE(items[1].caption, QString("&2 bride.CAD"));
        QVERIFY(items[0].enabled && items[1].enabled);

        // Opened again, a file moves to the top without a second entry; a deleted file is greyed.
        app.SetLines({"Par(1,1,1);Fusion;"});
        gShell.scriptModified = false;
        QMenu* menu = app.MenuBarItem("&Fichier")->menu();
        emit menu->aboutToShow();
        for (QAction* action : menu->actions())
            if (action->data().toString() == first) action->trigger();
        QCOMPARE(app.Lines().front(), QString("Cyl(5,10);Fusion;"));
        QVERIFY(QFile::remove(saved));
        items = RecentItems(app);
        QCOMPARE(items.size(), size_t{2});
        QCOMPARE(items[0].path, first);
        QCOMPARE(items[1].path, saved);
        QVERIFY(items[0].enabled);
        QVERIFY(!items[1].enabled);

        // The list survives the session, and keeps the eight newest.
        AppHarness next({}, StoredSettings::Kept);
        QCOMPARE(RecentItems(next).size(), size_t{2});
        for (int i = 0; i < 10; ++i) NoteRecentFile(dir.filePath(QString("f%1.CAD").arg(i)));
        items = RecentItems(next);
        QCOMPARE(items.size(), size_t{kRecentFileCount});
        QCOMPARE(items[0].path, dir.filePath("f9.CAD"));
        QCOMPARE(items[7].path, dir.filePath("f2.CAD"));
    }

    void CommandLineFileIsRecent()
    {
        QTemporaryDir dir;
        WriteScript(dir.filePath("piece.CAD"), "Cyl(5,10);Fusion;\n");
        AppHarness app({dir.filePath("piece.txt")});
        const std::vector<RecentItem> items = RecentItems(app);
        QCOMPARE(items.size(), size_t{1});
        QCOMPARE(items[0].path, dir.filePath("piece.CAD"));
    }

    void WindowPlacesAndFontAreRemembered()
    {
        QRect mainPlace, drawingPlace;
        QFont chosen("DejaVu Sans Mono");
        chosen.setPointSize(15);
        {
            AppHarness app;
            app.scripted.fonts.push_back(chosen);
            app.Main().Fonte1Click();
            app.Editor().zoomIn(2);
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            app.Main().setGeometry(screen.left() + 10, screen.top() + 40, 300, 250);
            app.Drawing().setGeometry(screen.left() + 320, screen.top() + 30, 400, 350);
            mainPlace = app.Main().geometry();
            drawingPlace = app.Drawing().geometry();
            app.Main().close();
        }
        AppHarness app({}, StoredSettings::Kept);
        QCOMPARE(app.Main().geometry(), mainPlace);
        QCOMPARE(app.Drawing().geometry(), drawingPlace);
        QCOMPARE(app.Editor().BaseFont().family(), chosen.family());
        QCOMPARE(app.Editor().BaseFont().pointSize(), 15);
        QCOMPARE(app.Editor().Zoom(), 2);
    }

    void SideBySidePlacesBothWindowsAndIsRemembered()
    {
        {
            AppHarness app;
            // This screen is narrower than 1800 pixels: the drawing window below the hint lines at first.
            QVERIFY(QGuiApplication::primaryScreen()->geometry().width() < kSideBySideScreenWidth);
            QVERIFY(!app.Main().SideBySide());
            app.SetLines({"Cyl(100,10);Fusion;"});
            app.Main().SideBySide1->trigger();
            QVERIFY(app.Main().SideBySide());
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            const QRect main = app.Main().frameGeometry();
            const QRect drawing = app.Drawing().frameGeometry();
            QCOMPARE(main.topLeft(), area.topLeft());
            QVERIFY(!main.intersects(drawing));
            QVERIFY(main.right() < drawing.left());
            QVERIFY(area.contains(drawing));
            QVERIFY(app.Main().width() >= kSideBySideEditorWidth);
            // "Ajuster image" fills the part into what the window shows of the picture.
            app.Drawing().SpeedButton5->click();
            app.Drawing().Button8->click();
            const QSize shown = app.Drawing().ScrollBox1->viewport()->size();
            QVERIFY(shown.width() < kSurfaceWidth);
            const float fitted = gView.scale;
            FitToWindow(gView.imageWidth, gView.imageHeight);
            QVERIFY(fitted < gView.scale);
            QVERIFY(fitted * 200 <= shown.width() + 1);  // the cylinder's diameter across
        }
        AppHarness app({}, StoredSettings::Kept);
        QVERIFY(app.Main().SideBySide());
        app.Main().SideBySide1->trigger();
        AppHarness last({}, StoredSettings::Kept);
        QVERIFY(!last.Main().SideBySide());
    }

    void PlacesThatDoNotFitTheScreenAreForgotten()
    {
        QRect freshMain, freshDrawing;
        {
            AppHarness app;
            freshMain = app.Main().geometry();
            freshDrawing = app.Drawing().geometry();
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect cases[] = {
            screen.translated(screen.width(), 0),                       // on a screen that has gone
            QRect(screen.left(), screen.top(), screen.width() + 50, 200),  // wider than the screen
            QRect(screen.left() + 5, screen.top() + 5, 20, 20),         // below the size limits
        };
        for (const QRect& place : cases) {
            ProgramSettings()->clear();
            StoreWindowGeometry(place, place);
            AppHarness app({}, StoredSettings::Kept);
            QCOMPARE(app.Main().geometry(), freshMain);
            QCOMPARE(app.Drawing().geometry(), freshDrawing);
        }
    }

    void FileDialogsShowEveryColumnWholeAndKeepTheirSize()
    {
        AppHarness app;
        QTemporaryDir dir;
        WriteScript(dir.filePath("une_piece_dont_le_nom_est_assez_long.CAD"), QByteArray(243, ' '));
        QFileDialog dialog(&app.Main(), QString(), dir.path());
        dialog.setViewMode(QFileDialog::Detail);
        PrepareFileDialog(dialog);
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        QCOMPARE(dialog.size(), QSize(Scaled(1000), Scaled(600)).boundedTo(room));
        dialog.show();
        auto* list = dialog.findChild<QTreeView*>("treeView");
        QVERIFY(list != nullptr);
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 1);
        // Qt's own widths, made for "128.88 GB" and "10/29/81 02:02PM", cut the French size and the date.
        const QModelIndex file = list->model()->index(0, 0, list->rootIndex());
        const QFontMetrics metrics(list->font());
        const QHeaderView* header = list->header();
        for (int column = 0; column < header->count(); ++column) {
            const QString text = file.siblingAtColumn(column).data().toString();
            const QString heading = list->model()->headerData(column, Qt::Horizontal).toString();
            const int icon = column == 0 ? list->iconSize().width() : 0;
            QVERIFY(!text.isEmpty());
            QTRY_VERIFY2(header->sectionSize(column) > icon + metrics.horizontalAdvance(text),
                         qPrintable(text + " is cut"));
            QVERIFY2(header->sectionSize(column) > metrics.horizontalAdvance(heading), qPrintable(heading + " is cut"));
        }
        QVERIFY(header->sectionPosition(header->count() - 1) + header->sectionSize(header->count() - 1) <=
                list->viewport()->width());

        // The size the user gives a dialog is the next one's, in this session and the next.
        dialog.resize(Scaled(900), Scaled(500));
        RememberFileDialogSize(dialog);
        AppHarness next({}, StoredSettings::Kept);
        QFileDialog another;
        PrepareFileDialog(another);
        QCOMPARE(another.size(), QSize(Scaled(900), Scaled(500)));
    }
};

QTEST_MAIN(UserSettingsTest)
#include "user_settings_test.moc"

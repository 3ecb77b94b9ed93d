// "Exporter le solide (STL, 3MF)...": the file chosen in the save dialog, in the format its name gives; the
// script's error, an unknown format and a cancelled computation leave no file; a computation that throws
// leaves the program, its text and its modified flag as they were.
#include "app/export_command.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <new>
#include <stdexcept>

#include "app_test_support.h"
#include "host/shell_state.h"

// Debian's lib3mf 1.8.1 leaves a few blocks of libzip allocated once a package is written; they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libzip.so\n"; }

namespace {
const QString kItem = "Exporter le solide (STL, 3MF)...";

QStringList Plate(int n)
{
    QStringList lines = {QString("Par(%1,%1,10); Fusion;").arg(20 * n)};
    for (int i = 0; i < n * n; ++i)
        lines << QString("Cyl(4,20); Tx(%1); Ty(%2); Tz(-5); Coupe;").arg(10 + 20 * (i % n)).arg(10 + 20 * (i / n));
    return lines;
}
}  // namespace

class ExportCommandTest : public QObject {
    Q_OBJECT
private slots:
    void WritesTheFileInTheFormatOfItsName()
    {
        QTemporaryDir dir;
        AppHarness app;
        QAction* item = app.MenuItem("&Fichier", kItem);
        QVERIFY(item != nullptr);
        app.SetLines({"Piece(1,1); Par(10,10,10); Fusion;", "Piece(2,3); Par(5,5,5); Tx(20); Fusion;"});
        app.scripted.fileNames = {dir.filePath("cube.stl"), dir.filePath("cube.3mf"), dir.filePath("cube.off")};
        for (int i = 0; i < 3; ++i) item->trigger();
        QCOMPARE(app.scripted.proposedNames.front(), QString("Sansnom.stl"));
        QFile stl(dir.filePath("cube.stl"));
        QVERIFY(stl.open(QIODevice::ReadOnly));
        QCOMPARE(stl.size(), 84 + 24 * 50);
        QFile package(dir.filePath("cube.3mf"));
        QVERIFY(package.open(QIODevice::ReadOnly));
        QCOMPARE(package.read(2), QByteArray("PK"));
        QFile off(dir.filePath("cube.off"));
        QVERIFY(off.open(QIODevice::ReadOnly));
        QCOMPARE(off.readLine(), QByteArray("OFF\n"));
        QCOMPARE(off.readLine(), QByteArray("16 24 0\n"));
        // Each export says where it wrote and what, in a dialog titled as the command.
        QStringList said;
        for (const QString name : {"cube.stl", "cube.3mf", "cube.off"})
            said << "Solide écrit dans " + QDir::toNativeSeparators(dir.filePath(name)) +
                        "\rpièce 1 : 12 triangles, volume 1000.00 ; pièce 2 : 12 triangles, volume 125.00";
        QCOMPARE(app.Messages(RecordedMessage::Information), said);
        QCOMPARE(app.scripted.messages.size(), 3u);
        QCOMPARE(app.scripted.saveTitles, std::vector<QString>(3, "Exporter le solide"));

        // An earlier file is replaced only when the user says so.
        app.scripted.fileNames = {dir.filePath("cube.stl"), dir.filePath("cube.stl")};
        app.Answer("Non");
        app.Answer("Oui");
        item->trigger();
        QCOMPARE(app.Messages(RecordedMessage::YesNo),
                 QStringList(2, "Le fichier cube.stl existe déjà. Le remplacer ?"));
        QCOMPARE(app.scripted.proposedNames.back(), QString("cube.stl"));
        QCOMPARE(app.Messages(RecordedMessage::Information).size(), 4);

        // A script with a name proposes the solid under that name.
        gShell.currentFileName = dir.filePath("bride.CAD").toStdString();
        app.scripted.fileNames = {dir.filePath("bride.stl")};
        item->trigger();
        QCOMPARE(app.scripted.proposedNames.back(), QString("bride.stl"));
        QVERIFY(QFile::exists(dir.filePath("bride.stl")));
    }

    void ErrorsAreShownAndNoFileIsWritten()
    {
        QTemporaryDir dir;
        AppHarness app;
        app.SetLines({"Par(10,10,10); Fusion;", "Cyl(0,3); Fusion;"});
        app.scripted.fileNames = {dir.filePath("faux.stl"), dir.filePath("cube.obj")};
        app.MenuItem("&Fichier", kItem)->trigger();
        QCOMPARE(app.Messages(RecordedMessage::Error).size(), 1);  // the run's own error box
        app.SetLines({"Par(10,10,10); Fusion;"});
        app.MenuItem("&Fichier", kItem)->trigger();
        QCOMPARE(app.Messages(RecordedMessage::Error).last(),
                 QString("Format inconnu : le nom doit finir par .stl, .3mf ou .off"));

        app.SetLines({"Par(10,10,10); Fusion;", "Par(10,10,10); Tx(50); Inter;"});
        app.scripted.fileNames = {dir.filePath("vide.stl")};
        app.MenuItem("&Fichier", kItem)->trigger();
        QCOMPARE(app.Messages(RecordedMessage::Error).last(),
                 QString("Le solide est vide : aucun fichier n'est écrit"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    }

    void CancelLeavesNoFile()
    {
        QTemporaryDir dir;
        AppHarness app;
        app.SetLines(Plate(20));
        app.scripted.fileNames = {dir.filePath("plaque.stl")};
        bool cancelled = false;
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            auto* dialog = app.Main().findChild<QProgressDialog*>();
            QPushButton* button = dialog != nullptr ? dialog->findChild<QPushButton*>() : nullptr;
            if (button != nullptr) {
                QCOMPARE(button->text(), QString("Annuler"));
                button->click();
                cancelled = true;
                press.stop();
            }
        });
        press.start(20);
        app.MenuItem("&Fichier", kItem)->trigger();
        QVERIFY(cancelled);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        QVERIFY(app.scripted.messages.empty());
    }

    void AComputationThatThrowsLosesNothing()
    {
        QTemporaryDir dir;
        AppHarness app;
        const QStringList text = {"Par(10,10,10);Fusion;", "Cyl(3,20);Coupe;"};  // as a run leaves it
        app.SetLines(text);
        gShell.scriptModified = true;  // typed and not saved
        const struct {
            ExportComputation compute;
            QString message;
        } kCases[] = {
            {[](const ExportModel&, const ExportSettings&, ExportProgress*) -> ExportResult {
                 throw std::runtime_error("panne");
             },
             "Le calcul du solide a échoué : aucun fichier n'est écrit"},
            {[](const ExportModel&, const ExportSettings&, ExportProgress*) -> ExportResult { throw std::bad_alloc(); },
             "Mémoire insuffisante pour calculer le solide : aucun fichier n'est écrit"},
        };
        for (const auto& c : kCases) {
            app.scripted.fileNames = {dir.filePath("piece.stl")};
            ExporterLeSolideClick(app.Main(), c.compute);
            QCOMPARE(app.Messages(RecordedMessage::Error).last(), c.message);
            QVERIFY(app.Main().isVisible());
            QCOMPARE(app.Lines(), text);
            QVERIFY(gShell.scriptModified);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        }
    }
};

QTEST_MAIN(ExportCommandTest)
#include "export_command_test.moc"

// Image output: the clipboard, the JPEG file, printing (refused outside "Facettes" and "Contour", into a PDF
// file here) and the temporary bitmap for the paint program with its safety checks.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/image_output.h"
#include "app_test_support.h"
#include "render/view.h"

namespace {
// Reads at most size bytes from the start of the file. A file that cannot be opened gives an empty
// array, so the "BM" and "%PDF" checks below fail when nothing was written.
QByteArray Head(const QString& path, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(size);
}

// A drawing that is not all white.
void DrawSomething(AppHarness& app)
{
    app.SetLines({"Cyl(50,100);Fusion;"});
    app.Drawing().SpeedButton5->click();
}

// Clicks the radio button whose id is item. The ids used below follow the comments at the calls: 1
// for "Facettes", 0 for "Contour" and 7 for "Filaire".
void SelectItem(AppHarness& app, int item) { app.Drawing().RadioGroup1Items->button(item)->click(); }
}  // namespace

class ImageOutputTest : public QObject {
    Q_OBJECT
private slots:
    // The clipboard copy must equal the picture, and the picture must not be blank.
    void ClipboardGetsThePicture()
    {
        AppHarness app;
        DrawSomething(app);
        Pressepapier1Click();
        // Both images are converted to RGB32 before comparing, so a difference only in pixel
        // format or alpha between the clipboard and the picture does not fail the test.
        const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(copied, PictureImage().convertToFormat(QImage::Format_RGB32));
        // The test passes if either inner pixel differs from the corner pixel, so the picture
        // cannot be a single flat colour.
        QVERIFY(copied.pixel(600, 400) != copied.pixel(0, 0) || copied.pixel(500, 350) != copied.pixel(0, 0));
    }

    // The scripted save dialog returns a name ending in .png. The image must still be written with
    // .jpg in place of that extension.
    void JpegFileTakesTheJpgExtension()
    {
        QTemporaryDir dir;
        AppHarness app;
        DrawSomething(app);
        app.scripted.fileNames.push_back(dir.filePath("vue.png"));
        Sauverlimage1Click(app.Main());
        // The save dialog is offered "Sansnom" as the name, recorded once for this call.
        QCOMPARE(app.scripted.proposedNames, std::vector<QString>{"Sansnom"});
        QVERIFY(!QFile::exists(dir.filePath("vue.png")));
        const QImage written(dir.filePath("vue.jpg"));
        // The full bitmap is saved at 1200 by 800, and the corner pixel stays near white
        // (lightness above 240).
        QCOMPARE(written.size(), QSize(1200, 800));
        QVERIFY(written.pixelColor(0, 0).lightness() > 240);

        // A path inside a folder that does not exist cannot be written, and this must produce
        // exactly one error message.
        app.scripted.fileNames.push_back(dir.filePath("absent/vue"));
        Sauverlimage1Click(app.Main());
        QCOMPARE(app.Messages(RecordedMessage::Error).size(), 1);
    }

    void PrintingOnlyInOutlineModes()
    {
        QTemporaryDir dir;
        AppHarness app;
        DrawSomething(app);
        // Printing goes to this PDF path; a file that starts with "%PDF" shows that a page was
        // printed.
        app.scripted.printFile = dir.filePath("page.pdf");
        Imprimer1Click(app.Main());  // "Rendu Cont" at start
        // The start-up mode is refused with a single warning, and no file is created.
        QCOMPARE(app.Messages(RecordedMessage::Warning), QStringList{"Pas d'impression dans ce mode"});
        QVERIFY(!QFile::exists(app.scripted.printFile));

        SelectItem(app, 1);  // "Facettes"
        Imprimer1Click(app.Main());
        QVERIFY(Head(app.scripted.printFile, 4) == "%PDF");
        QFile::remove(app.scripted.printFile);

        // After "Contour", selecting item 7 keeps the "Contour" code, so printing is still
        // allowed. The warning count stays at the one from the first attempt.
        SelectItem(app, 0);  // "Contour", then "Filaire": the code stays that of "Contour"
        SelectItem(app, 7);
        Imprimer1Click(app.Main());
        QVERIFY(Head(app.scripted.printFile, 4) == "%PDF");
        QCOMPARE(app.Messages(RecordedMessage::Warning).size(), 1);

        // An empty print path stands for the case where no printer is chosen, and it must give
        // exactly one error.
        app.scripted.printFile.clear();  // no printer
        Imprimer1Click(app.Main());
        QCOMPARE(app.Messages(RecordedMessage::Error).size(), 1);
    }

    void PaintProgramGetsTheTemporaryBitmap()
    {
        QTemporaryDir dir;
        // TMPDIR is set before the harness is built and XDG_RUNTIME_DIR is removed, so
        // TemporaryBitmapPath has to build its path under TMPDIR.
        qputenv("TMPDIR", dir.path().toLocal8Bit());
        AppHarness app;
        DrawSomething(app);
        qunsetenv("XDG_RUNTIME_DIR");
        // A folder of our own, closed to other users, and a file for us alone.
        const QString path = dir.filePath(QString("sivek-%1/temporaire.bmp").arg(::geteuid()));
        QCOMPARE(TemporaryBitmapPath(), path);

        MsPaint1Click(app.Main());
        QVERIFY(Head(path, 2) == "BM");
        // Masking with 0x0FFF keeps the user, group and other flags and drops the owner flags. The
        // checks therefore require that group and others get no access: the file is read/write for
        // the user only, and the folder is read/write/execute for the user only.
        QCOMPARE(QFileInfo(path).permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFileInfo(QFileInfo(path).path()).permissions() & 0x0FFF,
                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        // Exactly one start of "mspaint" is recorded, with the bitmap path as its only argument.
        QCOMPARE(app.scripted.startedPrograms.size(), size_t{1});
        QCOMPARE(app.scripted.startedPrograms.front().program, QString("mspaint"));
        QCOMPARE(app.scripted.startedPrograms.front().arguments, QStringList{path});
        // No paint program here: the desktop's image application opens the file.
        QCOMPARE(app.scripted.openedUrls, std::vector<QUrl>{QUrl::fromLocalFile(path)});

        // The file is made read-only for its owner. It must still be rewritten as a bitmap, and
        // because the program now starts, no further URL is opened and no message is shown.
        app.scripted.programsStart = true;
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        MsPaint1Click(app.Main());
        QVERIFY(Head(path, 2) == "BM");
        QCOMPARE(app.scripted.openedUrls.size(), size_t{1});
        QVERIFY(app.scripted.messages.empty());

        // Neither the paint program nor an image application: the user is told where the bitmap is.
        app.scripted.programsStart = false;
        app.scripted.urlsOpen = false;
        MsPaint1Click(app.Main());
        const QStringList warnings = app.Messages(RecordedMessage::Warning);
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.front(), "L'image a été écrite dans " + path + ", mais aucun programme n'a pu l'ouvrir.");
        // TMPDIR is restored so later tests do not use the deleted temporary folder.
        qunsetenv("TMPDIR");
    }

    // WriteTemporaryBitmap must refuse a symbolic link. It must leave the link in place and leave
    // its target's text unchanged.
    void TemporaryBitmapRefusesLinksAndOtherUsersFiles()
    {
        QTemporaryDir dir;
        AppHarness app;
        const QString target = dir.filePath("ailleurs");
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("texte");
        }
        const QString link = dir.filePath("temporaire.bmp");
        QVERIFY(QFile::link(target, link));
        QString error;
        QVERIFY(!WriteTemporaryBitmap(link, &error));
        QVERIFY(error.contains("lien symbolique"));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(Head(target, 2) != "BM");

        // Only root can give a file away; elsewhere this part has nothing to check.
        const QString foreign = dir.filePath("autre.bmp");
        // The copy holds text, not a bitmap, so a refused write can be told apart from a
        // successful one.
        QFile::copy(target, foreign);
        if (::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0) {
            QVERIFY(!WriteTemporaryBitmap(foreign, &error));
            QVERIFY(error.contains("autre utilisateur"));
        }
    }
};

QTEST_MAIN(ImageOutputTest)
#include "image_output_test.moc"

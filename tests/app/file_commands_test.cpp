// Script files through the main window: saving as RTF under ".CAD", opening RTF and plain text, plain text
// saved as plain text, text after an RTF document, subjects, the question before a modified script is
// abandoned, failures, and the command-line file.
#include "app/file_commands.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/file_watch.h"
#include "app/picture_widget.h"
#include "app/program_files.h"
#include "app_test_support.h"
#include "host/shell_state.h"
#include "script/runner.h"

namespace {
const QStringList kScript = {"Cyl(5,10);Fusion;", "Par(4,4,4);Tx(20);Coupe;"};

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The editor's lines without the empty ones a save or load may add at the end.
QStringList TextLines(const AppHarness& app)
{
    QStringList lines = app.Lines();
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
}
}  // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void FileNameHelpers()
    {
        const struct {
            const char* path;
            const char* cad;
            const char* name;
        } cases[] = {
            {"/a/bloc.suw", "/a/bloc.CAD", "bloc.suw"},
            {"/a/bloc", "/a/bloc.CAD", "bloc"},
            {"/a.b/bloc", "/a.b/bloc.CAD", "bloc"},
            {"bloc.tar.txt", "bloc.tar.CAD", "bloc.tar.txt"},
        };
        for (const auto& row : cases) {
            QCOMPARE(ChangeFileExt(row.path, ".CAD"), QString(row.cad));
            QCOMPARE(FileNamePart(row.path), QString(row.name));
        }
    }

    void SaveAndOpenRoundTrip()
    {
        QTemporaryDir dir;
        AppHarness app;
        app.SetLines(kScript);
        app.Editor().ColourScript();
        gShell.scriptModified = true;
        app.scripted.fileNames.push_back(dir.filePath("bloc.txt"));
        Enregistrersous1Click(app.Main());
        QCOMPARE(app.scripted.proposedNames, std::vector<QString>{QString()});
        QCOMPARE(app.scripted.saveFolders, std::vector<QString>{QString()});
        QVERIFY(!QFile::exists(dir.filePath("bloc.txt")));
        QVERIFY(ReadFile(dir.filePath("bloc.CAD")).startsWith("{\\rtf"));
        QCOMPARE(app.Main().windowTitle(), QString("Kesto  bloc.txt"));
        QVERIFY(!gShell.scriptModified);

        AppHarness reader;
        reader.scripted.fileNames.push_back(dir.filePath("bloc.CAD"));
        Ouvrir1Click(reader.Main());
        QCOMPARE(TextLines(reader), kScript);
        QCOMPARE(reader.Drawing().windowTitle(), QString(" Sivek  bloc"));
        QCOMPARE(QString::fromStdString(gShell.currentFileName), dir.filePath("bloc"));
        QVERIFY(gRun.scriptOk);
        QVERIFY(!gShell.scriptModified);
        QVERIFY(reader.scripted.messages.empty());
        // Coloured again after the open: the first keyword is bold.
        QVERIFY(BoldAt(reader.Editor(), 0));

        // Saved again under the same name, and in the same folder: not in the one the program started from.
        reader.scripted.fileNames.push_back(QString());
        Enregistrersous1Click(reader.Main());
        QCOMPARE(reader.scripted.proposedNames.back(), QString("bloc"));
        QCOMPARE(reader.scripted.saveFolders.back(), dir.path());
    }

    // Also: before any file the open dialog starts in the examples that come with the program, then in the
    // folder of the file last opened.
    void PlainTextOpensAndRuns()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("plain.cad"), "Cyl(5,10);\r\nFusion;\r\n");
        AppHarness app;
        app.scripted.fileNames.push_back(dir.filePath("plain.cad"));
        Ouvrir1Click(app.Main());
        QCOMPARE(TextLines(app), (QStringList{"Cyl(5,10);", "Fusion;"}));
        QVERIFY(gRun.scriptOk);
        QVERIFY(app.Main().windowTitle().contains("1 Formes"));
        Ouvrir1Click(app.Main());
        QCOMPARE(app.scripted.openFolders, (std::vector<QString>{ProgramFilePath("examples"), dir.path()}));
    }

    void SubjectsAreSavedAsSansnom()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("sujet.SUW"), "Cyl(5,10);\r\nFusion;\r\n");
        AppHarness app;
        app.scripted.fileNames.push_back(dir.filePath("sujet.SUW"));
        Ouvrir1Click(app.Main());
        QCOMPARE(app.Drawing().windowTitle(), QString(" Sivek  sansnom"));
        app.scripted.fileNames.push_back(dir.filePath("sansnom.cad"));
        Enregistrersous1Click(app.Main());
        QCOMPARE(app.scripted.proposedNames.back(), QString("sansnom"));
        QVERIFY(QFile::exists(dir.filePath("sansnom.CAD")));
    }

    void FailuresShowTheErrorAndLoseNothing()
    {
        QTemporaryDir dir;
        AppHarness app;
        app.SetLines(kScript);
        gShell.scriptModified = true;
        const QString title = app.Main().windowTitle();
        // A folder stands where the file would go: it cannot be replaced.
        QVERIFY(QDir(dir.path()).mkpath("bloc.CAD/inside"));
        app.scripted.fileNames.push_back(dir.filePath("bloc.cad"));
        app.Answer("Oui");  // to the replace question
        Enregistrersous1Click(app.Main());
        QCOMPARE(app.Messages(RecordedMessage::Error).size(), 1);
        QVERIFY(QFileInfo(dir.filePath("bloc.CAD/inside")).isDir());
        QVERIFY(gShell.scriptModified);
        QCOMPARE(app.Main().windowTitle(), title);

        // A file that cannot be read: the editor keeps its text.
        app.scripted.fileNames.push_back(dir.filePath("absent.CAD"));
        app.Answer("Non");
        Ouvrir1Click(app.Main());
        QCOMPARE(app.Messages(RecordedMessage::Error).size(), 2);
        QCOMPARE(TextLines(app), kScript);
    }

    // A damaged file opens with what could be read and a warning; a read-only file is not saved over.
    void DamagedAndReadOnlyFilesAreNotOverwrittenUnknowingly()
    {
        QTemporaryDir dir;
        const QByteArray damaged = "{\\rtf1{\\fonttbl{\\f0 Arial;}}Cyl(5,10);\\par Fusion;\\par{\\*\\x Par(1,2,3)";
        WriteFile(dir.filePath("abime.CAD"), damaged);
        AppHarness app;
        app.scripted.fileNames.push_back(dir.filePath("abime.CAD"));
        Ouvrir1Click(app.Main());
        QCOMPARE(TextLines(app), (QStringList{"Cyl(5,10);", "Fusion;"}));
        QCOMPARE(app.Messages(RecordedMessage::Warning).size(), 1);
        QVERIFY(app.Messages(RecordedMessage::Warning).front().contains("lu qu'en partie"));

        QVERIFY(QFile::setPermissions(dir.filePath("abime.CAD"), QFile::ReadOwner | QFile::ReadUser));
        gShell.scriptModified = true;
        app.scripted.fileNames.push_back(dir.filePath("abime.CAD"));
        app.Answer("Oui");  // to the replace question
        Enregistrersous1Click(app.Main());
        QCOMPARE(app.Messages(RecordedMessage::Error).size(), 1);
        QCOMPARE(ReadFile(dir.filePath("abime.CAD")), damaged);
        QVERIFY(gShell.scriptModified);
    }

    void OpenedTextDoesNotInheritTheFormatting()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("note.CAD"), "{ une note }\n");
        AppHarness app;
        app.SetLines(kScript);
        app.Editor().PutCaret(0, 2);  // inside the bold "Cyl(5,10);"
        QVERIFY(BoldAt(app.Editor(), 2));
        app.scripted.fileNames.push_back(dir.filePath("note.CAD"));
        app.Answer("Non");
        Ouvrir1Click(app.Main());
        QCOMPARE(app.Editor().LineText(0), QString("{ une note }"));
        QVERIFY(!BoldAt(app.Editor(), 3));
    }

    void AFailingScriptShowsTheBlankBitmap()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("faux.CAD"), "Cyl(5,10);\n");  // no combination statement: an error
        AppHarness app;
        app.SetLines(kScript);
        app.Drawing().SpeedButton5->click();
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint) ++paints;
                return false;
            }
        } counter;
        app.Drawing().Image1->installEventFilter(&counter);
        app.scripted.fileNames.push_back(dir.filePath("faux.CAD"));
        Ouvrir1Click(app.Main());
        QCoreApplication::processEvents();
        QCOMPARE(app.Messages(RecordedMessage::Error).size(), 1);
        QVERIFY(counter.paints > 0);
    }

    void NewAsksBeforeDiscarding()
    {
        QTemporaryDir dir;
        const struct {
            bool modified;
            const char* answer;  // to "Sauver le fichier ?"
            QString saveAs;      // the save dialog's answer when "Oui"; empty cancels it
            bool asked;
            bool discarded;
        } cases[] = {
            {false, "", {}, false, true},
            {true, "Annuler", {}, true, false},
            {true, "Non", {}, true, true},
            {true, "Oui", {}, true, false},  // the save cancelled: the text is kept
            {true, "Oui", dir.filePath("garde.cad"), true, true},
        };
        for (const auto& row : cases) {
            AppHarness app;
            app.SetLines(kScript);
            gShell.scriptModified = row.modified;
            app.Answer(row.answer);
            if (!row.saveAs.isEmpty()) app.scripted.fileNames.push_back(row.saveAs);
            Nouveau1Click(app.Main());
            QCOMPARE(app.Messages(RecordedMessage::YesNoCancel).size(), row.asked ? 1 : 0);
            QCOMPARE(TextLines(app).isEmpty(), row.discarded);
            QCOMPARE(gShell.scriptModified, !row.discarded);
            if (row.discarded) QCOMPARE(app.Lines().size(), 6);
        }
        QVERIFY(ReadFile(dir.filePath("garde.CAD")).startsWith("{\\rtf"));
    }

    void NewForgetsTheFileAndSaveAsksForAName()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("bloc.CAD"), "Cyl(5,10);\r\nFusion;\r\n");
        AppHarness app;
        app.scripted.fileNames.push_back(dir.filePath("bloc.CAD"));
        Ouvrir1Click(app.Main());
        QCOMPARE(app.Drawing().windowTitle(), QString(" Sivek  bloc"));
        Nouveau1Click(app.Main());
        QCOMPARE(app.Drawing().windowTitle(), QString("Sivek"));
        QCOMPARE(QString::fromStdString(gShell.currentFileName), QString());
        app.SetLines({"Par(1,1,1);Fusion;"});
        // "Enregistrer" has no file to write to: it asks for a name, proposing none; cancelled, nothing is
        // written and the file opened before keeps its text.
        QVERIFY(!Enregistrer1Click(app.Main()));
        QCOMPARE(app.scripted.proposedNames, std::vector<QString>{QString()});
        QCOMPARE(ReadFile(dir.filePath("bloc.CAD")), QByteArray("Cyl(5,10);\r\nFusion;\r\n"));
    }

    void SaveWritesTheFileBeingEdited()
    {
        QTemporaryDir dir;
        // A lower-case extension stays: the file written is the one that was read.
        WriteFile(dir.filePath("bloc.cad"), "Cyl(5,10);\r\nFusion;\r\n");
        AppHarness app;
        app.scripted.fileNames.push_back(dir.filePath("bloc.cad"));
        Ouvrir1Click(app.Main());
        app.SetLines({"Par(1,1,1);Fusion;"});
        gShell.scriptModified = true;
        QVERIFY(Enregistrer1Click(app.Main()));
        QVERIFY(app.scripted.proposedNames.empty());
        QVERIFY(!gShell.scriptModified);
        QVERIFY(!QFile::exists(dir.filePath("bloc.CAD")));
        AppHarness reader;
        reader.scripted.fileNames.push_back(dir.filePath("bloc.cad"));
        Ouvrir1Click(reader.Main());
        QCOMPARE(TextLines(reader).value(0), QString("Par(1,1,1);Fusion;"));
    }

    // A plain-text script stays plain text, in its encoding and line breaks, when "Enregistrer" saves it;
    // "Enregistrer sous..." writes RTF, and so does every later save.
    void PlainTextIsSavedAsPlainTextUntilSavedAs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("texte.CAD");
        WriteFile(path,
                  "Cyl(5,10);Fusion; { pi\xE8"
                  "ce }\r\n");
        AppHarness app;
        app.scripted.fileNames.push_back(path);
        Ouvrir1Click(app.Main());
        app.SetLines({QString::fromUtf8("Cyl(5,10);Fusion; { pièce }"), "Tx(5);"});
        gShell.scriptModified = true;
        QVERIFY(Enregistrer1Click(app.Main()));
        QCOMPARE(ReadFile(path), QByteArray("Cyl(5,10);Fusion; { pi\xE8"
                                            "ce }\r\nTx(5);\r\n"));
        QVERIFY(app.scripted.messages.empty());

        app.scripted.fileNames.push_back(dir.filePath("copie.CAD"));
        QVERIFY(Enregistrersous1Click(app.Main()));
        QVERIFY(ReadFile(dir.filePath("copie.CAD")).startsWith("{\\rtf"));
        QVERIFY(Enregistrer1Click(app.Main()));
        QVERIFY(ReadFile(dir.filePath("copie.CAD")).startsWith("{\\rtf"));
        QVERIFY(!ReadFile(path).startsWith("{\\rtf"));

        // "Nouveau" starts an RTF script.
        Nouveau1Click(app.Main());
        QCOMPARE(gShell.fileForm.encoding, ScriptEncoding::Rtf);
    }

    // Text added after the end of a saved RTF file by another program opens as the last lines, with a warning;
    // saving puts it inside the RTF.
    void TextAfterTheRtfIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("ajout.CAD");
        AppHarness app;
        app.SetLines(kScript);
        app.scripted.fileNames.push_back(path);
        QVERIFY(Enregistrersous1Click(app.Main()));
        QFile appended(path);
        QVERIFY(appended.open(QIODevice::Append));
        appended.write("Cyl(2,30);Fusion;\n");
        appended.close();

        AppHarness reader;
        reader.scripted.fileNames.push_back(path);
        Ouvrir1Click(reader.Main());
        QCOMPARE(TextLines(reader), kScript + QStringList{"Cyl(2,30);Fusion;"});
        QCOMPARE(reader.Messages(RecordedMessage::Warning).size(), 1);
        QVERIFY(reader.Messages(RecordedMessage::Warning).front().contains("après la fin de son RTF"));
        gShell.scriptModified = true;
        QVERIFY(Enregistrer1Click(reader.Main()));
        QVERIFY(ReadFile(path).endsWith("}\r\n"));

        AppHarness again;
        again.scripted.fileNames.push_back(path);
        Ouvrir1Click(again.Main());
        QCOMPARE(TextLines(again), kScript + QStringList{"Cyl(2,30);Fusion;"});
        QVERIFY(again.scripted.messages.empty());
    }

    void SaveAsAsksBeforeReplacingAFile()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("autre.CAD"), "Cyl(5,10);\r\nFusion;\r\n");
        const struct {
            const char* answer;  // to the replace question
            bool replaced;
        } cases[] = {{"Non", false}, {"Oui", true}};
        for (const auto& row : cases) {
            AppHarness app;
            app.SetLines(kScript);
            app.scripted.fileNames.push_back(dir.filePath("autre.cad"));
            app.Answer(row.answer);
            // After "Non" the dialog comes back; its cancel keeps everything.
            const bool saved = Enregistrersous1Click(app.Main());
            QCOMPARE(saved, row.replaced);
            QCOMPARE(app.Messages(RecordedMessage::YesNo),
                     QStringList{QString::fromUtf8("Le fichier autre.CAD existe déjà. Le remplacer ?")});
            QCOMPARE(ReadFile(dir.filePath("autre.CAD")).startsWith("{\\rtf"), row.replaced);
            QCOMPARE(int(app.scripted.proposedNames.size()), row.replaced ? 1 : 2);
        }
    }

    void AFileChangedOnDiskIsReadAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("bloc.CAD");
        WriteFile(path, "Cyl(5,10);\r\nFusion;\r\n");
        AppHarness app;
        app.scripted.fileNames.push_back(path);
        Ouvrir1Click(app.Main());
        ScriptFileWatch& watch = *app.Main().findChild<ScriptFileWatch*>();
        // Unchanged, or changed by the program's own save: nothing happens.
        watch.CheckFile();
        gShell.scriptModified = true;
        QVERIFY(Enregistrer1Click(app.Main()));
        watch.CheckFile();
        QVERIFY(app.scripted.messages.empty());

        // Changed by another program, the editor holding no change: read again and drawn.
        WriteFile(path, "Par(1,2,3);Fusion;\r\n");
        watch.CheckFile();
        QCOMPARE(TextLines(app), QStringList{"Par(1,2,3);Fusion;"});
        QVERIFY(gRun.scriptOk);
        QVERIFY(!gShell.scriptModified);
        QVERIFY(app.scripted.messages.empty());

        // With a change in the editor, a question: "Non" keeps the editor's text, "Oui" takes the file's.
        const struct {
            const char* answer;
            const char* kept;
        } cases[] = {{"Non", "Cyl(1,1);Fusion;"}, {"Oui", "Cone(1,2,3);Fusion;"}};
        int asked = 0;
        for (const auto& row : cases) {
            app.SetLines({"Cyl(1,1);Fusion;"});
            gShell.scriptModified = true;
            WriteFile(path, row.answer == std::string("Non") ? "Sph(1,2);Fusion;\r\n" : "Cone(1,2,3);Fusion;\r\n");
            app.Answer(row.answer);
            watch.CheckFile();
            QCOMPARE(app.Messages(RecordedMessage::YesNo).size(), ++asked);
            QVERIFY(app.Messages(RecordedMessage::YesNo).back().startsWith("Le fichier bloc.CAD a été modifié"));
            QCOMPARE(TextLines(app), QStringList{QString::fromUtf8(row.kept)});
        }
    }

    void OpenCancelledChangesNothing()
    {
        AppHarness app;
        app.SetLines(kScript);
        app.Drawing().Button6->click();
        Ouvrir1Click(app.Main());
        QCOMPARE(TextLines(app), kScript);
        QCOMPARE(app.Drawing().ScrollBar2->value(), 54);
    }

    void CommandLineFileLoadsItsCadVersion()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("bloc.CAD"), "Cyl(5,10);\r\nFusion;\r\n");
        AppHarness app({dir.filePath("bloc.suw")});
        QCOMPARE(TextLines(app), (QStringList{"Cyl(5,10);", "Fusion;"}));
        QCOMPARE(app.Drawing().windowTitle(), QString(" Sivek  bloc.CAD"));
        QCOMPARE(QString::fromStdString(gShell.currentFileName), dir.filePath("bloc.CAD"));
        QVERIFY(!gShell.scriptModified);
        QVERIFY(gRun.scriptOk);
        QVERIFY(app.Main().windowTitle().contains("1 Formes"));

        AppHarness missing({dir.filePath("absent")});
        QCOMPARE(missing.Messages(RecordedMessage::Error).size(), 1);
        QVERIFY(missing.Drawing().CheckBox1->isChecked());
        QCOMPARE(missing.Drawing().windowTitle(), QString("Sivek"));
    }

    // A file manager passes the drawing's own name: one whose ".CAD" is written in other letters opens as it
    // is named, and not the ".CAD" beside it; any other extension still becomes ".CAD".
    void CommandLineDrawingIsOpenedWhateverTheCaseOfItsExtension()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("piece.cad"), "Cyl(5,10);\r\nFusion;\r\n");
        WriteFile(dir.filePath("piece.CAD"), "Par(1,2,3);\r\nFusion;\r\n");
        WriteFile(dir.filePath("seul.Cad"), "Sph(4);\r\nFusion;\r\n");
        const struct {
            QString argument, opened;
            QStringList lines;
        } cases[] = {
            {"piece.cad", "piece.cad", {"Cyl(5,10);", "Fusion;"}},
            {"piece.CAD", "piece.CAD", {"Par(1,2,3);", "Fusion;"}},
            {"piece.suw", "piece.CAD", {"Par(1,2,3);", "Fusion;"}},
            {"seul.Cad", "seul.Cad", {"Sph(4);", "Fusion;"}},
        };
        for (const auto& c : cases) {
            AppHarness app({dir.filePath(c.argument)});
            QCOMPARE(TextLines(app), c.lines);
            QCOMPARE(QString::fromStdString(gShell.currentFileName), dir.filePath(c.opened));
            QCOMPARE(app.Drawing().windowTitle(), " Sivek  " + c.opened);
        }
        AppHarness missing({dir.filePath("absent.cad")});
        QCOMPARE(missing.Messages(RecordedMessage::Error).size(), 1);
        QVERIFY(missing.Messages(RecordedMessage::Error).front().contains("absent.CAD"));
    }
};

QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"

// Script files: opening, saving, starting anew, and the command-line file.
#include "app/file_commands.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "app/drawing_window.h"
#include "app/main_window.h"
#include "app/program_files.h"
#include "app/qt_host.h"
#include "app/script_editor.h"
#include "app/user_settings.h"
#include "host/shell_state.h"
#include "render/frame.h"
#include "render/surface.h"
#include "render/view.h"
#include "script/runner.h"
#include "script/script_file.h"

namespace {
// The open dialog's patterns take both letter cases, since Linux file names are case-sensitive; the dialog
// shows only the descriptions.
const QStringList kOpenFilters = {"Fichers dessins (*.[Cc][Aa][Dd])", "Fichiers sujets (*.[Ss][Uu][Ww])"};
const QString kSaveFilter = "Fichiers dessins (*.cad)";

int SeparatorIndex(const QString& path) { return static_cast<int>(path.lastIndexOf('/')); }

// Reads a script into the editor; on failure the editor keeps its text and the error is shown. A damaged
// file loads with a warning, so that it is not saved over unknowingly.
bool LoadIntoEditor(TForm1& form, const QString& path)
{
    ScriptLines lines;
    std::string error, warning;
    ScriptFileForm fileForm;
    if (!LoadScriptLines(NativePath(path), &lines, &error, &warning, &fileForm)) {
        form.Host().ShowError(error);
        return false;
    }
    try {
        form.RichEdit1->SetLines(lines);
    } catch (const std::bad_alloc&) {
        form.Host().ShowError("Mémoire insuffisante pour ouvrir " + NativePath(path));
        return false;
    }
    gShell.fileForm = fileForm;
    if (!warning.empty()) form.Host().ShowWarning(warning);
    return true;
}

void ShowFileInDrawingCaption(TForm1& form)
{
    if (form.DrawingWindow() != nullptr)
        form.DrawingWindow()->setWindowTitle(" Sivek  " + FileNamePart(PathText(gShell.currentFileName)));
}

// Writes the editor's text in the file form given (RTF, or plain text as it was read); on failure the error is
// shown and nothing changes.
bool WriteScript(TForm1& form, const QString& written, ScriptFileForm fileForm)
{
    std::string error, note;
    bool saved = false;
    try {
        saved = SaveScriptFile(NativePath(written), ScriptFileBytes(form.RichEdit1->ToRtf(), &fileForm, &note), &error);
    } catch (const std::bad_alloc&) {
        error = "Mémoire insuffisante pour écrire le fichier " + NativePath(written);
    }
    if (!saved) {
        form.Host().ShowError(error);
        return false;
    }
    NoteRecentFile(written);
    form.SetDocumentFile(written);
    gShell.fileForm = fileForm;
    gShell.scriptModified = false;
    if (!note.empty()) form.Host().ShowWarning(note);
    return true;
}

void OpenScript(TForm1& form, const QString& path)
{
    form.ResetDocument();
    TForm2* drawing = form.DrawingWindow();
    if (drawing != nullptr) {
        drawing->ResetHistoryButton();
        drawing->ScrollBar3->setValue(0);
        drawing->ScrollBar1->setValue(0);
        drawing->ScrollBar2->setValue(0);
    }
    gShell.currentFileName = NativePath(path);
    if (!LoadIntoEditor(form, path)) return;
    NoteRecentFile(path);
    QString name = path;
    const bool subject = FileExtension(name).toUpper() == ".SUW";
    // A subject is never saved back under its own name.
    form.SetDocumentFile(subject ? QString() : path);
    if (subject) name = "sansnom";
    gShell.currentFileName = NativePath(ChangeFileExt(name, QString()));
    ShowFileInDrawingCaption(form);
    ClearImage();
    Relecture();
    gView.scale = 3.0f;
    SetView(gView.longitude, gView.latitude, gView.roll, gView.scale);
    if (gRun.scriptOk && drawing != nullptr) {
        gView.cavalier = true;
        const QRect frame = drawing->frameGeometry();
        if (form.SideBySide())
            drawing->FitToVisiblePicture();
        else
            FitToWindow(std::min(frame.width() - 30, static_cast<int>(gView.imageWidth)),
                        std::min(frame.height() - 60, static_cast<int>(gView.imageHeight)));
    }
    gShell.scriptModified = false;
    if (drawing != nullptr) {
        drawing->ScrollBar6->setValue(0);
        // A script that fails leaves the bitmap blank: the screen shows it so, not the previous model.
        drawing->RepaintPicture();
    }
    form.RichEdit1->ColourScript();
}
}  // namespace

std::string NativePath(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString PathText(const std::string& native) { return QFile::decodeName(QByteArray::fromStdString(native)); }

QString FileExtension(const QString& path)
{
    const int dot = static_cast<int>(path.lastIndexOf('.'));
    return dot > SeparatorIndex(path) ? path.mid(dot) : QString();
}

QString ChangeFileExt(const QString& path, const QString& extension)
{
    const int dot = static_cast<int>(path.lastIndexOf('.'));
    const QString stem = dot > SeparatorIndex(path) ? path.left(dot) : path;
    return stem + extension;
}

QString FileNamePart(const QString& path) { return path.mid(SeparatorIndex(path) + 1); }

QString ScriptFolder()
{
    const QString path = PathText(gShell.currentFileName);
    const int separator = SeparatorIndex(path);
    return separator < 0 ? QString() : path.left(std::max(separator, 1));
}

bool AskSave(TForm1& form)
{
    if (!gShell.scriptModified) return false;
    switch (form.Host().AskYesNoCancel("Sauver le fichier ?")) {
        case Answer::Cancel:
            return true;
        case Answer::Yes:
            // A save cancelled or failed keeps the text: the pending action does not go on without it.
            return !Enregistrer1Click(form);
        case Answer::No:
            return false;
    }
    return false;
}

void Nouveau1Click(TForm1& form)
{
    if (AskSave(form)) return;
    form.RichEdit1->ClearText();
    if (form.DrawingWindow() != nullptr) form.DrawingWindow()->ResetHistoryButton();
    form.ResetDocument();
    // A new script has no file yet: saving it asks for a name, and replaces no earlier file unasked.
    gShell.currentFileName.clear();
    gShell.fileForm = ScriptFileForm{};
    form.SetDocumentFile(QString());
    if (form.DrawingWindow() != nullptr) form.DrawingWindow()->setWindowTitle("Sivek");
    gShell.scriptModified = false;
    changementvue();
}

void Ouvrir1Click(TForm1& form)
{
    if (AskSave(form)) return;
    QString path;
    // Before any file, the dialog shows the examples, which an installed program keeps in a system folder.
    const QString startFolder = gShell.currentFileName.empty() ? ProgramFilePath("examples") : ScriptFolder();
    if (!form.Host().ChooseFileToOpen(&form, kOpenFilters, startFolder, &path)) return;
    OpenScript(form, path);
}

void ReloadScript(TForm1& form, const QString& path)
{
    const int line = form.RichEdit1->CaretPosition().line;
    if (!LoadIntoEditor(form, path)) return;
    form.RichEdit1->PutCaret(line, 0);
    gShell.scriptModified = false;
    changementvue();
}

void OpenRecentFile(TForm1& form, const QString& path)
{
    if (AskSave(form)) return;
    OpenScript(form, path);
}

bool Enregistrer1Click(TForm1& form)
{
    if (form.DocumentFile().isEmpty()) return Enregistrersous1Click(form);
    const QString written = form.DocumentFile();
    if (!WriteScript(form, written, gShell.fileForm)) return false;
    form.setWindowTitle("Kesto  " + FileNamePart(written));
    return true;
}

bool Enregistrersous1Click(TForm1& form)
{
    QString path;
    QString written;
    QString proposed = FileNamePart(PathText(gShell.currentFileName));
    for (;;) {
        if (!form.Host().ChooseFileToSave(&form, ScriptFolder(), proposed, kSaveFilter, "cad", &path)) return false;
        written = ChangeFileExt(path, ".CAD");
        if (!QFileInfo::exists(written)) break;
        const QString question = "Le fichier " + FileNamePart(written) + " existe déjà. Le remplacer ?";
        if (form.Host().AskYesNo(question.toStdString())) break;
        proposed = FileNamePart(path);
    }
    // "Enregistrer sous..." writes RTF, whatever the file opened was: the way to turn a plain-text script into
    // one that keeps its font and colours.
    if (!WriteScript(form, written, ScriptFileForm{})) return false;
    gShell.currentFileName = NativePath(path);
    form.setWindowTitle("Kesto  " + FileNamePart(path));
    return true;
}

void LoadCommandLineFile(TForm1& form, const QStringList& arguments)
{
    if (arguments.isEmpty()) return;
    // The name's extension becomes ".CAD"; a drawing whose extension is ".CAD" in other letters ("piece.cad",
    // as a file manager passes it) is opened as it is named, as on the case-blind file system Sivek was made for.
    const QString& argument = arguments.first();
    const bool drawing = FileExtension(argument).compare(".CAD", Qt::CaseInsensitive) == 0;
    const QString path = drawing && QFileInfo::exists(argument) ? argument : ChangeFileExt(argument, ".CAD");
    gShell.currentFileName = NativePath(path);
    if (!LoadIntoEditor(form, path)) return;
    form.SetDocumentFile(path);
    ShowFileInDrawingCaption(form);
    NoteRecentFile(path);
}

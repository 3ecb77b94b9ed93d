// Script files: opening, saving, starting anew, and the command-line file.
#include "app/file_commands.h"

#include <QFile>
#include <QScrollBar>
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "app/drawing_window.h"
#include "app/main_window.h"
#include "app/qt_host.h"
#include "app/script_editor.h"
#include "app/user_settings.h"
#include "host/shell_state.h"
#include "render/frame.h"
#include "render/surface.h"
#include "render/view.h"
#include "script/rtf.h"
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
    if (!LoadScriptLines(NativePath(path), &lines, &error, &warning)) {
        form.Host().ShowError(error);
        return false;
    }
    try {
        form.RichEdit1->SetLines(lines);
    } catch (const std::bad_alloc&) {
        form.Host().ShowError("Mémoire insuffisante pour ouvrir " + NativePath(path));
        return false;
    }
    if (!warning.empty()) form.Host().ShowWarning(warning);
    return true;
}

void ShowFileInDrawingCaption(TForm1& form)
{
    if (form.DrawingWindow() != nullptr)
        form.DrawingWindow()->setWindowTitle(" Sivek  " + FileNamePart(PathText(gShell.currentFileName)));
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
    if (FileExtension(name).toUpper() == ".SUW") name = "sansnom";
    gShell.currentFileName = NativePath(ChangeFileExt(name, QString()));
    ShowFileInDrawingCaption(form);
    ClearImage();
    Relecture();
    gView.scale = 3.0f;
    SetView(gView.longitude, gView.latitude, gView.roll, gView.scale);
    if (gRun.scriptOk && drawing != nullptr) {
        gView.cavalier = true;
        const QRect frame = drawing->frameGeometry();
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

bool AskSave(TForm1& form)
{
    if (!gShell.scriptModified) return false;
    switch (form.Host().AskYesNoCancel("Sauver le fichier ?")) {
        case Answer::Cancel:
            return true;
        case Answer::Yes:
            Enregistrersous1Click(form);
            return false;
        case Answer::No:
            return false;
    }
    return false;
}

void Nouveau1Click(TForm1& form)
{
    if (AskSave(form)) return;
    form.RichEdit1->clear();
    if (form.DrawingWindow() != nullptr) form.DrawingWindow()->ResetHistoryButton();
    form.ResetDocument();
    gShell.scriptModified = false;
    changementvue();
}

void Ouvrir1Click(TForm1& form)
{
    if (AskSave(form)) return;
    QString path;
    if (!form.Host().ChooseFileToOpen(&form, kOpenFilters, &path)) return;
    OpenScript(form, path);
}

void OpenRecentFile(TForm1& form, const QString& path)
{
    if (AskSave(form)) return;
    OpenScript(form, path);
}

void Enregistrersous1Click(TForm1& form)
{
    QString path;
    const QString proposed = FileNamePart(PathText(gShell.currentFileName));
    if (!form.Host().ChooseFileToSave(&form, proposed, kSaveFilter, "cad", &path)) return;
    gShell.currentFileName = NativePath(path);
    const QString written = ChangeFileExt(path, ".CAD");
    std::string error;
    bool saved = false;
    try {
        saved = SaveScriptFile(NativePath(written), WriteRtf(form.RichEdit1->ToRtf()), &error);
    } catch (const std::bad_alloc&) {
        error = "Mémoire insuffisante pour écrire le fichier " + NativePath(written);
    }
    if (!saved) {
        form.Host().ShowError(error);
        return;
    }
    NoteRecentFile(written);
    form.setWindowTitle("Kesto  " + FileNamePart(path));
    gShell.scriptModified = false;
}

void LoadCommandLineFile(TForm1& form, const QStringList& arguments)
{
    if (arguments.isEmpty()) return;
    const QString path = ChangeFileExt(arguments.first(), ".CAD");
    gShell.currentFileName = NativePath(path);
    if (!LoadIntoEditor(form, path)) return;
    ShowFileInDrawingCaption(form);
    NoteRecentFile(path);
}

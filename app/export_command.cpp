// The export command: the save dialog, the run, the worker thread and its progress dialog.
#include "app/export_command.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <new>
#include <string>
#include <thread>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/qt_host.h"
#include "export/solid_export.h"
#include "export/solid_file.h"
#include "export/solid_model.h"
#include "host/shell_state.h"
#include "model/scene.h"
#include "render/view.h"
#include "script/runner.h"

namespace {
const QString kTitle = "Exporter le solide";

// What the worker hands back; read by the interface thread once finished is set.
struct ExportJob {
    ExportComputation compute;
    ExportModel model;
    ExportSettings settings;
    std::string path;
    ExportProgress progress;
    ExportResult result;
    std::string writeError;
    const char* failure = nullptr;  // set when the computation or the writing threw
    // Computing, then either writing or cancelled: a cancel that comes once the file is being written is too
    // late, and one that comes before leaves no file.
    enum Stage { kComputing, kWriting, kCancelled };
    std::atomic<int> stage{kComputing};
    std::atomic<bool> finished{false};

    void Cancel()
    {
        int expected = kComputing;
        if (stage.compare_exchange_strong(expected, kCancelled)) progress.cancel = true;
    }
};

// Nothing the computation throws may leave the worker: the program would end and the script with it.
void RunJob(ExportJob* job)
{
    try {
        job->result = job->compute(job->model, job->settings, &job->progress);
        int expected = ExportJob::kComputing;
        if (job->result.error.empty() && job->stage.compare_exchange_strong(expected, ExportJob::kWriting))
            WriteSolidFile(job->path, job->result, &job->writeError);
    } catch (const std::bad_alloc&) {
        job->failure = "Mémoire insuffisante pour calculer le solide : aucun fichier n'est écrit";
    } catch (...) {
        job->failure = "Le calcul du solide a échoué : aucun fichier n'est écrit";
    }
    job->finished = true;
}

// Shows the progress until the worker has finished; the button sets the cancel flag, which the worker reads
// between two booleans.
void WaitWithProgress(TForm1& form, ExportJob* job)
{
    QProgressDialog dialog("Calcul du solide...", "Annuler", 0, 1, &form);
    dialog.setWindowTitle(kTitle);
    // Wide enough for the window manager to show the whole title beside its buttons.
    dialog.setMinimumWidth(std::max(360, 3 * dialog.fontMetrics().horizontalAdvance(kTitle)));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(300);
    QEventLoop loop;
    QObject::connect(&dialog, &QProgressDialog::canceled, [job] { job->Cancel(); });
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (job->finished) {
            loop.quit();
            return;
        }
        const int total = job->progress.total;
        dialog.setMaximum(total > 0 ? total : 1);
        dialog.setValue(std::min(job->progress.done.load(), dialog.maximum() - 1));
    });
    timer.start(50);
    loop.exec();
}
}  // namespace

void ExporterLeSolideClick(TForm1& form, ExportComputation compute)
{
    QString chosen;
    // The solid is proposed under the script's own name, as "Enregistrer sous..." proposes it, and an
    // earlier file is replaced only when the user says so.
    const QString scriptName = FileNamePart(PathText(gShell.currentFileName));
    QString proposed = scriptName.isEmpty() ? QString("Sansnom.stl") : ChangeFileExt(scriptName, ".stl");
    for (;;) {
        if (!form.Host().ChooseFileToSave(&form, ScriptFolder(), proposed,
                                          "Solides (*.stl *.3mf *.off);;STL (*.stl);;3MF (*.3mf);;OFF (*.off)", "stl",
                                          &chosen, kTitle))
            return;
        if (!QFileInfo::exists(chosen)) break;
        const QString question = "Le fichier " + FileNamePart(chosen) + " existe déjà. Le remplacer ?";
        if (form.Host().AskYesNo(question.toStdString())) break;
        proposed = FileNamePart(chosen);
    }
    const std::string path = NativePath(chosen);
    if (SolidFormatFor(path) == SolidFormat::None) {
        form.Host().ShowError("Format inconnu : le nom doit finir par .stl, .3mf ou .off");
        return;
    }
    // The run reports its own error; it builds the solids from the profiles as written, and the model is
    // copied before anything draws it.
    {
        const FlagGuard asWritten(&gScene.profileAsWritten, true);
        Relecture();
    }
    if (!gRun.scriptOk) return;
    ExportJob job;
    job.compute = compute;
    job.model = CopySceneModel();
    job.settings.precision = PrecisionFor(SolidFormatFor(path));
    job.path = path;
    std::thread worker(RunJob, &job);
    WaitWithProgress(form, &job);
    worker.join();
    if (job.failure != nullptr) {
        form.Host().ShowError(job.failure);
        return;
    }
    if (job.stage == ExportJob::kCancelled) return;
    if (!job.result.error.empty()) {
        form.Host().ShowError(job.result.error);
        return;
    }
    if (!job.writeError.empty()) {
        form.Host().ShowError(job.writeError);
        return;
    }
    // Where the solid went and what it holds, as sivek-cli export says it, with the warnings of its shapes.
    std::string text = "Solide écrit dans " + path + "\r" + ExportSummary(job.result);
    for (const std::string& warning : job.result.warnings) text += "\r" + warning;
    if (job.result.warnings.empty())
        form.Host().ShowInformation(kTitle, text);
    else
        form.Host().ShowWarning(text);
}

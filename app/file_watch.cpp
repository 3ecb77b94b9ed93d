// The watch of the open file: QFileSystemWatcher, a short settling delay, the comparison with the bytes last
// read or written, and the reload or the question.
#include "app/file_watch.h"

#include <QFile>
#include <QFileInfo>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/qt_host.h"
#include "host/shell_state.h"

namespace {
QByteArray ContentOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}
}  // namespace

ScriptFileWatch::ScriptFileWatch(TForm1* form) : QObject(form), form_(form)
{
    settle_.setSingleShot(true);
    settle_.setInterval(kFileSettleMs);
    connect(&settle_, &QTimer::timeout, this, &ScriptFileWatch::CheckFile);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
}

void ScriptFileWatch::Watch(const QString& path)
{
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    path_ = path;
    known_ = path.isEmpty() ? QByteArray() : ContentOf(path);
    if (!path.isEmpty()) watcher_.addPath(path);
}

void ScriptFileWatch::CheckFile()
{
    if (path_.isEmpty()) return;
    // An editor that saves by replacing the file ends the watch of the old one: the new one is watched again.
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_)) watcher_.addPath(path_);
    if (!QFileInfo::exists(path_)) {
        // Gone from the disk: the editor now holds the only copy, which closing will offer to save.
        gShell.scriptModified = true;
        return;
    }
    const QByteArray now = ContentOf(path_);
    if (now == known_) return;
    known_ = now;
    if (gShell.scriptModified) {
        const QString question = "Le fichier " + FileNamePart(path_) +
                                 " a été modifié par un autre programme. Le relire et abandonner les "
                                 "modifications de l'éditeur ?";
        if (!form_->Host().AskYesNo(question.toStdString())) return;
    }
    ReloadScript(*form_, path_);
}

// The help and the examples found from the running program's folder.
#include "app/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ProgramFilePath(const QString& programFolder, const QString& name)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(name);
    if (QFileInfo::exists(beside)) return beside;
    // SIVEK_DATA_FROM_PROGRAM: the installed data folder relative to the installed programs ("../share/sivek").
    const QString installed = QDir::cleanPath(folder.filePath(SIVEK_DATA_FROM_PROGRAM "/" + name));
    return QFileInfo::exists(installed) ? installed : beside;
}

QString ProgramFilePath(const QString& name) { return ProgramFilePath(QCoreApplication::applicationDirPath(), name); }

// Script files of the main window: "Nouveau", "Ouvrir...", "Enregistrer", "Enregistrer sous...", the question
// before a modified script is abandoned, and the file named on the command line.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

class TForm1;

// true: the pending action is cancelled.
bool AskSave(TForm1& form);
void Nouveau1Click(TForm1& form);
void Ouvrir1Click(TForm1& form);
// "Ouvrir..." without its dialog, for a file of the recent files' list.
void OpenRecentFile(TForm1& form, const QString& path);
// The file being edited, changed on disk by another program, read again and drawn in the same view.
void ReloadScript(TForm1& form, const QString& path);
// Saves to the file being edited, or asks for a name when there is none; true once written.
bool Enregistrer1Click(TForm1& form);
// Asks for a name (and before replacing another file); true once written.
bool Enregistrersous1Click(TForm1& form);
// The first argument names the script to load, with its extension replaced by ".CAD".
void LoadCommandLineFile(TForm1& form, const QStringList& arguments);

// Every path between Qt and the core goes through these two: the core holds the file system's own bytes.
std::string NativePath(const QString& path);
QString PathText(const std::string& native);

// path with its last extension replaced (extension with its dot, or empty to remove it).
QString ChangeFileExt(const QString& path, const QString& extension);
// The last extension with its dot, or empty.
QString FileExtension(const QString& path);
// The name after the last folder separator.
QString FileNamePart(const QString& path);
// The folder of the script last opened or saved, where the file dialogs start; empty when it has none.
QString ScriptFolder();

// What the program remembers between sessions (QSettings): the files last opened or saved, the windows'
// places and sizes or their arrangement side by side, the editor's font and zoom, and the file dialogs' size. Stored values only choose where a
// session starts; with none stored the program starts as it always has.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TForm1;
class TForm2;

inline constexpr int kRecentFileCount = 8;

std::unique_ptr<QSettings> ProgramSettings();

// The files last opened or saved, the newest first.
QStringList RecentFiles();
void NoteRecentFile(const QString& path);

// A window's place and size when it lies whole on one of the screens and within the window's size limits.
std::optional<QRect> FittingGeometry(const QRect& stored, const QWidget& window);

// At the start: the stored places, sizes and font, each when it fits; true when the drawing window was given
// its stored place.
bool RestoreUserSettings(TForm1& main, TForm2& drawing);
// At the end of the program, the windows' geometry.
void StoreWindowGeometry(const QRect& main, const QRect& drawing);
void StoreEditorFont(const QFont& font);
void StoreEditorZoom(int zoom);
// The size the user last gave a file dialog; none before the first.
std::optional<QSize> StoredFileDialogSize();
void StoreFileDialogSize(const QSize& size);
// "Fenêtres côte à côte": as last chosen; before any choice, on for a screen at least 1800 pixels wide.
bool StoredSideBySide();
void StoreSideBySide(bool on);

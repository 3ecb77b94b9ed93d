// The remembered files, window places and font, in the user's settings file of the program.
#include "app/user_settings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "app/drawing_window.h"
#include "app/main_window.h"
#include "app/script_editor.h"
#include "app/window_placement.h"

namespace {
// Each key names a section of the INI file before its slash and the entry after it.
const QString kRecentKey = "fichiers/recents";
const QString kMainGeometryKey = "fenetres/principale";
const QString kDrawingGeometryKey = "fenetres/dessin";
const QString kFontKey = "editeur/fonte";
const QString kZoomKey = "editeur/zoom";
const QString kSideBySideKey = "fenetres/cote_a_cote";
const QString kFileDialogSizeKey = "fenetres/dialogue_fichiers";

// Reads a stored rectangle and applies it only when FittingGeometry accepts it. A missing key or a
// value that is no rectangle leaves the window as it is and returns false.
bool RestoreGeometry(QWidget* window, const QSettings& settings, const QString& key)
{
    const QVariant stored = settings.value(key);
    if (!stored.canConvert<QRect>()) return false;
    const std::optional<QRect> fitting = FittingGeometry(stored.toRect(), *window);
    if (fitting) window->setGeometry(*fitting);
    return fitting.has_value();
}
}  // namespace

std::unique_ptr<QSettings> ProgramSettings()
{
    // Each call opens its own QSettings on the same user-scope INI file. It is written back when
    // the pointer is destroyed, so each function below keeps it only for its own reads and writes.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Sivek", "Sivek");
}

QStringList RecentFiles()
{
    QStringList files = ProgramSettings()->value(kRecentKey).toStringList();
    // Empty entries are dropped before the cut to kRecentFileCount, so they never take a place in
    // the list.
    files.removeAll(QString());
    return files.mid(0, kRecentFileCount);
}

void NoteRecentFile(const QString& name)
{
    // The absolute path makes one entry of a file reached by different relative names. With [a, b,
    // c] stored, noting b gives [b, a, c], and a ninth new file pushes the oldest out.
    const QString path = QFileInfo(name).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    ProgramSettings()->setValue(kRecentKey, files.mid(0, kRecentFileCount));
}

std::optional<QRect> FittingGeometry(const QRect& stored, const QWidget& window)
{
    // A rectangle with no positive width or height is never restored.
    if (!stored.isValid()) return std::nullopt;
    const QSize minimum = window.minimumSize();
    const QSize maximum = window.maximumSize();
    if (stored.width() < minimum.width() || stored.height() < minimum.height() ||
        stored.width() > maximum.width() || stored.height() > maximum.height())
        return std::nullopt;
    // The rectangle must lie whole inside one screen's available area; one that spans two screens
    // or reaches under the taskbar is refused.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(stored)) return stored;
    return std::nullopt;
}

bool RestoreUserSettings(TForm1& main, TForm2& drawing)
{
    const std::unique_ptr<QSettings> settings = ProgramSettings();
    // Side by side, the arrangement places the windows, not their last places.
    bool drawingPlaced = false;
    // Side by side, no geometry is read and the result stays false.
    if (!main.SideBySide()) {
        RestoreGeometry(&main, *settings, kMainGeometryKey);
        drawingPlaced = RestoreGeometry(&drawing, *settings, kDrawingGeometryKey);
    }
    QFont font;
    // A stored string that QFont cannot parse leaves the editor's font unchanged.
    if (settings->contains(kFontKey) && font.fromString(settings->value(kFontKey).toString()))
        main.RichEdit1->ApplyFont(font);
    if (settings->contains(kZoomKey)) main.RichEdit1->SetZoom(settings->value(kZoomKey).toInt());
    return drawingPlaced;
}

void StoreWindowGeometry(const QRect& main, const QRect& drawing)
{
    const std::unique_ptr<QSettings> settings = ProgramSettings();
    settings->setValue(kMainGeometryKey, main);
    settings->setValue(kDrawingGeometryKey, drawing);
}

void StoreEditorFont(const QFont& font) { ProgramSettings()->setValue(kFontKey, font.toString()); }

void StoreEditorZoom(int zoom) { ProgramSettings()->setValue(kZoomKey, zoom); }

std::optional<QSize> StoredFileDialogSize()
{
    const QSize size = ProgramSettings()->value(kFileDialogSizeKey).toSize();
    // A missing key reads as an invalid size, and a size with a zero side is refused too.
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    return size;
}

void StoreFileDialogSize(const QSize& size) { ProgramSettings()->setValue(kFileDialogSizeKey, size); }

bool StoredSideBySide()
{
    const std::unique_ptr<QSettings> settings = ProgramSettings();
    if (settings->contains(kSideBySideKey)) return settings->value(kSideBySideKey).toBool();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With nothing stored, the width of the primary screen decides, and with no screen the answer
    // is false.
    return screen != nullptr && screen->geometry().width() >= kSideBySideScreenWidth;
}

void StoreSideBySide(bool on) { ProgramSettings()->setValue(kSideBySideKey, on); }

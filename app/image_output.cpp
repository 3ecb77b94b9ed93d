// The four image commands. None runs the script: they take the bitmap as it is on screen.
#include "app/image_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "app/design_scale.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/qt_host.h"
#include "host/private_folder.h"
#include "host/system_error.h"
#include "render/image_writer.h"
#include "render/shading.h"
#include "render/surface.h"
#include "render/view.h"

QImage PictureImage()
{
    return QImage(reinterpret_cast<const uchar*>(gSurface.pixels), kSurfaceWidth, kSurfaceHeight,
                  kSurfaceWidth * static_cast<int>(sizeof(uint16_t)), QImage::Format_RGB16);
}

void Pressepapier1Click() { QApplication::clipboard()->setImage(PictureImage().copy()); }

void Sauverlimage1Click(TForm1& form)
{
    QString chosen;
    if (!form.Host().ChooseFileToSave(&form, ScriptFolder(), "Sansnom", "Bitmaps (*.jpg)", "jpg", &chosen)) return;
    std::string error;
    if (!WriteJpeg(gSurface, NativePath(ChangeFileExt(chosen, ".jpg")), &error)) form.Host().ShowError(error);
}

bool PrintPicture(QPrinter* printer, QString* error)
{
    QPainter painter;
    if (!painter.begin(printer)) {
        *error = "Impossible d'imprimer sur " + printer->printerName();
        return false;
    }
    // At its screen size: printer dots per screen pixel, whole numbers, at least one.
    const int fx = std::max(1, printer->logicalDpiX() / ScreenDpiX());
    const int fy = std::max(1, printer->logicalDpiY() / ScreenDpiY());
    painter.drawImage(QRect(0, 0, fx * kSurfaceWidth, fy * kSurfaceHeight), PictureImage());
    painter.end();
    return true;
}

void Imprimer1Click(TForm1& form)
{
    if (gView.displayMode != kModeFacets && gView.displayMode != kModeContour) {
        form.Host().ShowWarning("Pas d'impression dans ce mode");
        return;
    }
    QString error;
    std::unique_ptr<QPrinter> printer = form.Host().DefaultPrinter(&error);
    if (printer != nullptr && PrintPicture(printer.get(), &error)) return;
    form.Host().ShowError(error.toStdString());
}

QString TemporaryBitmapPath(std::string* error)
{
    std::string folder, failure;
    if (!PrivateTemporaryFolder(&folder, &failure)) {
        if (error != nullptr) *error = failure;
        return QString();
    }
    return PathText(folder + "/temporaire.bmp");
}

bool WriteTemporaryBitmap(const QString& path, QString* error)
{
    const std::string name = NativePath(path);
    struct stat info {};
    if (::lstat(name.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            *error = "Refus d'écrire " + path + " : c'est un lien symbolique";
            return false;
        }
        if (info.st_uid != ::geteuid()) {
            *error = "Refus d'écrire " + path + " : ce fichier appartient à un autre utilisateur";
            return false;
        }
        // Writable, and for the user alone.
        const mode_t mode = (info.st_mode & 0700) | S_IWUSR;
        if (S_ISREG(info.st_mode) && (info.st_mode & 07777) != mode && ::chmod(name.c_str(), mode) != 0) {
            *error = "Impossible de rendre " + path + " modifiable : " + QString::fromUtf8(std::string(SystemErrorText(errno)));
            return false;
        }
    } else {
        // A new file is the user's alone from the start; the bitmap then replaces it keeping that mode.
        const int created = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (created >= 0) ::close(created);
    }
    std::string failure;
    if (WriteBmp(gSurface, name, &failure)) return true;
    *error = QString::fromStdString(failure);
    return false;
}

void MsPaint1Click(TForm1& form)
{
    std::string folderError;
    const QString path = TemporaryBitmapPath(&folderError);
    if (path.isEmpty()) {
        form.Host().ShowError(folderError);
        return;
    }
    QString error;
    if (!WriteTemporaryBitmap(path, &error)) {
        form.Host().ShowError(error.toStdString());
        return;
    }
    // Without the paint program, the desktop's own image application shows the file; when neither can, the
    // user learns where the bitmap is.
    if (form.Host().StartProgram("mspaint", {path})) return;
    QtHost* host = &form.Host();
    host->OpenFileWatched(path, [host, path] {
        host->ShowWarning(("L'image a été écrite dans " + QDir::toNativeSeparators(path) +
                           ", mais aucun programme n'a pu l'ouvrir.")
                              .toStdString());
    });
}

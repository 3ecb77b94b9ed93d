// Script files on disk: reading one into editor lines (RTF when it is RTF, plain text otherwise) with a size
// limit, and saving one through a temporary file renamed into place. The CLI, the benchmarks and the main
// window's file commands use them.
#include "script/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "script/encoding.h"
#include "script/rtf.h"

namespace {
// Far beyond any script, and small enough that reading and decoding stay quick.
constexpr off_t kMaxScriptFileSize = 64 * 1024 * 1024;

std::string TooLarge(const std::string& path) { return "Fichier trop volumineux : " + path; }

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "Impossible de lire " + path + " : " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = "Impossible de lire " + path + " : ce n'est pas un fichier";
        ::close(fd);
        return false;
    }
    if (info.st_size > kMaxScriptFileSize) {
        *error = TooLarge(path);
        ::close(fd);
        return false;
    }
    bytes->clear();
    bytes->reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            *error = "Impossible de lire " + path + " : " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        bytes->append(buffer, static_cast<size_t>(got));
        // The file may grow while it is read.
        if (bytes->size() > static_cast<size_t>(kMaxScriptFileSize)) {
            *error = TooLarge(path);
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

bool WriteFailed(const std::string& path, int code, std::string* error)
{
    *error = "Impossible d'écrire le fichier " + path + " : " + std::strerror(code);
    return false;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}
}  // namespace

bool LoadScriptLines(const std::string& path, std::vector<std::string>* lines, std::string* error)
{
    std::string bytes;
    if (!ReadWholeFile(path, &bytes, error)) return false;
    if (!ReadRtfLines(bytes, lines)) *lines = PlainTextLines(bytes);
    return true;
}

bool SaveScriptFile(const std::string& path, std::string_view bytes, std::string* error)
{
    std::string target = path;
    mode_t mode = 0;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        // Renaming over a device or a folder would replace it rather than write into it.
        if (!S_ISREG(status.st_mode)) {
            if (S_ISDIR(status.st_mode)) return WriteFailed(path, EISDIR, error);
            *error = "Impossible d'écrire le fichier " + path + " : ce n'est pas un fichier ordinaire";
            return false;
        }
        // A link stays a link: the script goes where it points.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
        mode = status.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) return WriteFailed(path, EISDIR, error);

    std::string temporary = folder + (folder == "/" ? "." : "/.") + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return WriteFailed(path, errno, error);
    // Until the rename the earlier file is untouched, so every failure only has to remove the temporary.
    bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int code = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        code = errno;
    }
    if (written && ::rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        code = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return WriteFailed(path, code, error);
    }
    return true;
}

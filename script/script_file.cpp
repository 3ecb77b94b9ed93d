// Script files on disk: reading one into editor lines (RTF when it is RTF, plain text otherwise) within limits
// of size, lines and memory, and saving one through a temporary file renamed into place. The CLI, the benchmarks and the main
// window's file commands use them.
#include "script/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "host/replacing_file.h"
#include "host/system_error.h"
#include "script/encoding.h"
#include "script/rtf.h"

namespace {
// Far beyond any script, and small enough that reading and decoding stay quick.
constexpr off_t kMaxScriptFileSize = 64 * 1024 * 1024;

std::string TooLarge(const std::string& path) { return "Fichier trop volumineux : " + path; }

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error)
{
    // Not blocking: opening a FIFO would otherwise wait for a writer before its type could be checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *error = "Impossible de lire " + path + " : " + std::string(SystemErrorText(errno));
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
            *error = "Impossible de lire " + path + " : " + std::string(SystemErrorText(errno));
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

// The script's bytes, all of them.
bool WriteBytes(const void* content, FILE* file, WriteFailure* failure)
{
    const std::string_view bytes = *static_cast<const std::string_view*>(content);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return true;
    failure->code = errno;
    return false;
}
}  // namespace

bool LoadScriptLines(const std::string& path, ScriptLines* lines, std::string* error, std::string* warning)
{
    // Read aside, so that a file refused half-way leaves the caller's lines as they were.
    ScriptLines read;
    bool complete = true;
    try {
        std::string bytes;
        if (!ReadWholeFile(path, &bytes, error)) return false;
        if (!ReadRtfLines(bytes, &read, &complete)) read = PlainTextLines(std::move(bytes));
    } catch (const std::bad_alloc&) {
        *error = "Mémoire insuffisante pour lire " + path;
        return false;
    }
    if (read.size() > kMaxTextLines) {
        *error = "Trop de lignes (plus de " + std::to_string(kMaxTextLines) + ") : " + path;
        return false;
    }
    *lines = std::move(read);
    if (warning != nullptr)
        *warning = complete ? std::string()
                            : "Le fichier " + path +
                                  " est endommagé et n'a été lu qu'en partie : l'enregistrer sous le même nom "
                                  "remplacerait son texte complet.";
    return true;
}

bool SaveScriptFile(const std::string& path, std::string_view bytes, std::string* error)
{
    return WriteFileReplacing(path, WriteBytes, &bytes, error);
}

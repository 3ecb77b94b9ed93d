// Reading a script file into editor lines.
#include "script/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "script/encoding.h"

namespace {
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
    }
    ::close(fd);
    return true;
}
}  // namespace

bool LoadScriptLines(const std::string& path, std::vector<std::string>* lines, std::string* error)
{
    std::string bytes;
    if (!ReadWholeFile(path, &bytes, error)) return false;
    *lines = PlainTextLines(bytes);
    return true;
}

bool SaveScriptFile(const std::string&, std::string_view, std::string* error)
{
    *error = "pas encore";
    return false;
}

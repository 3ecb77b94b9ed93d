// Writing a file whole or not at all, for script files and images.
#include "host/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
bool Fail(const std::string& path, const WriteFailure& failure, std::string* error)
{
    if (error != nullptr) {
        *error = "Impossible d'écrire le fichier " + path + " : ";
        if (failure.code != 0)
            *error += std::strerror(failure.code);
        else
            *error += failure.detail[0] != 0 ? failure.detail : "erreur d'encodage";
    }
    return false;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, ContentWriter write, const void* content, std::string* error)
{
    WriteFailure failure;
    std::string target = path;
    mode_t mode = 0;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        // Renaming over a device or a folder would replace it rather than write into it.
        if (!S_ISREG(status.st_mode)) {
            if (S_ISDIR(status.st_mode))
                failure.code = EISDIR;
            else
                std::snprintf(failure.detail, sizeof(failure.detail), "ce n'est pas un fichier ordinaire");
            return Fail(path, failure, error);
        }
        // A link stays a link: the content goes where it points.
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) != nullptr) target = resolved;
        mode = status.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) {
        failure.code = EISDIR;
        return Fail(path, failure, error);
    }
    std::string temporary = folder + (folder == "/" ? "." : "/.") + name + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        failure.code = errno;
        return Fail(path, failure, error);
    }
    FILE* file = fchmod(descriptor, mode) == 0 ? fdopen(descriptor, "wb") : nullptr;
    bool written = false;
    if (file == nullptr) {
        failure.code = errno;
        close(descriptor);
    } else {
        written = write(content, file, &failure);
        if (written && std::fflush(file) != 0) {
            written = false;
            failure.code = errno;
        }
        if (written && fsync(fileno(file)) != 0) {
            written = false;
            failure.code = errno;
        }
        if (std::fclose(file) != 0 && written) {
            written = false;
            failure.code = errno;
        }
    }
    if (written && std::rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        failure.code = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        return Fail(path, failure, error);
    }
    return true;
}

// Writing a file whole or not at all, for script files and images: the checks on the target, the temporary
// file beside it, and its removal when the write fails or a signal ends the program during it.
#include "host/replacing_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "host/system_error.h"

namespace {
// The longest file name the usual file systems take; the temporary name must stay within it too.
constexpr size_t kMaxNameBytes = 255;
constexpr char kTemporarySuffix[] = ".XXXXXX";
constexpr size_t kRandomLetters = sizeof(kTemporarySuffix) - 2;

bool Fail(const std::string& path, const WriteFailure& failure, std::string* error)
{
    if (error != nullptr) {
        *error = "Impossible d'écrire le fichier " + path + " : ";
        if (failure.code != 0)
            *error += SystemErrorText(failure.code);
        else
            *error += failure.detail[0] != 0 ? failure.detail : "erreur d'encodage";
    }
    return false;
}

bool FailWith(const std::string& path, int code, std::string* error)
{
    WriteFailure failure;
    failure.code = code;
    return Fail(path, failure, error);
}

bool FailWith(const std::string& path, const char* detail, std::string* error)
{
    WriteFailure failure;
    std::snprintf(failure.detail, sizeof(failure.detail), "%s", detail);
    return Fail(path, failure, error);
}

// The temporary file being written, for the signal handler. The path is complete before the flag is set.
char gTemporaryPath[PATH_MAX + kMaxNameBytes + 2];
volatile sig_atomic_t gTemporaryPending = 0;

// The signals whose default action ends the program and that a user, a terminal or a timer sends.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGXFSZ, SIGXCPU, SIGVTALRM, SIGPROF};

extern "C" void RemoveTemporaryAndEnd(int signal)
{
    if (gTemporaryPending != 0) unlink(gTemporaryPath);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    // Blocked until this handler returns, then it ends the program as it would have without us.
    raise(signal);
}

// While it lives, a signal that would end the program removes the temporary file first. Signals that the
// program ignores or handles itself are left to it: the write then fails or goes on as usual.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(const std::string& temporary)
    {
        std::memcpy(gTemporaryPath, temporary.c_str(), temporary.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        gTemporaryPending = 1;
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
            struct sigaction current {};
            if (sigaction(kEndingSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
                (current.sa_flags & SA_SIGINFO) != 0)
                continue;
            struct sigaction cleaning {};
            cleaning.sa_handler = RemoveTemporaryAndEnd;
            sigemptyset(&cleaning.sa_mask);
            for (const int other : kEndingSignals) sigaddset(&cleaning.sa_mask, other);
            installed_[i] = sigaction(kEndingSignals[i], &cleaning, nullptr) == 0;
        }
    }

    ~TemporaryFileGuard()
    {
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
            if (!installed_[i]) continue;
            struct sigaction standard {};
            standard.sa_handler = SIG_DFL;
            sigemptyset(&standard.sa_mask);
            sigaction(kEndingSignals[i], &standard, nullptr);
        }
        gTemporaryPending = 0;
    }

    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

private:
    bool installed_[std::size(kEndingSignals)] = {};
};

// A new file named folder/.NAME.XXXXXX (the name shortened so that the whole stays a valid name), created
// with the mode 0666 so that the process's umask applies as to any new file; -1 with errno set on failure.
int CreateTemporary(const std::string& folder, const std::string& name, std::string* temporary)
{
    const size_t kept = std::min(name.size(), kMaxNameBytes - 1 - (sizeof(kTemporarySuffix) - 1));
    const std::string stem = folder + (folder == "/" ? "." : "/.") + name.substr(0, kept) + '.';
    if (stem.size() + kRandomLetters >= sizeof(gTemporaryPath)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kRandomLetters];
        if (getrandom(random, sizeof(random), 0) != static_cast<ssize_t>(sizeof(random))) return -1;
        *temporary = stem;
        for (const unsigned char r : random) temporary->push_back(kLetters[r % (sizeof(kLetters) - 1)]);
        const int descriptor =
            ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// Owner, group and permissions of the file replaced, as far as we may give them; never setuid or setgid.
bool TakeOverStatus(int descriptor, const struct stat& replaced, WriteFailure* failure)
{
    // Another owner or group needs privileges we may lack: the file then stays ours, as a new one would.
    const bool ownerKept = fchown(descriptor, replaced.st_uid, replaced.st_gid) == 0 ||
                           fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid) == 0;
    (void)ownerKept;
    if (fchmod(descriptor, replaced.st_mode & 0777) == 0) return true;
    failure->code = errno;
    return false;
}

// The rename lives in the folder's entries: they reach the disk with the folder.
int SyncFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return 0;  // a folder we may write in but not read: nothing more we can do
    const int code = fsync(descriptor) == 0 || errno == EINVAL ? 0 : errno;
    close(descriptor);
    return code;
}
}  // namespace

bool WriteFileReplacing(const std::string& path, ContentWriter write, const void* content, std::string* error)
{
    std::string target = path;
    struct stat status {};
    const bool replacing = stat(path.c_str(), &status) == 0;
    if (replacing) {
        // Renaming over a device or a folder would replace it rather than write into it.
        if (S_ISDIR(status.st_mode)) return FailWith(path, EISDIR, error);
        if (!S_ISREG(status.st_mode)) return FailWith(path, "ce n'est pas un fichier ordinaire", error);
        // A read-only file is not replaced behind its owner's back, not even by a user whom the system
        // would let write into it.
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return FailWith(path, errno, error);
        if ((status.st_mode & 0222) == 0) return FailWith(path, EACCES, error);
        // A link stays a link: the content goes where it points.
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) == nullptr) return FailWith(path, errno, error);
        target = resolved;
    } else {
        const int code = errno;
        if (code != ENOENT) return FailWith(path, code, error);
        struct stat link {};
        if (lstat(path.c_str(), &link) == 0) return FailWith(path, "lien symbolique vers un fichier absent", error);
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) return FailWith(path, EISDIR, error);

    std::string temporary;
    const int descriptor = CreateTemporary(folder, name, &temporary);
    if (descriptor < 0) return FailWith(path, errno, error);
    const TemporaryFileGuard guard(temporary);
    WriteFailure failure;
    bool written = !replacing || TakeOverStatus(descriptor, status, &failure);
    FILE* file = written ? fdopen(descriptor, "wb") : nullptr;
    if (file == nullptr) {
        if (written) failure.code = errno;
        written = false;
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
    failure.code = SyncFolder(folder);
    return failure.code == 0 || Fail(path, failure, error);
}

// Writing 3MF from the statically linked sivek-cli: lib3mf, a shared library, cannot be loaded into a static
// program, so the bodies go through a pipe to sivek-3mf, the program beside this one, which writes the file
// as the desktop program would and says why when it cannot.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <string>

#include "export/body_stream.h"
#include "export/solid_3mf.h"
#include "host/system_error.h"

extern char** environ;

namespace {
// sivek-3mf in the folder of the running program; empty when that folder cannot be known.
std::string WriterProgram()
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof self)) return {};
    const std::string running(self, static_cast<size_t>(length));
    return running.substr(0, running.rfind('/') + 1) + "sivek-3mf";
}

// All the bytes into the pipe; false with errno set when the writer has gone or the write fails. A reader that
// has gone would end this program with SIGPIPE: the signal is held back while writing, and discarded.
bool SendAll(int descriptor, const std::string& bytes)
{
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    size_t sent = 0;
    int code = 0;
    while (sent < bytes.size()) {
        const ssize_t put = write(descriptor, bytes.data() + sent, bytes.size() - sent);
        if (put >= 0) {
            sent += static_cast<size_t>(put);
        } else if (errno != EINTR) {
            code = errno;
            break;
        }
    }
    if (code == EPIPE) {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = code;
    return code == 0;
}

// What the writer said, up to the end of its first line.
std::string FirstLine(int descriptor)
{
    std::string said;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR)) break;
        if (got > 0) said.append(buffer, static_cast<size_t>(got));
    }
    return said.substr(0, said.find('\n'));
}
}  // namespace

bool Write3mf(const std::string& path, const ExportResult& result, std::string* error)
{
    const std::string failed = "Impossible d'écrire le fichier " + path + " : ";
    const std::string program = WriterProgram();
    if (program.empty()) {
        *error = failed + "le dossier de sivek-cli est introuvable, et sivek-3mf avec lui";
        return false;
    }
    int input[2], messages[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        *error = failed + std::string(SystemErrorText(errno));
        return false;
    }
    if (pipe2(messages, O_CLOEXEC) != 0) {
        *error = failed + std::string(SystemErrorText(errno));
        close(input[0]);
        close(input[1]);
        return false;
    }
    // A parent that ignores SIGCHLD would have the writer reaped before its status could be read.
    struct sigaction childSignal {};
    struct sigaction previousChildSignal {};
    childSignal.sa_handler = SIG_DFL;
    sigemptyset(&childSignal.sa_mask);
    sigaction(SIGCHLD, &childSignal, &previousChildSignal);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, messages[1], STDERR_FILENO);
    const char* const argv[] = {program.c_str(), path.c_str(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(messages[1]);
    if (spawned != 0) {
        sigaction(SIGCHLD, &previousChildSignal, nullptr);
        close(input[1]);
        close(messages[0]);
        *error =
            failed + "le programme " + program + " ne peut être lancé (" + std::string(SystemErrorText(spawned)) + ")";
        return false;
    }
    const bool sent = SendAll(input[1], BodiesToBytes(result));
    const int sendError = errno;
    close(input[1]);
    const std::string said = FirstLine(messages[0]);
    close(messages[0]);
    int status = -1;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    sigaction(SIGCHLD, &previousChildSignal, nullptr);
    if (sent && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (!said.empty())
        *error = said;
    else if (!sent)
        *error = failed + std::string(SystemErrorText(sendError));
    else
        *error = failed + program + " s'est arrêté sans l'écrire";
    return false;
}

// The user's private temporary folder.
#include "host/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/system_error.h"

namespace {
// A folder, not a link to one, ours and closed to everybody else.
bool IsPrivateFolder(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

std::string TemporaryArea()
{
    const char* tmpdir = std::getenv("TMPDIR");
    std::string area = tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
    while (area.size() > 1 && area.back() == '/') area.pop_back();
    return area;
}
}  // namespace

bool PrivateTemporaryFolder(std::string* folder, std::string* error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime)) {
        *folder = runtime;
        return true;
    }
    const std::string area = TemporaryArea();
    const std::string ours = area + "/sivek-" + std::to_string(geteuid());
    // An existing folder of that name is checked as a new one is: the umask may narrow mkdir's mode.
    if ((mkdir(ours.c_str(), 0700) == 0 || errno == EEXIST) && IsPrivateFolder(ours)) {
        *folder = ours;
        return true;
    }
    // The name is taken (by another user, or as a link): a folder of a fresh name cannot be. It serves for
    // the rest of the session.
    static std::string fresh;
    if (fresh.empty() || !IsPrivateFolder(fresh)) {
        fresh = ours + "-XXXXXX";
        if (mkdtemp(fresh.data()) == nullptr) {
            *error = "Impossible de créer un dossier temporaire dans " + area + " : " + std::string(SystemErrorText(errno));
            fresh.clear();
            return false;
        }
    }
    *folder = fresh;
    return true;
}

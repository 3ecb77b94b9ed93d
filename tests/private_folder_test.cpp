// The private temporary folder: the runtime folder when it is private, else one of ours in the temporary
// area that nobody else can take over or block.
#include "host/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/file_support.h"

namespace {

class PrivateFolderTest : public ::testing::Test {
protected:
    std::string area;

    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "sivek-area-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        area = pattern;
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TMPDIR", area.c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("TMPDIR");
        for (const std::string& name : Entries(area)) {
            const std::string path = area + "/" + name;
            for (const std::string& inner : Entries(path)) unlink((path + "/" + inner).c_str());
            if (rmdir(path.c_str()) != 0) unlink(path.c_str());
        }
        rmdir(area.c_str());
    }

    std::string Folder()
    {
        std::string folder, error;
        EXPECT_TRUE(PrivateTemporaryFolder(&folder, &error)) << error;
        struct stat info {};
        EXPECT_EQ(lstat(folder.c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, geteuid());
        EXPECT_EQ(info.st_mode & 077, 0u) << folder;
        return folder;
    }
};

TEST_F(PrivateFolderTest, ThePrivateRuntimeFolderIsUsed)
{
    const std::string runtime = area + "/run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(Folder(), runtime);
    // Open to others, it is not private: our own folder serves instead.
    ASSERT_EQ(chmod(runtime.c_str(), 0755), 0);
    EXPECT_EQ(Folder(), area + "/sivek-" + std::to_string(geteuid()));
    unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(PrivateFolderTest, OurFolderIsMadeOnceAndKept)
{
    const std::string ours = area + "/sivek-" + std::to_string(geteuid());
    EXPECT_EQ(Folder(), ours);
    EXPECT_EQ(Folder(), ours);
}

// Whoever holds the name first (a file, a link, an open folder, another user's folder) neither blocks us nor
// gets our files: a fresh folder serves, the same one for the rest of the session.
TEST_F(PrivateFolderTest, ANameTakenByAnotherIsLeftAlone)
{
    const std::string ours = area + "/sivek-" + std::to_string(geteuid());
    const std::string elsewhere = area + "/ailleurs";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    const auto takers = {
        +[](const std::string& name, const std::string&) { WriteFile(name, "x"); },
        +[](const std::string& name, const std::string& target) { ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0); },
        +[](const std::string& name, const std::string&) {
            ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
            ASSERT_EQ(chmod(name.c_str(), 0777), 0);
        },
        +[](const std::string& name, const std::string&) {
            ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
            if (chown(name.c_str(), 65534, 65534) != 0) {
                ASSERT_EQ(chmod(name.c_str(), 0755), 0);
            }
        },
    };
    std::string previous;
    for (const auto take : takers) {
        take(ours, elsewhere);
        const std::string folder = Folder();
        EXPECT_NE(folder, ours);
        EXPECT_NE(folder, elsewhere);
        EXPECT_EQ(folder.rfind(ours + "-", 0), 0u) << folder;
        if (!previous.empty()) {
            EXPECT_EQ(folder, previous);
        }
        previous = folder;
        EXPECT_EQ(Folder(), folder);
        if (rmdir(ours.c_str()) != 0) unlink(ours.c_str());
    }
}

}  // namespace

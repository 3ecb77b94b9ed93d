// Tests of script files on disk: RTF saved and loaded back, plain text read and saved as it was written, text
// after an RTF document, hostile and oversized files, saves that fail without harming the earlier file, and our
// RTF as a standard reader (unrtf) sees it.
#include "script/script_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/replacing_file.h"
#include "script/encoding.h"
#include "script/rtf.h"
#include "tests/file_support.h"
#include "tests/test_support.h"

// Every change of the process-wide file mask is counted: in the threaded desktop program another thread may
// create a file while it is changed, so saving must never touch it. The kernel does the work.
namespace {
int gUmaskCalls = 0;
}
extern "C" mode_t umask(mode_t mask) noexcept
{
    ++gUmaskCalls;
    return static_cast<mode_t>(syscall(SYS_umask, mask));
}

// Every fsync of a folder is recorded with what the watched file held at that moment: the rename must have
// reached the folder's entries before they are synced.
namespace {
struct FolderSync {
    dev_t device;
    ino_t inode;
    std::string watchedContent;
};
std::vector<FolderSync> gFolderSyncs;
std::string gWatchedFile;
}  // namespace
extern "C" int fsync(int descriptor)
{
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode))
        gFolderSyncs.push_back({status.st_dev, status.st_ino, gWatchedFile.empty() ? "" : ReadFile(gWatchedFile)});
    return static_cast<int>(syscall(SYS_fsync, descriptor));
}

namespace {

RtfDocument Document(const std::vector<std::string>& lines)
{
    RtfDocument document{"Courier New", 10, {}};
    for (const std::string& line : lines) document.lines.push_back({{line, 0x000080, true}});
    return document;
}

// unrtf's text output merges runs of blanks, so both sides are compared with one blank per run.
std::string OneBlankPerRun(const std::string& line)
{
    std::string merged;
    for (const char c : line)
        if (c != ' ' || merged.empty() || merged.back() != ' ') merged.push_back(c);
    return merged;
}

class ScriptFileTest : public ::testing::Test {
protected:
    std::string folder;

    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "sivek-scripts-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        for (const std::string& name : Entries(folder)) unlink((folder + "/" + name).c_str());
        rmdir(folder.c_str());
    }

    std::vector<std::string> Load(const std::string& path)
    {
        ScriptLines lines;
        std::string error;
        EXPECT_TRUE(LoadScriptLines(path, &lines, &error)) << error;
        return LineStrings(lines);
    }

    struct Loaded {
        std::vector<std::string> lines;
        std::string warning;
        ScriptFileForm form;
    };
    // Writes the bytes to path and loads them back, with the warning and the file's form.
    Loaded WriteAndLoad(const std::string& path, const std::string& bytes)
    {
        WriteFile(path, bytes);
        ScriptLines lines;
        Loaded loaded;
        std::string error;
        EXPECT_TRUE(LoadScriptLines(path, &lines, &error, &loaded.warning, &loaded.form)) << error;
        loaded.lines = LineStrings(lines);
        return loaded;
    }
};

TEST_F(ScriptFileTest, SavedRtfLoadsBackToTheSameLines)
{
    const std::vector<std::string> lines = {"Piece(1,2); { Piéce à l'été }", "", "Cyl(5,10);\tTz(2);", "5 € \\ {}", ""};
    const std::string path = folder + "/bloc.CAD";
    std::string error;
    const int umaskCallsBefore = gUmaskCalls;  // other tests of this process may have set the mask
    ASSERT_TRUE(SaveScriptFile(path, WriteRtf(Document(lines)), &error)) << error;
    EXPECT_EQ(Load(path), lines);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"bloc.CAD"});

    // A new file gets the usual permissions, without the mask ever being changed; a replaced one keeps its own.
    EXPECT_EQ(gUmaskCalls, umaskCallsBefore);
    const mode_t mask = umask(0);
    umask(mask);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(SaveScriptFile(path, WriteRtf(Document({"Fusion;"})), &error)) << error;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(Load(path), std::vector<std::string>{"Fusion;"});

    // Through a link, the file it points to is replaced and the link stays.
    const std::string link = folder + "/lien.CAD";
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(SaveScriptFile(link, "Coupe;\n", &error)) << error;
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(ReadFile(path), "Coupe;\n");
}

TEST_F(ScriptFileTest, PlainTextIsReadWhenTheFileIsNotRtf)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Cyl(1,2);\r\nFusion;\r\n", {"Cyl(1,2);", "Fusion;"}},
        {"Pi\xE9"
         "ce(1,2);\n\n",
         {"Piéce(1,2);", ""}},
        {"\xEF\xBB\xBFPiéce(1,2);", {"Piéce(1,2);"}},
        {" {\\rtf1 pas du RTF}", {" {\\rtf1 pas du RTF}"}},
        {"", {}},
    };
    const std::string path = folder + "/texte.CAD";
    for (const Case& c : cases) {
        WriteFile(path, c.bytes);
        EXPECT_EQ(Load(path), c.lines) << c.bytes;
    }
}

// A plain-text script written by another program is saved in its own form: the same bytes when nothing was
// changed, whatever its encoding and line breaks.
TEST_F(ScriptFileTest, PlainTextIsSavedAsItWasRead)
{
    struct Case {
        std::string bytes;
        ScriptEncoding encoding;
    };
    const Case cases[] = {
        {"Cyl(1,2);\r\nFusion;\r\n", ScriptEncoding::Utf8},
        {"Pi\xE9"
         "ce(1,2); { 5 \x80 }\r\n\r\nFusion;",
         ScriptEncoding::Windows1252},
        {"Piéce(1,2);\nFusion;\n", ScriptEncoding::Utf8},
        {"\xEF\xBB\xBFPiéce(1,2);\nFusion;\n", ScriptEncoding::Utf8},
        {"Cyl(1,2);\rFusion;\r", ScriptEncoding::Utf8},
        {"Cyl(1,2);Fusion;", ScriptEncoding::Utf8},
        {"{ \x81\x8D\x8F\x90\x9D }\n", ScriptEncoding::Windows1252},  // the codes Windows-1252 leaves unassigned
        {"", ScriptEncoding::Utf8},
    };
    const std::string path = folder + "/texte.CAD";
    for (const Case& c : cases) {
        Loaded loaded = WriteAndLoad(path, c.bytes);
        EXPECT_EQ(loaded.form.encoding, c.encoding) << c.bytes;
        std::string note;
        EXPECT_EQ(ScriptFileBytes(Document(loaded.lines), &loaded.form, &note), c.bytes);
        EXPECT_EQ(note, "");
        EXPECT_EQ(loaded.warning, "");
    }
}

TEST_F(ScriptFileTest, EditedPlainTextKeepsItsEncodingWhileItCan)
{
    struct Case {
        std::string bytes;                // as read
        std::vector<std::string> edited;  // the editor's lines
        std::string saved;
        ScriptEncoding savedIn;
        bool told;  // a character has no Windows-1252 code: the file becomes UTF-8, and the user is told
    };
    const Case cases[] = {
        {"Pi\xE9"
         "ce;\r\n",
         {"Piéce;", "Tx(5); { 5 € }"},
         "Pi\xE9"
         "ce;\r\nTx(5); { 5 \x80 }\r\n",
         ScriptEncoding::Windows1252,
         false},
        {"Pi\xE9"
         "ce;\n",
         {"Piéce; { ✓ }"},
         "Piéce; { ✓ }\n",
         ScriptEncoding::Utf8,
         true},
        {"Piéce;\n", {"Piéce; { ✓ € }"}, "Piéce; { ✓ € }\n", ScriptEncoding::Utf8, false},
        {"Cyl(1,2);", {"Cyl(1,2); { à }", "Fusion;"}, "Cyl(1,2); { à }\r\nFusion;", ScriptEncoding::Utf8, false},
    };
    const std::string path = folder + "/texte.CAD";
    for (const Case& c : cases) {
        Loaded loaded = WriteAndLoad(path, c.bytes);
        std::string note;
        EXPECT_EQ(ScriptFileBytes(Document(c.edited), &loaded.form, &note), c.saved) << c.bytes;
        EXPECT_EQ(loaded.form.encoding, c.savedIn) << c.bytes;
        EXPECT_EQ(note, c.told ? "Le caractère « ✓ » n'existe pas en Windows-1252, l'encodage de ce fichier texte : "
                                 "le fichier est désormais enregistré en UTF-8."
                               : "");
        EXPECT_EQ(WriteAndLoad(path, c.saved).lines, c.edited);
    }
    // A new script, or one saved as RTF, is RTF.
    ScriptFileForm rtf;
    std::string note;
    EXPECT_EQ(ScriptFileBytes(Document({"Cyl(1,2);"}), &rtf, &note), WriteRtf(Document({"Cyl(1,2);"})));
}

// Text that another program added after the end of a saved RTF file is read as lines after the document's,
// with a warning that says where; saved again, it is part of the RTF. Blanks and NULs after the end are no
// text.
TEST_F(ScriptFileTest, TextAfterTheEndOfTheRtfIsKeptAndShown)
{
    const std::string whole = WriteRtf(Document({"Cyl(5,5);", "Fusion;"}));
    ASSERT_TRUE(whole.ends_with("}\r\n"));
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
        int firstAddedLine;  // 0: no warning
    };
    const Case cases[] = {
        {whole + "Par(1,2,3);Coupe;\r\nTx(1);\r\n", {"Cyl(5,5);", "Fusion;", "Par(1,2,3);Coupe;", "Tx(1);"}, 3},
        {whole + "\nPi\xE9"
                 "ce(2);",
         {"Cyl(5,5);", "Fusion;", "", "Piéce(2);"},
         3},
        {"{\\rtf1 Cyl(5,5);\\par Fusion;}Tx(1);", {"Cyl(5,5);", "Fusion;", "Tx(1);"}, 3},
        {whole + std::string("\0", 1), {"Cyl(5,5);", "Fusion;"}, 0},
        {whole + " \t\r\n\x1A", {"Cyl(5,5);", "Fusion;"}, 0},
    };
    const std::string path = folder + "/ajout.CAD";
    for (const Case& c : cases) {
        Loaded loaded = WriteAndLoad(path, c.bytes);
        EXPECT_EQ(loaded.lines, c.lines) << c.bytes;
        EXPECT_EQ(loaded.warning, c.firstAddedLine == 0
                                      ? ""
                                      : "Le fichier " + path +
                                            " contient du texte après la fin de son RTF : ce texte est "
                                            "ajouté au script à partir de la ligne " +
                                            std::to_string(c.firstAddedLine) + ".");
        EXPECT_EQ(loaded.form.encoding, ScriptEncoding::Rtf);
        std::string note;
        const Loaded saved = WriteAndLoad(path, ScriptFileBytes(Document(c.lines), &loaded.form, &note));
        EXPECT_EQ(saved.lines, c.lines);
        EXPECT_EQ(saved.warning, "");
    }
}

TEST_F(ScriptFileTest, HostileRtfFilesLoad)
{
    const std::string path = folder + "/hostile.CAD";
    const std::string cases[] = {
        "{\\rtf1 a\\par b" + std::string(100000, '{') + "c",
        "{\\rtf1 a\\par b\\u",
        "{\\rtf1 a\\par b\\'",
        "{\\rtf1 a\\par b\\bin99999999 \x01\x02",
        std::string("{\\rtf1 a\\par b\0\xFF\x80\x1A\\", 19),
    };
    for (const std::string& bytes : cases) {
        WriteFile(path, bytes);
        const std::vector<std::string> lines = Load(path);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "a");
    }
}

TEST_F(ScriptFileTest, LargeFilesLoadWhole)
{
    // 50 MB of short statements, and one line of 10 MB: both open, line for line.
    const std::string many = folder + "/many.CAD";
    const std::string line = "Cyl(5,10);Tx(1);Fusion; Cyl(5,10);Tx(1);Fusion; Cyl(5,10);Tx(1);Fusion;";
    std::string text;
    text.reserve(50u << 20);
    while (text.size() < (50u << 20)) text += line + "\n";
    WriteFile(many, text);
    const std::vector<std::string> lines = Load(many);
    EXPECT_EQ(lines.size(), text.size() / (line.size() + 1));
    EXPECT_EQ(lines.back(), line);

    const std::string longLine = folder + "/long.CAD";
    WriteFile(longLine, std::string(10u << 20, 'x') + "\nFusion;\n");
    const std::vector<std::string> two = Load(longLine);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].size(), 10u << 20);
}

TEST_F(ScriptFileTest, UnreadableFilesAreRefusedWithTheirReason)
{
    // Sparse: the size is refused before a byte is read.
    const std::string huge = folder + "/huge.CAD";
    const int fd = open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 64 * 1024 * 1024 + 1), 0);
    close(fd);
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {huge, "Fichier trop volumineux : " + huge},
        {folder + "/absent.CAD", "Impossible de lire " + folder + "/absent.CAD : Aucun fichier ou dossier de ce type"},
        {folder, "Impossible de lire " + folder + " : ce n'est pas un fichier"},
    };
    for (const Case& c : cases) {
        ScriptLines lines{"kept"};
        std::string error;
        EXPECT_FALSE(LoadScriptLines(c.path, &lines, &error)) << c.path;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(LineStrings(lines), std::vector<std::string>{"kept"});
    }
}

// As many lines as the editor takes open; one more is refused at once, however short the lines, plain text
// or RTF.
TEST_F(ScriptFileTest, TheLinesAreBoundedAsWellAsTheBytes)
{
    const std::string path = folder + "/lignes.CAD";
    WriteFile(path, std::string(kMaxTextLines, '\n'));
    EXPECT_EQ(Load(path).size(), kMaxTextLines);
    const std::string tooMany = "Trop de lignes (plus de " + std::to_string(kMaxTextLines) + ") : " + path;
    std::string pars = "{\\rtf1 ";
    for (size_t i = 0; i <= kMaxTextLines; ++i) pars += "\\par ";
    for (const std::string& bytes : {std::string(64u << 20, '\n'), std::string(kMaxTextLines, '\n') + "x", pars}) {
        WriteFile(path, bytes);
        ScriptLines lines{"kept"};
        std::string error;
        EXPECT_FALSE(LoadScriptLines(path, &lines, &error));
        EXPECT_EQ(error, tooMany);
        EXPECT_EQ(LineStrings(lines), std::vector<std::string>{"kept"});
    }
}

TEST_F(ScriptFileTest, ADamagedRtfFileLoadsWithAWarning)
{
    const std::string path = folder + "/abime.CAD";
    const std::string whole = WriteRtf(Document({"Cyl(5,5);", "Fusion;"}));
    struct Case {
        std::string bytes;
        bool warned;
    };
    const Case cases[] = {
        {whole, false},
        {"Cyl(5,5);\nFusion;", false},
        {whole.substr(0, whole.size() - 5), true},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}Cyl(5,5);\\par Fusion;\\par}", true},
    };
    for (const Case& c : cases) {
        WriteFile(path, c.bytes);
        ScriptLines lines;
        std::string error, warning = "none";
        ASSERT_TRUE(LoadScriptLines(path, &lines, &error, &warning)) << error;
        EXPECT_EQ(warning, c.warned ? "Le fichier " + path +
                                          " est endommagé et n'a été lu qu'en partie : l'enregistrer sous le même "
                                          "nom remplacerait son texte complet."
                                    : "")
            << c.bytes;
    }
}

TEST_F(ScriptFileTest, AFailedSaveLeavesTheEarlierFileAndNoTemporary)
{
    WriteFile(folder + "/keep.CAD", "earlier");
    const std::string targets[] = {folder + "/missing/bloc.CAD", folder, folder + "/", "/dev/full", "/dev/null"};
    for (const std::string& target : targets) {
        std::string error;
        EXPECT_FALSE(SaveScriptFile(target, "Fusion;", &error)) << target;
        EXPECT_EQ(error.rfind("Impossible d'écrire le fichier " + target + " : ", 0), 0u) << error;
    }
    struct stat status {};
    ASSERT_EQ(stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    for (const std::string& name : Entries("/dev")) EXPECT_NE(name.rfind(".full.", 0), 0u) << name;

    // A file size limit makes the write fail part-way, as a full disk would.
    const std::string path = folder + "/keep.CAD";
    std::string error;
    bool written = true;
    {
        const FileSizeLimit limit(4096);
        written = SaveScriptFile(path, std::string(10000, 'x'), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "Impossible d'écrire le fichier " + path + " : Fichier trop volumineux");

    EXPECT_EQ(Entries(folder), std::vector<std::string>{"keep.CAD"});
    EXPECT_EQ(ReadFile(path), "earlier");
}

TEST_F(ScriptFileTest, AFifoIsRefusedWithoutWaitingForAWriter)
{
    const std::string fifo = folder + "/p.CAD";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::promise<std::string> result;
    std::future<std::string> error = result.get_future();
    std::thread([&result, fifo] {
        ScriptLines lines;
        std::string text;
        LoadScriptLines(fifo, &lines, &text);
        result.set_value(text);
    }).detach();
    if (error.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A writer that comes and goes lets the blocked reader end.
        close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        error.wait();
        FAIL() << "the loader waited for a writer";
    }
    EXPECT_EQ(error.get(), "Impossible de lire " + fifo + " : ce n'est pas un fichier");
}

TEST_F(ScriptFileTest, ReadOnlyFilesAndBrokenLinksAreNotReplaced)
{
    const std::string kept = folder + "/garde.CAD";
    WriteFile(kept, "earlier");
    ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
    const std::string dangling = folder + "/perdu.CAD";
    ASSERT_EQ(symlink((folder + "/absent.CAD").c_str(), dangling.c_str()), 0);
    const std::string loop = folder + "/boucle.CAD";
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {kept, "Permission non accordée"},
        {dangling, "lien symbolique vers un fichier absent"},
        {loop, "Trop de niveaux de liens symboliques"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SaveScriptFile(c.path, "Fusion;", &error)) << c.path;
        EXPECT_EQ(error, "Impossible d'écrire le fichier " + c.path + " : " + c.reason);
    }
    EXPECT_EQ(ReadFile(kept), "earlier");
    struct stat status {};
    ASSERT_EQ(lstat(dangling.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(Entries(folder).size(), 3u);
}

// After the rename the folder that holds the file is synced, so that the new name survives a crash: the
// folder of the file a link points to, not the link's.
TEST_F(ScriptFileTest, TheFileFolderIsSyncedAfterTheRename)
{
    const std::string inner = folder + "/dessins";
    ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
    const std::string linked = inner + "/lie.CAD";
    WriteFile(linked, "earlier");
    ASSERT_EQ(symlink(linked.c_str(), (folder + "/lien.CAD").c_str()), 0);
    struct Case {
        std::string path;
        std::string file;  // what is written
        std::string syncedFolder;
    };
    const Case cases[] = {
        {folder + "/nouveau.CAD", folder + "/nouveau.CAD", folder},
        {folder + "/nouveau.CAD", folder + "/nouveau.CAD", folder},
        {inner + "/autre.CAD", inner + "/autre.CAD", inner},
        {folder + "/lien.CAD", linked, inner},
    };
    int saves = 0;
    for (const Case& c : cases) {
        const std::string content = "Fusion;" + std::to_string(++saves);
        struct stat expected {};
        ASSERT_EQ(stat(c.syncedFolder.c_str(), &expected), 0);
        gWatchedFile = c.file;
        gFolderSyncs.clear();
        std::string error;
        EXPECT_TRUE(SaveScriptFile(c.path, content, &error)) << error;
        gWatchedFile.clear();
        ASSERT_EQ(gFolderSyncs.size(), 1u) << c.path;
        EXPECT_TRUE(gFolderSyncs[0].device == expected.st_dev && gFolderSyncs[0].inode == expected.st_ino) << c.path;
        EXPECT_EQ(gFolderSyncs[0].watchedContent, content) << c.path;
    }
    for (const std::string& name : Entries(inner)) unlink((inner + "/" + name).c_str());
    EXPECT_EQ(rmdir(inner.c_str()), 0);
}

TEST_F(ScriptFileTest, AReplacedFileKeepsItsOwnerAndModeButNoSetId)
{
    const std::string path = folder + "/bloc.CAD";
    WriteFile(path, "earlier");
    ASSERT_EQ(chmod(path.c_str(), 06754), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
    }
    std::string error;
    ASSERT_TRUE(SaveScriptFile(path, "Fusion;", &error)) << error;
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0754u);
    if (root) {
        EXPECT_EQ(status.st_uid, 4321u);
        EXPECT_EQ(status.st_gid, 8765u);
    }
    EXPECT_EQ(ReadFile(path), "Fusion;");

    // The longest name the file system takes is saved too: the temporary name is shortened, not the file's.
    const std::string longest = folder + "/" + std::string(251, 'n') + ".CAD";
    ASSERT_TRUE(SaveScriptFile(longest, "Fusion;", &error)) << error;
    EXPECT_EQ(ReadFile(longest), "Fusion;");
}

// A signal that ends the program in the middle of a save: the child process dies of it, and the folder holds
// the earlier file and nothing else.
TEST_F(ScriptFileTest, NoTemporaryFileOutlivesASignalThatEndsTheProgram)
{
    const std::string path = folder + "/bloc.CAD";
    WriteFile(path, "earlier");
    for (const int signal : {SIGTERM, SIGINT, SIGXFSZ, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM,
                             SIGPROF}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            std::signal(signal, SIG_DFL);
            static int raised;
            raised = signal;
            const ContentWriter writer = [](const void*, FILE* file, WriteFailure*) {
                const std::string block(8192, 'x');
                std::fwrite(block.data(), 1, block.size(), file);
                std::fflush(file);
                if (raised == SIGXFSZ) {
                    const rlimit small{4096, RLIM_INFINITY};
                    setrlimit(RLIMIT_FSIZE, &small);
                    std::fwrite(block.data(), 1, block.size(), file);
                    std::fflush(file);
                } else {
                    raise(raised);
                }
                return true;
            };
            WriteFileReplacing(path, writer, nullptr, nullptr);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << " " << status;
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"bloc.CAD"}) << strsignal(signal);
        EXPECT_EQ(ReadFile(path), "earlier");
    }
}

TEST_F(ScriptFileTest, AStandardRtfReaderSeesTheSameLines)
{
    const char* const kUnrtf = "/usr/bin/unrtf";
    if (access(kUnrtf, X_OK) != 0) GTEST_SKIP() << "unrtf is not installed (tools/install-deps.sh installs it)";
    // unrtf's text output has no tabs and prints single bytes in Latin-1, so the lines keep to that.
    const std::vector<std::string> lines = {
        "Pt(0,20);Pt(0,0);Cercle(10,10,10,-90,90,0);   EtiZ(-5,8,1);  Tx(20);                Fusion;",
        "",
        "{ Piéce à l'été, 20° } Piece(1,2); Couleur(3);",
        "\\ fin \\par",
        "12 commence par un chiffre",
        " un blanc devant",
        [] {
            std::string line;
            for (int i = 0; i < 100; ++i) line += "Cyl(5," + std::to_string(i) + "); ";
            return line;
        }(),
        "",
    };
    RtfDocument document{"Courier New", 10, {}};
    for (const std::string& line : lines) {
        // Colour and bold change in the middle of words and before digits and blanks.
        const size_t half = Utf8OffsetOfCharacter(line, static_cast<int>(CharacterCount(line) / 2));
        document.lines.push_back({{line.substr(0, half), 0xFF0000, true}, {line.substr(half), 0, false}});
    }
    const std::string path = folder + "/unrtf.CAD";
    std::string error;
    ASSERT_TRUE(SaveScriptFile(path, WriteRtf(document), &error)) << error;

    std::string output;
    ASSERT_TRUE(RunForOutput({kUnrtf, "--text", path}, &output));
    std::string text;
    AppendWindows1252AsUtf8(output, &text);
    std::vector<std::string> shown;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        shown.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The header: comment lines, then a blank line and a rule before the body.
    size_t first = 0;
    while (first < shown.size() && shown[first].starts_with("###")) ++first;
    if (first + 1 < shown.size() && shown[first].empty() && shown[first + 1].starts_with("-----")) first += 2;
    std::vector<std::string> body;
    for (size_t i = first; i < shown.size(); ++i) body.push_back(OneBlankPerRun(shown[i]));
    std::vector<std::string> expected;
    for (const std::string& line : lines) expected.push_back(OneBlankPerRun(line));
    EXPECT_EQ(body, expected) << output;
    EXPECT_EQ(Load(path), lines);
}

}  // namespace

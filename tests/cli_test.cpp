// sivek-cli check and dump: output, exit codes and the options that set the view and the slider.
#include "cli/cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct CliResult {
    int code;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    std::string path;

    void SetUp() override
    {
        // ctest runs the cases in parallel processes: one file each.
        path = ::testing::TempDir() + "sivek_cli_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    }
    void TearDown() override { std::remove(path.c_str()); }

    std::string ReadScript()
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    void WriteScript(const std::string& text)
    {
        std::ofstream file(path, std::ios::binary);
        file << text;
    }

    CliResult Cli(std::vector<std::string> args)
    {
        std::vector<const char*> argv = {"sivek-cli"};
        for (const std::string& a : args) argv.push_back(a.c_str());
        std::ostringstream out, err;
        const int code = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
        return {code, out.str(), err.str()};
    }
};

TEST_F(CliTest, CheckPrintsTheSummaryLine)
{
    WriteScript("Cyl(5,10);\nFusion;\n");
    const CliResult r = Cli({"check", path});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Sivek Vue(0,0,0), Echelle=3, 1 Formes, 34 facettes, U=0\n");
    EXPECT_EQ(Cli({"check", path, "--view", "30,20,0", "--scale", "2.5"}).out,
              "Sivek Vue(30,20,0), Echelle=2.5, 1 Formes, 34 facettes, U=0\n");
}

TEST_F(CliTest, CheckReportsTheMarkedLineAndColumn)
{
    WriteScript("Fusion;\nPt(0,20); Cyl(5,-1);\n");
    const CliResult r = Cli({"check", path});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, path + ":2:10: Rayon et Hauteur >0\nPt(0,20);>>>>Cyl(5,-1);\n");
    WriteScript("Cyl(5,10);\n");
    EXPECT_EQ(Cli({"check", path}).out, path + ": Opération topologique manquante !\n");
}

TEST_F(CliTest, SliderMovesAfterTheFirstRun)
{
    WriteScript("Anim(0,360,36);\nCyl(5,10);Rz(U);Fusion;\n");
    EXPECT_EQ(Cli({"check", path, "--slider", "9"}).out,
              "Sivek Vue(0,0,0), Echelle=3, 1 Formes, 34 facettes, U=90\n");
    EXPECT_EQ(Cli({"check", path, "--slider", "500"}).out,
              "Sivek Vue(0,0,0), Echelle=3, 1 Formes, 34 facettes, U=360\n");
}

TEST_F(CliTest, DumpWritesTheModelAsJson)
{
    WriteScript("Piece(2,3); Par(1,2,3); Fusion;\n");
    const CliResult r = Cli({"dump", path});
    EXPECT_EQ(r.code, 0);
    for (const char* part :
         {"\"ok\": true", "\"error_line\": null", "\"shape_count\": 1", "\"facet_count\": 6", "\"pieces_used\": true",
          "\"PI\": 3.1415927", "{\"kind\": 2, \"piece\": 2, \"colour\": 4, \"op\": 1, \"group\": 1, \"line\": 0, "
          "\"first\": 1, \"last\": 6}",
          "[[1, 0, 0], [1, 2, 0], [1, 2, 3], [1, 0, 3]]", "\"piece_colours\": {\"2\": 3}",
          "\"lines\": [\"Piece(2,3);Par(1,2,3);Fusion;\"]"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    WriteScript("Bidule;\n");
    const CliResult bad = Cli({"dump", path});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.out.find("\"error_line\": 0"), std::string::npos);
    EXPECT_NE(bad.out.find("\"messages\": [\"Syntaxe ligne N° 1 : BIDULE;\"]"), std::string::npos);
}

TEST_F(CliTest, BadUseAndUnreadableFilesExitWithTwo)
{
    WriteScript("Fusion;\n");
    const std::vector<std::vector<std::string>> uses = {
        {"check"},
        {"--help", path},
        {"--version", "--help"},
        {"frobnicate", path},
        {"check", path, "--bogus", "1"},
        {"check", path, "--scale"},
        {"check", path, "--scale", "-1"},
        {"check", path, "--view", "1,2"},
        {"check", path, "--slider", "x"},
        {"check", ::testing::TempDir() + "does_not_exist.cad"},
        {"check", ::testing::TempDir()},
        {"render", path, "-o", path + ".png", "--cut", "abc"},
        {"render", path, "-o", path + ".png", "--cut", "nan"},
        {"render", path, "-o", path + ".png", "--three-views", "--cut", "1,1.5.5,"},
        {"render", path, "-o", path + ".png", "--cut", "inf"},
        {"render", path, "-o", path + ".png", "--pan", "-2147483648,0"},
        {"render", path, "-o", path + ".png", "--pan", "0,1000001"},
        // the picture would replace the script
        {"render", path, "-o", path},
        {"render", path, "-o", ::testing::TempDir() + "/./" + path.substr(::testing::TempDir().size())},
    };
    for (const auto& use : uses) {
        const CliResult r = Cli(use);
        EXPECT_EQ(r.code, 2) << use.back();
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(ReadScript(), "Fusion;\n");
    // An empty item still cancels its prompt, and a number in the prompt's own form is taken.
    EXPECT_EQ(Cli({"render", path, "-o", path + ".bmp", "--three-views", "--cut", ",, 2.5e1 "}).code, 0);
    std::remove((path + ".bmp").c_str());
}

// --help and --version print on stdout and succeed (the version itself is checked against the project's with
// the manual pages); anything after them is a bad use.
TEST_F(CliTest, HelpAndVersionPrintOnStandardOutput)
{
    const struct {
        std::vector<std::string> args;
        std::string start;
    } cases[] = {
        {{"--help"}, "Utilisation : sivek-cli COMMANDE FICHIER"},
        {{"-h"}, "Utilisation : sivek-cli COMMANDE FICHIER"},
        {{"--version"}, "sivek-cli (Sivek) "},
    };
    for (const auto& c : cases) {
        const CliResult r = Cli(c.args);
        EXPECT_EQ(r.code, 0) << c.args[0];
        EXPECT_EQ(r.out.rfind(c.start, 0), 0u) << r.out;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    const std::string help = Cli({"--help"}).out;
    for (const char* part : {"check FICHIER", "export FICHIER", "--three-views", "Codes de sortie", "  2  "})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

// Section views are not drawn for a script with pieces: the option is refused, and no picture is written.
TEST_F(CliTest, CutIsRefusedForAScriptWithPieces)
{
    WriteScript("Piece(1,2);\nPar(10,10,10);\nFusion;\n");
    for (const std::vector<std::string>& cut : {std::vector<std::string>{"--cut", "0"},
                                                 std::vector<std::string>{"--three-views", "--cut", "0,0,0"}}) {
        std::vector<std::string> args = {"render", path, "-o", path + ".png"};
        args.insert(args.end(), cut.begin(), cut.end());
        const CliResult r = Cli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "sivek-cli: --cut : les vues en coupe ne sont pas disponibles pour un script à plusieurs pièces\n");
        EXPECT_FALSE(std::ifstream(path + ".png").good());
    }
    EXPECT_EQ(Cli({"render", path, "-o", path + ".png", "--three-views"}).code, 0);
    std::remove((path + ".png").c_str());
}

// What is read of a damaged file is run, and the user is told that part of the file is missing.
TEST_F(CliTest, ADamagedRtfFileRunsWithAWarning)
{
    WriteScript("{\\rtf1{\\fonttbl{\\f0 Arial;}Cyl(5,10);\\par Fusion;\\par}");
    const CliResult r = Cli({"check", path});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Sivek Vue(0,0,0), Echelle=3, 0 Formes, 0 facettes, U=0\n");
    EXPECT_EQ(r.err, "Le fichier " + path +
                         " est endommagé et n'a été lu qu'en partie : l'enregistrer sous le même nom remplacerait "
                         "son texte complet.\n");
}

// Standard output that cannot take the text (a full disk): the command fails instead of claiming success.
TEST_F(CliTest, AFailedWriteOnTheOutputExitsWithTwo)
{
    struct FullBuffer : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
    };
    WriteScript("Cyl(5,10);\nFusion;\n");
    for (const char* command : {"check", "dump"}) {
        FullBuffer full;
        std::ostream out(&full);
        std::ostringstream err;
        const char* argv[] = {"sivek-cli", command, path.c_str()};
        EXPECT_EQ(RunCli(3, argv, out, err), 2) << command;
        EXPECT_EQ(err.str(), "sivek-cli: impossible d'écrire la sortie standard\n");
    }
    for (const char* command : {"check", "dump"}) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {SIVEK_CLI_PATH, command, path.c_str(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, SIVEK_CLI_PATH, &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << command << " " << status;
    }
}

// sivek-cli run as a program under one resource limit, with the signals at their defaults; its status and
// what it printed on stderr.
struct LimitedRun {
    int status;
    std::string err;
};

struct Limit {
    int resource;
    rlim_t limit;
};

LimitedRun RunLimited(std::initializer_list<Limit> limits, const std::vector<std::string>& arguments,
                      const std::string& errors, const char* threads = nullptr)
{
    const pid_t child = fork();
    if (child == 0) {
        for (const Limit& limit : limits) {
            const rlimit bound{limit.limit, limit.limit};
            setrlimit(limit.resource, &bound);
        }
        if (threads != nullptr) {
            setenv("SIVEK_THREADS", threads, 1);
            // glibc gives each thread that allocates an arena of its own, reserving 64 MB of address space
            // (twice that for a moment): one arena for all, so that how many workers fit under the limit
            // depends on the limit and not on which thread allocates first.
            setenv("MALLOC_ARENA_MAX", "1", 1);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        std::vector<const char*> argv = {SIVEK_CLI_PATH};
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        execv(SIVEK_CLI_PATH, const_cast<char**>(argv.data()));
        _exit(127);
    }
    int status = -1;
    if (child > 0) waitpid(child, &status, 0);
    std::ifstream in(errors);
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(errors.c_str());
    return {status, err};
}

// Hostile files under a 200 MB address limit: each ends with 0, 1 or 2 and at most a line on stderr, never
// with a signal. The sanitizers' shadow memory does not fit in such a limit, so their build skips this.
TEST_F(CliTest, HostileFilesEndCleanlyUnderAMemoryLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit";
#endif
    std::string statements;
    while (statements.size() < (60u << 20)) statements += "Cyl(5,10);Tx(1);Fusion; Cyl(5,10);Tx(1);Fusion;\n";
    std::string pars = "{\\rtf1 ";
    while (pars.size() < (30u << 20)) pars += "\\par ";
    const std::string files[] = {std::string(64u << 20, 'x'), statements, pars + "}", std::string(64u << 20, '\n'),
                                 std::string(64u << 20, '\x80')};
    for (const std::string& bytes : files) {
        WriteScript(bytes);
        const LimitedRun run = RunLimited({{RLIMIT_AS, 200u << 20}}, {"check", path}, path + ".err");
        ASSERT_TRUE(WIFEXITED(run.status)) << run.status << " " << bytes.substr(0, 20) << "\n" << run.err;
        EXPECT_LE(WEXITSTATUS(run.status), 2) << run.err;
        EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// Under a file-size limit the picture cannot be written: a clear error and status 2, and neither the
// picture nor a temporary file left.
TEST_F(CliTest, AFileSizeLimitEndsWithAnErrorAndNoFile)
{
    WriteScript("Cyl(5,10);\nFusion;\n");
    std::string folder = ::testing::TempDir() + "sivek-cli-limit-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string picture = folder + "/vue.bmp";
    const LimitedRun run = RunLimited({{RLIMIT_FSIZE, 4096}}, {"render", path, "-o", picture}, path + ".err");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2) << run.status << " " << run.err;
    EXPECT_EQ(run.err, "Impossible d'écrire le fichier " + picture + " : Fichier trop volumineux\n");
    EXPECT_EQ(rmdir(folder.c_str()), 0) << "a file was left in " << folder;
}

// Short of memory. Sixteen threads asked for, with stacks of 32 MB under a 400 MB address limit: the workers
// the system refuses are done without and the picture is drawn. Then the address limit is lowered step by step
// until a picture can no longer be made (where depends on the machine's libraries): that first failure is
// status 2 and one French line, never a signal, and no file is left.
TEST_F(CliTest, LowMemoryDrawsWithFewerThreadsOrFailsCleanly)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit";
#endif
    std::string folder = ::testing::TempDir() + "sivek-cli-memory-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string flange = folder + "/bride.png";
    const LimitedRun many = RunLimited({{RLIMIT_STACK, 32u << 20}, {RLIMIT_AS, 400u << 20}},
                                       {"render", std::string(SIVEK_EXAMPLES_DIR) + "/bride.CAD", "-o", flange},
                                       path + ".err", "16");
    EXPECT_TRUE(WIFEXITED(many.status) && WEXITSTATUS(many.status) == 0) << many.status << " " << many.err;
    EXPECT_TRUE(std::ifstream(flange).good());
    std::remove(flange.c_str());

    WriteScript("Par(10,10,10);Fusion;\n");
    const std::string box = folder + "/one.png";
    bool failed = false;
    for (rlim_t limit = 160u << 20; limit >= 40u << 20 && !failed; limit -= 2u << 20) {
        const LimitedRun run = RunLimited({{RLIMIT_AS, limit}}, {"render", path, "-o", box}, path + ".err");
        ASSERT_TRUE(WIFEXITED(run.status)) << (limit >> 20) << " MB: " << run.status << " " << run.err;
        if (WEXITSTATUS(run.status) == 0) {
            std::remove(box.c_str());
            continue;
        }
        failed = true;
        EXPECT_EQ(WEXITSTATUS(run.status), 2) << (limit >> 20) << " MB: " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.err.find("mémoire") != std::string::npos) << run.err;
    }
    EXPECT_TRUE(failed) << "no limit down to 40 MB stopped the picture";
    EXPECT_EQ(rmdir(folder.c_str()), 0) << "a file was left in " << folder;
}

}  // namespace

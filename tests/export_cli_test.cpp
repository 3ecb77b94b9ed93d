// sivek-cli export as a person runs it: its exit codes and summary line, its 3MF files, and the ways a run
// ends early without leaving a file behind: the script named as the output, Ctrl+C during the computation,
// the memory budget (--max-memory) and an address-space limit that makes allocations fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "export/triangle_mesh.h"
#include "tests/file_support.h"
#include "tests/solid_files.h"

namespace {
struct Finished {
    int status = -1;  // as waitpid gives it
    std::string out, err;
};

// sivek-cli started with arguments in a child process, under an address-space limit when one is given; the
// child is sent the signal after the delay when one is given.
Finished RunCliProcess(const std::vector<std::string>& arguments, rlim_t addressLimit = RLIM_INFINITY, int signal = 0,
                       std::chrono::milliseconds delay = {})
{
    const std::string stem = ::testing::TempDir() + "sivek_export_cli_" + std::to_string(getpid());
    const pid_t child = fork();
    if (child == 0) {
        const rlimit bound{addressLimit, addressLimit};
        setrlimit(RLIMIT_AS, &bound);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        for (const int s : {SIGINT, SIGTERM}) std::signal(s, SIG_DFL);
        dup2(open((stem + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        dup2(open((stem + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        std::vector<const char*> argv = {SIVEK_CLI_PATH};
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        execv(SIVEK_CLI_PATH, const_cast<char**>(argv.data()));
        _exit(127);
    }
    Finished finished;
    if (child < 0) return finished;
    if (signal != 0) {
        std::this_thread::sleep_for(delay);
        kill(child, signal);
    }
    waitpid(child, &finished.status, 0);
    finished.out = ReadFile(stem + ".out");
    finished.err = ReadFile(stem + ".err");
    std::remove((stem + ".out").c_str());
    std::remove((stem + ".err").c_str());
    return finished;
}

class ExportCliTest : public ::testing::Test {
protected:
    std::string folder;

    void SetUp() override
    {
        folder = ::testing::TempDir() + "sivek-export-cli-XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
    }
    void TearDown() override
    {
        for (const std::string& name : Entries(folder)) std::remove((folder + "/" + name).c_str());
        rmdir(folder.c_str());
    }

    std::string Script(const std::string& text)
    {
        const std::string path = folder + "/piece.CAD";
        WriteFile(path, text);
        return path;
    }
};

// Twenty cylinders of 96 sides crossing at one point: more than a minute and nearly 2 GB in one boolean.
std::string CrossingCylinders(int count)
{
    std::string script = "NS:=96;\n";
    for (int i = 0; i < count; ++i)
        script += "Cyl(2,100); Tz(-50); Rx(" + std::to_string(37 * i % 180) + "); Rz(" + std::to_string(53 * i % 360) +
                  "); Fusion;\n";
    return script;
}

TEST_F(ExportCliTest, WritesTheFileOrNothing)
{
    const std::string out = folder + "/piece.stl";
    auto cli = [](std::vector<std::string> args, std::string* output, std::string* errors) {
        std::vector<const char*> argv = {"sivek-cli"};
        for (const std::string& a : args) argv.push_back(a.c_str());
        std::ostringstream o, e;
        const int code = RunCli(static_cast<int>(argv.size()), argv.data(), o, e);
        *output = o.str();
        *errors = e.str();
        return code;
    };
    std::string output, errors;
    std::string script = Script("Piece(1,1); Par(10,10,10); Fusion;\nPiece(2,0); Par(5,5,5); Tx(30); Fusion;\n");
    EXPECT_EQ(cli({"export", script, "-o", out}, &output, &errors), 0);
    EXPECT_EQ(output, "pièce 1 : 12 triangles, volume 1000.00 ; pièce 2 : 12 triangles, volume 125.00\n");
    EXPECT_EQ(ReadFile(out).size(), 84u + 24 * 50);
    EXPECT_EQ(cli({"export", script, "-o", out, "--piece", "2", "--max-memory", "100000"}, &output, &errors), 0);
    EXPECT_EQ(output, "pièce 2 : 12 triangles, volume 125.00\n");
    std::remove(out.c_str());

    script = Script("Par(10,10,10); Fusion;\nCyl(0,3); Fusion;\n");
    EXPECT_EQ(cli({"export", script, "-o", out}, &output, &errors), 1);
    EXPECT_EQ(errors.substr(0, script.size() + 3), script + ":2:");
    EXPECT_TRUE(ReadFile(out).empty());

    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"-o", folder + "/piece.obj"},
             {},
             {"-o", out, "--piece", "0"},
             {"-o", out, "--view", "0,0,0"},
             {"-o", out, "--max-memory", "0"},
             {"-o", out, "--max-memory", "2e3"},
         }) {
        std::vector<std::string> args = {"export", script};
        args.insert(args.end(), bad.begin(), bad.end());
        EXPECT_EQ(cli(args, &output, &errors), 2) << errors;
    }
    EXPECT_EQ(cli({"export", script, "-o", out, "--max-memory", "x"}, &output, &errors), 2);
    EXPECT_EQ(errors, "sivek-cli: mémoire invalide : x\n");

    // A script named as the solid to write is refused, and kept.
    const std::string text = ReadFile(script), off = folder + "/solide.off";
    WriteFile(off, text);
    EXPECT_EQ(cli({"export", off, "-o", off}, &output, &errors), 2);
    EXPECT_EQ(errors, "sivek-cli: le solide remplacerait le script : " + off + "\n");
    EXPECT_EQ(ReadFile(off), text);
}

// The program loads lib3mf when it writes a 3MF file: each body read back whole by lib3mf, with the
// triangles and the volume the summary line gives, in its Piece's colour.
TEST_F(ExportCliTest, Writes3mfFiles)
{
    const std::string package = folder + "/piece.3mf";
    const Finished run = RunCliProcess(
        {"export",
         Script("Piece(1,1); Par(10,10,10); Fusion;\nPiece(2,3); Cyl(4,12); Tx(30); Fusion; Par(2,2,20); Tx(29); "
                "Coupe;\nPiece(3,0); Sph(3,3); Tx(-20); Fusion;\n"),
         "-o", package});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    const Read3mf read = ReadWithLib3mf(package);
    ASSERT_TRUE(read.read);
    EXPECT_EQ(read.warnings, 0u);
    ASSERT_EQ(read.objects.size(), 3u);
    std::istringstream summary(run.out);
    for (size_t i = 0; i < read.objects.size(); ++i) {
        std::string word, colon;
        size_t triangles = 0;
        double volume = 0;
        int piece = 0;
        summary >> word >> piece >> colon >> triangles >> word >> word >> volume >> word;
        EXPECT_EQ(read.names[i], "Pièce " + std::to_string(piece));
        EXPECT_EQ(read.objects[i].triangles.size(), triangles);
        EXPECT_NEAR(MeshVolume(read.objects[i]), volume, 0.005);
    }
    // Rouge, Jaune, and Bleu for a Piece without a colour (as the drawing shows a fused shape without one).
    using Colour = std::array<unsigned char, 4>;
    EXPECT_EQ(read.colours, (std::vector<Colour>{{255, 0, 0, 255}, {255, 255, 0, 255}, {0, 0, 255, 255}}));
}

// Ctrl+C during the computation ends the program at once, as it ends any program: nothing has been written
// yet, and nothing is.
TEST_F(ExportCliTest, AnInterruptedExportLeavesNoFile)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const Finished run = RunCliProcess({"export", Script(CrossingCylinders(20)), "-o", folder + "/croix.stl"},
                                           RLIM_INFINITY, signal, std::chrono::milliseconds(300));
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal) << run.status << " " << run.err;
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"piece.CAD"});
    }
}

// Past its memory budget the computation stops with a French message and no file; so it does when an
// allocation fails under an address-space limit (which the sanitizers' shadow memory does not fit in).
TEST_F(ExportCliTest, MemoryRunningOutEndsWithAMessageAndNoFile)
{
    const std::string script = Script(CrossingCylinders(40)), out = folder + "/croix.3mf";
    const Finished budget = RunCliProcess({"export", script, "-o", out, "--max-memory", "30"});
    ASSERT_TRUE(WIFEXITED(budget.status)) << budget.status;
    EXPECT_EQ(WEXITSTATUS(budget.status), 1);
    EXPECT_EQ(budget.err, script + ": Mémoire insuffisante : le calcul du solide dépasse 30 Mo\n");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"piece.CAD"});
#if !defined(__SANITIZE_ADDRESS__)
    // Loading the program and its libraries takes about 75 MB of addresses.
    const Finished limited = RunCliProcess({"export", script, "-o", out, "--max-memory", "100000"}, 90u << 20);
    ASSERT_TRUE(WIFEXITED(limited.status)) << limited.status;
    EXPECT_EQ(WEXITSTATUS(limited.status), 1);
    EXPECT_EQ(limited.err, script + ": Mémoire insuffisante pour calculer le solide\n");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"piece.CAD"});
#endif
}
}  // namespace

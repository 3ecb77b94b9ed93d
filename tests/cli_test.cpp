// sivek-cli check and dump: output, exit codes and the options that set the view and the slider.
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
        {"frobnicate", path},
        {"check", path, "--bogus", "1"},
        {"check", path, "--scale"},
        {"check", path, "--scale", "-1"},
        {"check", path, "--view", "1,2"},
        {"check", path, "--slider", "x"},
        {"check", ::testing::TempDir() + "does_not_exist.cad"},
        {"check", ::testing::TempDir()},
    };
    for (const auto& use : uses) {
        const CliResult r = Cli(use);
        EXPECT_EQ(r.code, 2) << use.back();
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace

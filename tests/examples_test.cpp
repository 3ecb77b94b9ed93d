// Every example script runs without error, and its summary line says what it builds.
#include <filesystem>
#include <set>

#include "script/script_file.h"
#include "tests/test_support.h"

namespace {

using ExamplesTest = CoreTest;

TEST_F(ExamplesTest, EveryExampleRunsAndShowsItsSummary)
{
    struct Case {
        const char* file;
        const char* caption;
    };
    const Case cases[] = {
        {"arbre_chanfreine.CAD", "Sivek Vue(0,0,0), Echelle=3, 2 Formes, 164 facettes, U=0"},
        {"bras_anime.CAD", "Sivek Vue(0,0,0), Echelle=3, 4 Formes, 108 facettes, U=0"},
        {"bride.CAD", "Sivek Vue(0,0,0), Echelle=3, 8 Formes, 450 facettes, U=0"},
        {"deux_pieces.CAD", "Sivek Vue(0,0,0), Echelle=3, 4 Formes, 110 facettes, U=0"},
        {"ellipsoide_coupe.CAD", "Sivek Vue(0,0,0), Echelle=3, 2 Formes, 1032 facettes, U=0"},
        {"equerre.CAD", "Sivek Vue(0,0,0), Echelle=3, 3 Formes, 80 facettes, U=0"},
        {"exemple_aide.CAD", "Sivek Vue(0,0,0), Echelle=3, 1 Formes, 21 facettes, U=0"},
        {"maison.CAD", "Sivek Vue(0,0,0), Echelle=3, 3 Formes, 17 facettes, U=0"},
        {"plaque_percee.CAD", "Sivek Vue(0,0,0), Echelle=3, 13 Formes, 414 facettes, U=0"},
        {"porte_cles.CAD", "Sivek Vue(0,0,0), Echelle=3, 4 Formes, 1660 facettes, U=0"},
    };
    std::set<std::string> listed;
    for (const Case& c : cases) {
        listed.insert(c.file);
        ScriptLines lines;
        std::string error;
        ASSERT_TRUE(LoadScriptLines(std::string(SIVEK_EXAMPLES_DIR) + "/" + c.file, &lines, &error)) << error;
        host.messages.clear();
        EXPECT_TRUE(Run(lines)) << c.file;
        EXPECT_TRUE(host.messages.empty()) << c.file;
        EXPECT_EQ(host.caption, c.caption) << c.file;
    }
    for (const auto& entry : std::filesystem::directory_iterator(SIVEK_EXAMPLES_DIR))
        EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path() << " has no expected summary";
}

TEST_F(ExamplesTest, AnimatedArmTurnsWithTheSlider)
{
    ScriptLines lines;
    std::string error;
    ASSERT_TRUE(LoadScriptLines(std::string(SIVEK_EXAMPLES_DIR) + "/bras_anime.CAD", &lines, &error));
    EXPECT_TRUE(Run(lines));
    EXPECT_EQ(host.sliderMax, 9);
    EXPECT_FLOAT_EQ(MaxCoordinate(3, 'x'), 80);
    host.MoveSlider(9);
    EXPECT_TRUE(Run(lines));
    EXPECT_EQ(gRun.Variables[kVarU], 90);
    EXPECT_NEAR(MaxCoordinate(3, 'y'), 80, 1e-4);
    EXPECT_NEAR(MaxCoordinate(3, 'x'), 5, 1e-4);
}

}  // namespace

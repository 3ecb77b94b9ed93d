// The error report: the marker in the faulty line, the hint lines, the message box, the caption.
#include "script/error_report.h"

#include "host/shell_state.h"
#include "script/hints.h"
#include "tests/test_support.h"

namespace {

using ErrorReportTest = CoreTest;

TEST_F(ErrorReportTest, MarksTheFailingStatementAndShowsTheMessageInRed)
{
    EXPECT_FALSE(Run({"Fusion;", "Pt(0,20);Cyl(5,-1);", "Fusion;"}));
    EXPECT_EQ(host.lines[1], "Pt(0,20);>>>>Cyl(5,-1);");
    EXPECT_EQ(host.hintUpper, "Pt(0,20);>>>>Cyl(5,-1);");
    EXPECT_EQ(host.hintLower, "Rayon et Hauteur >0");
    EXPECT_TRUE(host.hintRed);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Rayon et Hauteur >0"});
    EXPECT_EQ(host.revealedLine, 1);
    EXPECT_EQ(gRun.markedLine, 1);
    EXPECT_EQ(gRun.markedColumn, 10);
    EXPECT_GE(host.colourings, 1);
    // The next run cleans the marker away again.
    host.lines.Replace(1, "Pt(0,20);>>>>Cyl(5,1);");
    host.messages.clear();
    EXPECT_TRUE(Run(host.lines));
    EXPECT_EQ(host.lines[1], "Pt(0,20);Cyl(5,1);");
    EXPECT_EQ(gRun.markedLine, -1);
}

TEST_F(ErrorReportTest, ErrorOfARunStartedByTypingShowsInTheHintsOnly)
{
    gShell.typingRun = true;
    gShell.typingLine = 1;
    EXPECT_FALSE(Run({"Cyl(5,10);Fusion;", "Cyl(5, -1);", "Fusion;"}));
    EXPECT_EQ(host.lines[1], "Cyl(5, -1);");  // neither cleaned nor marked
    EXPECT_EQ(host.hintUpper, ">>>>Cyl(5, -1);");
    EXPECT_EQ(host.hintLower, "Rayon et Hauteur >0");
    EXPECT_TRUE(host.hintRed);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(gRun.markedLine, -1);

    // On the last line, the end of the run leaves the hints showing the error.
    EXPECT_FALSE(Run({"Cyl(5,10);Fusion;", "Cyl(5,-1);"}));
    EXPECT_TRUE(host.hintRed);
    EXPECT_EQ(host.hintLower, "Rayon et Hauteur >0");
    EXPECT_TRUE(Errors().empty());

    // A group still without its combination is the typed text's error too.
    gShell.typingLine = 0;
    EXPECT_FALSE(Run({"Cyl(5,10);"}));
    EXPECT_EQ(host.hintLower, "Opération topologique manquante !");
    EXPECT_TRUE(host.hintRed);
    EXPECT_TRUE(Errors().empty());

    // Another line's error too: a box would take the keyboard from the user, a mark would change the text.
    EXPECT_FALSE(Run({"Cyl(5,10);Fusion;", "Cyl(5, -1);", "Fusion;"}));
    EXPECT_EQ(host.lines[1], "Cyl(5,-1);");  // cleaned, as every line not being typed
    EXPECT_EQ(host.hintUpper, ">>>>Cyl(5,-1);");
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(gRun.markedLine, -1);

    // A correct text: the run restores the hints as always.
    EXPECT_TRUE(Run({"Cyl(5,10);Fusion;"}));
    EXPECT_FALSE(host.hintRed);
    EXPECT_EQ(host.hintUpper, kInitialUpperHint);
}

TEST_F(ErrorReportTest, TheHostIsToldTheErrorLineAndEveryRunClearsIt)
{
    EXPECT_FALSE(Run({"Cyl(5,10);Fusion;", "Cyl(5,-1);Fusion;"}));
    EXPECT_EQ(host.errorLine, 1);
    EXPECT_EQ(host.errorLineMessage, "Rayon et Hauteur >0");
    EXPECT_TRUE(Run({"Cyl(5,10);Fusion;"}));
    EXPECT_EQ(host.errorLine, -1);
    // After the last line there is no line to mark.
    EXPECT_FALSE(Run({"Cyl(5,10);"}));
    EXPECT_EQ(host.errorLine, -1);
    EXPECT_EQ(host.errorLineMessage, "Opération topologique manquante !");
}

TEST_F(ErrorReportTest, MarkerGoesInFrontOfTheStatementInALineKeptAsTyped)
{
    EXPECT_FALSE(Run({"{vieux} Tx(5);"}));
    EXPECT_EQ(host.lines[0], "{vieux} >>>>Tx(5);");
    EXPECT_FALSE(Run({"\tFusion;\tTx(5);"}));
    EXPECT_EQ(host.lines[0], "\tFusion;\t>>>>Tx(5);");
    EXPECT_FALSE(Run({"Bidule;"}));
    EXPECT_EQ(host.lines[0], ">>>>Bidule;");
}

TEST_F(ErrorReportTest, ErrorOnAnEarlierLineLeavesTheRestUntouchedAndTheCaptionAsItWas)
{
    std::vector<std::string> script = {"Fusion;", "Tx(5);"};
    for (int i = 0; i < 8; ++i) script.push_back("Couleur ( 1 ) ;");
    EXPECT_FALSE(Run(script));
    for (size_t i = 2; i < script.size(); ++i) EXPECT_EQ(host.lines[i], "Couleur ( 1 ) ;");
    EXPECT_FALSE(host.captionSet);
    EXPECT_TRUE(host.hintRed);
    EXPECT_EQ(host.hintLower, "Pas de La_Facette en cours");
}

TEST_F(ErrorReportTest, ErrorOnTheLastLineShowsThePartialSummaryAndRestoresTheHints)
{
    EXPECT_FALSE(Run({"Cyl(5,10);Fusion;", "Tx(5);"}));
    EXPECT_EQ(host.caption, "Sivek Vue(0,0,0), Echelle=3, 1 Formes, 34 facettes, U=0");
    EXPECT_FALSE(host.hintRed);
    EXPECT_EQ(host.hintUpper, kInitialUpperHint);
    EXPECT_EQ(host.hintLower, kInitialLowerHint);
    EXPECT_FALSE(host.animationEnabled);
}

TEST_F(ErrorReportTest, MissingCombinationAtTheEndMarksNoLine)
{
    EXPECT_FALSE(Run({"Cyl(5,10);"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Opération topologique manquante !"});
    EXPECT_EQ(host.lines[0], "Cyl(5,10);");
    EXPECT_EQ(gRun.markedLine, -1);
    // The sentinel box is not added after an error; the partial shape stays counted.
    EXPECT_EQ(gScene.ShapeCount, 1);
    EXPECT_EQ(gScene.FacetCount, 34);
}

TEST_F(ErrorReportTest, OnlyTheFirstErrorOfARunIsShown)
{
    gRun.scriptOk = true;
    gRun.CurrentLine = 0;
    host.lines = {"Tx(1);"};
    ReportError("premier");
    ReportError("second");
    EXPECT_EQ(Errors(), std::vector<std::string>{"premier"});
}

TEST_F(ErrorReportTest, CaptionStartsWithTheProductName)
{
    SetCaption("PYRZ, Nbdepts=3");
    EXPECT_EQ(host.caption, "Sivek PYRZ, Nbdepts=3");
}

}  // namespace

// The scanner: line cleaning and editor rewrites, keyword lookup, argument lists and semicolons.
#include "script/scanner.h"

#include "tests/test_support.h"

namespace {

using ScannerTest = CoreTest;

TEST_F(ScannerTest, CleaningRewritesTheEditorLineOnlyWhenACharacterWasDropped)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"pt(0,20);", "pt(0,20);"},                       // nothing to clean
        {"PT ( 0 , 20 ) ;", "PT(0,20);"},                 // blanks go, case stays
        {"Piéce(2,3);", "Piece(2,3);"},                   // accents on e become e
        {"# Pt(0,20) reste tel quel", "# Pt(0,20) reste tel quel"},
        {"' commentaire", "' commentaire"},
        {"{ancien} Tx(5,1);", "{ancien} Tx(5,1);"},       // a brace block keeps the line as typed
        {"\tTx(5,1);", "\tTx(5,1);"},                     // TABs alone do not rewrite
        {"Tx(5,1); \xE2\x82\xAC\xE2\x9C\x93", "Tx(5,1);"},  // a euro sign and a character with no code
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Run({c.typed})) << c.typed;
        EXPECT_EQ(host.lines[0], c.shown) << c.typed;
    }
}

TEST_F(ScannerTest, OnlyTheFourSmallAccentedEsFoldToE)
{
    // "Pi?ce(2,3);" with each letter: è é ê ë become e and the statement is Piece; their neighbours in
    // Windows-1252 (ç before them, ì after, the capitals È..Ë) are dropped like any other character.
    struct Case {
        const char* letter;
        const char* error;  // nullptr: read as Piece
    };
    const Case cases[] = {
        {"è", nullptr}, {"é", nullptr}, {"ê", nullptr}, {"ë", nullptr},
        {"ç", "Syntaxe ligne N° 1 : PICE(2,3);"}, {"ì", "Syntaxe ligne N° 1 : PICE(2,3);"},
        {"È", "Syntaxe ligne N° 1 : PICE(2,3);"}, {"Ë", "Syntaxe ligne N° 1 : PICE(2,3);"},
        {"à", "Syntaxe ligne N° 1 : PICE(2,3);"}, {"ï", "Syntaxe ligne N° 1 : PICE(2,3);"},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        const std::string typed = std::string("Pi") + c.letter + "ce(2,3);";
        if (c.error == nullptr) {
            EXPECT_TRUE(Run({typed})) << c.letter;
            EXPECT_EQ(host.lines[0], "Piece(2,3);") << c.letter;
            EXPECT_EQ(gScene.CurrentPiece, 2) << c.letter;
        } else {
            EXPECT_FALSE(Run({typed})) << c.letter;
            EXPECT_EQ(Errors(), std::vector<std::string>{c.error}) << c.letter;
        }
    }
}

TEST_F(ScannerTest, KeywordsAreTheFirstFourLettersOfASlot)
{
    struct Case {
        const char* line;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {"Fusion;", nullptr},
        {"FUSIONNER;", nullptr},
        {"Animation(0,1,2);", nullptr},
        {"Sphere(5,5);", "Syntaxe ligne N° 1 : SPHERE(5,5);"},
        {"Cylindre(5,10);", "Syntaxe ligne N° 1 : CYLINDRE(5,10);"},
        {"Yellow;", "Syntaxe ligne N° 1 : YELLOW;"},  // YELL only across two slots
        {"Orga;", "Syntaxe ligne N° 1 : ORGA;"},
        {"U=1;", "Syntaxe ligne N° 1 : U=1;"},  // U and PI have no assignment
        {"PI=3;", "Syntaxe ligne N° 1 : PI=3;"},
        {"Debu;Cava;Sauv;Sole(1);Vue(2);Echelle(3);Cent(4);Plan(5);", nullptr},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        const bool ok = Run({c.line});
        if (c.error == nullptr) {
            EXPECT_TRUE(ok) << c.line;
        } else {
            EXPECT_FALSE(ok) << c.line;
            EXPECT_EQ(Errors(), std::vector<std::string>{c.error}) << c.line;
        }
    }
}

TEST_F(ScannerTest, SyntaxErrorQuotesTheRestOfTheLineWithItsNumber)
{
    EXPECT_FALSE(Run({"Fusion;", "", "Fusion; Bidule(1); Fusion;"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Syntaxe ligne N° 3 : BIDULE(1);FUSION;"});
}

TEST_F(ScannerTest, ArgumentListsMustBeClosedOnTheirLine)
{
    struct Case {
        const char* line;
        bool ok;
    };
    const Case cases[] = {
        {"Cyl(5,10);Tx(5)", false},         // no closing semicolon
        {"Cyl(5,10);Tx(5);Fusion", true},   // a statement without arguments needs none
        {"Pt(,);", false},                  // a template not filled in
        {"Pt();", false},
        {"Couleur(1,);", false},
        {"Couleur(1);;", true},
        {"Couleur(5;", true},               // without the closing parenthesis the text is still 5
    };
    for (const Case& c : cases) {
        host.messages.clear();
        EXPECT_EQ(Run({c.line}), c.ok) << c.line;
        if (!c.ok) {
            EXPECT_EQ(Errors(), std::vector<std::string>{"Paramètres invalides"}) << c.line;
        }
    }
}

TEST_F(ScannerTest, DoubledSemicolonIsConsumedWithTheStatement)
{
    // Pt(0,0);;;Pt(1,1): the third semicolon is an empty statement, which empties the Profile.
    EXPECT_FALSE(Run({"Manu;Pt(0,0);;;Pt(1,1);Face(2);Fusion;"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Contour invalide"});
    host.messages.clear();
    EXPECT_TRUE(Run({"Manu;Pt(0,0);;Pt(1,1);Face(2,1,2);Fusion;"}));
    EXPECT_EQ(gScene.FacetCount, 1);
}

TEST_F(ScannerTest, StatementWithoutArgumentListLeavesTheRestAsTheNextStatement)
{
    EXPECT_FALSE(Run({"Pt(5,0);Pt(5,10);RevX(1);"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Syntaxe ligne N° 1 : 1);"});
    EXPECT_EQ(gScene.ShapeCount, 1);
}

TEST_F(ScannerTest, ColonAfterNsIsSkippedBeforeTheOpener)
{
    struct Case {
        const char* line;
        int segments;
    };
    const Case cases[] = {
        {"NS:=16;", 16}, {"NS=16;", 16}, {"NS:16;", 96},  // the text read is 6
        {"NS:=7;", 96},  {"NS:=200;", 96}, {"NS:=8.5;", 8}, {"NS:=9.5;", 10}, {"NS=-3;", 96},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Run({c.line})) << c.line;
        EXPECT_EQ(gScene.SegmentCount, c.segments) << c.line;
    }
}

TEST_F(ScannerTest, BraceBlocksSpanLines)
{
    EXPECT_TRUE(Run({"{ debut du bloc", "Tx(5);", "Bidule;", "fin } Couleur(3);"}));
    EXPECT_EQ(gScene.CurrentColour, 3);
    EXPECT_EQ(host.lines[1], "Tx(5);");
    // An unclosed block removes the rest of the script from the run, not from the editor.
    EXPECT_TRUE(Run({"Couleur(2); { pas fini", "Bidule;"}));
    EXPECT_EQ(host.lines[1], "Bidule;");
}

TEST_F(ScannerTest, OnlyTheFirst255CharactersOfALineAreRead)
{
    std::string line = "Couleur(1);";
    while (line.size() < 254) line += ' ';
    line += "Bidule;";  // starts at character 255
    EXPECT_FALSE(Run({line}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Syntaxe ligne N° 1 : B"});
    EXPECT_EQ(host.lines[0], "Couleur(1);>>>>B");
}

TEST_F(ScannerTest, KeywordSetsMatchTheTable)
{
    for (uint8_t code = 1; code <= kKeywordCount; ++code) {
        const std::string_view key = KeywordKey(code);
        EXPECT_EQ(KeywordTable.find(key) / 4 + 1, code) << key;
    }
    EXPECT_TRUE(IsPrimitive(kManu));
    EXPECT_TRUE(IsPrimitive(kPyrZ));
    EXPECT_FALSE(IsPrimitive(kPlan));
    EXPECT_TRUE(IsListStatement(kEuler));
    EXPECT_FALSE(IsListStatement(kSymXY));
    EXPECT_FALSE(IsListStatement(kNs));
    EXPECT_TRUE(IsProfileStatement(kFace));
    EXPECT_FALSE(IsProfileStatement(kNs));
}

}  // namespace

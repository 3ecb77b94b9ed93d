// The runner: run reset, order of primitives and combinations, per-statement checks, end of run.
#include "script/hints.h"
#include "tests/test_support.h"

namespace {

using RunnerTest = CoreTest;

TEST_F(RunnerTest, EmptyScriptRunsAndShowsTheStartUpSummary)
{
    EXPECT_TRUE(Run({}));
    EXPECT_EQ(host.caption, "Sivek Vue(0,0,0), Echelle=3, 0 Formes, 0 facettes, U=0");
    EXPECT_EQ(gScene.ShapeCount, 0);
    EXPECT_EQ(gScene.FacetCount, 0);
    // The sentinel cutting box waits beyond the counts: shape 1, facets 1..6, its x = 0 wall tagged 255.
    EXPECT_EQ(gScene.ShapeKind[1], kKindBox);
    EXPECT_EQ(gScene.ShapeOps[1], kOpCoupe);
    EXPECT_EQ(gScene.ShapeColour[1], 1);
    EXPECT_EQ(gScene.ShapeFirstFacet[1], 1);
    EXPECT_EQ(gScene.ShapeLastFacet[1], 6);
    EXPECT_EQ(gScene.FacetTable[3].Tag, kSectionTag);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(FacetVertices(3)[k].x, 0);
    EXPECT_EQ(host.hintUpper, kInitialUpperHint);
}

TEST_F(RunnerTest, PrimitivesMustBeCombinedBeforeTheNext)
{
    struct Case {
        std::vector<std::string> script;
        const char* error;  // nullptr: the run succeeds
    };
    const Case cases[] = {
        {{"Cyl(5,10); Cyl(5,10); Fusion;"}, "Opération topologique ?"},
        {{"Cyl(5,10);"}, "Opération topologique manquante !"},
        {{"Fusion;"}, nullptr},
        {{"Tx(5);"}, "Pas de La_Facette en cours"},
        {{"Tx(5,1);"}, nullptr},
        {{"Tx(5,0,1);"}, nullptr},
        {{"Cyl(5,10); Tx(20); Fusion; Tx(20);"}, "Pas de La_Facette en cours"},
        {{"Cyl(5,10); Tx(20); Fusion; Tx(20,1);"}, nullptr},
        {{"Cyl(5,10); Fusion; SymXY;"}, "Pas de Solide en cours"},
        {{"Cyl(5,10); Fusion; Euler(1,2,3);"}, "Pas de Solide en cours"},
        {{"Cyl(5,10); Fusion; Rota(1,2,3);"}, nullptr},
        {{"Cone(5,0,10); Fusion;"}, nullptr},
        {{"Cone(5,10); Fusion;"}, "Paramètres invalides"},
        {{"EtiZ(3,3,1);"}, "Paramètres invalides"},
        {{"Pt(0,0); Pt(1,0); EtiZ(0,3,1);"}, "Profil défini par 2 points ?"},
        {{"Etir(5);"}, "Profil défini par 0 points ?"},
        {{"Pt(0,0);Pt(1,0);Pt(0,1);Etir(0);"}, "Paramétre strictement positif !"},
        {{"Cyl(0,10);"}, "Rayon et Hauteur >0"},
        {{"Borgne(5,-1);"}, "Rayon et Hauteur >0"},
        {{"Par(1,0,1);"}, "Dimensions strictement positives"},
        {{"RevZ;"}, "Contour invalide"},
        {{"Pt(1);"}, "L'instruction Pt(); nécessite au moins 2 arguments !"},
        {{"Piece(0,1);"}, "Paramètres invalides"},
        {{"Piece(256);"}, "Paramètres invalides"},
        {{"Cyl(5,10); Fusion; Piece(1,2);"}, "Déjà attribué"},
        {{"Poly(10,2);"}, "Paramètres invalides"},
        {{"Poly(10,40);"}, "Paramètres invalides"},
        {{"Ellipse(0,3);"}, "Paramètres invalides"},
        {{"Oblong(3,-1);"}, "Paramètres invalides"},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        const bool ok = Run(c.script);
        EXPECT_EQ(ok, c.error == nullptr) << c.script[0];
        if (c.error != nullptr) {
            EXPECT_EQ(Errors(), std::vector<std::string>{c.error}) << c.script[0];
        }
    }
}

TEST_F(RunnerTest, ProfileIsConsumedByTheFirstOtherStatement)
{
    // A Profile followed by a translation is lost; Face needs one.
    EXPECT_FALSE(Run({"Manu; Pt(0,0); Pt(1,0); Pt(0,1); Tx(1); Face(1,2,3); Fusion;"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Contour invalide"});
    host.messages.clear();
    EXPECT_TRUE(Run({"Manu; Pt(0,0,0); Pt(1,0,0); Pt(0,1,0); Face(1,2,3); Face(3,2,1); Fusion;"}));
    EXPECT_EQ(gScene.ShapeCount, 1);
    EXPECT_EQ(gScene.ShapeKind[1], kKindManual);
    EXPECT_EQ(gScene.FacetCount, 2);
    EXPECT_LT(gScene.FacetTable[1].Tag, 0);
    EXPECT_EQ(FacetVertices(2)[0].y, 1);
}

TEST_F(RunnerTest, ShapeTableRefusesTheTwoThousandthShape)
{
    std::vector<std::string> script;
    for (int i = 0; i < 1998; ++i) script.push_back("Manu;Fusion;");
    EXPECT_TRUE(Run(script));
    EXPECT_EQ(gScene.ShapeCount, 1998);
    script.push_back("Manu;Fusion;");  // 1 999 shapes: the sentinel box is the 2 000th
    EXPECT_FALSE(Run(script));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Trop de formes"});
    EXPECT_EQ(gScene.ShapeCount, 1999);
    host.messages.clear();
    script.push_back("Manu;Fusion;");
    EXPECT_FALSE(Run(script));
    EXPECT_EQ(gRun.markedLine, 1999);
}

TEST_F(RunnerTest, FacetTableRefusesFacet32767)
{
    // Every Cyl(1,1) with NS:=96 makes 98 facets; 335 of them pass 32 766.
    std::vector<std::string> script = {"NS:=96;"};
    for (int i = 0; i < 335; ++i) script.push_back("Cyl(1,1);Fusion;");
    EXPECT_FALSE(Run(script));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Trop de facettes : 32767"});
    EXPECT_LE(gScene.FacetCount, kMaxFacetNumber);
}

TEST_F(RunnerTest, ViewAnglesShowInTheSummaryInDegrees)
{
    gView.longitude = ToRadians(30);
    gView.latitude = ToRadians(-20);
    gView.roll = ToRadians(400);
    gView.scale = 1.0f / 3;
    EXPECT_TRUE(Run({"Cyl(5,10);Fusion;"}));
    EXPECT_EQ(host.caption, "Sivek Vue(30,340,40), Echelle=0.33, 1 Formes, 34 facettes, U=0");
}

TEST_F(RunnerTest, NumberTextKeepsAtMostTwoDecimals)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {{1.5f, "1.5"}, {2, "2"}, {1.0f / 3, "0.33"}, {-0.001f, "-0"}, {0, "0"},
                          {-12.345f, "-12.35"}, {100, "100"}, {2.999f, "3"}};
    char buffer[kNumberTextCapacity];
    for (const Case& c : cases) EXPECT_EQ(NumberText(c.value, buffer), c.text) << c.value;
}

}  // namespace

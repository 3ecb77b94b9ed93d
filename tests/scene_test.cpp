// The scene model: facets and the shapes they belong to, tags, pieces and colours, and the combination code
// each group of shapes receives.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/test_support.h"

namespace {

using SceneTest = CoreTest;

TEST_F(SceneTest, CombinationsMarkTheirGroupAndCountAsFormes)
{
    EXPECT_TRUE(Run({"Par(10,10,10); Fusion;", "Cyl(2,20); Coupe;", "Sph(5,5); Inter; Coupe;"}));
    EXPECT_EQ(gScene.ShapeCount, 3);
    EXPECT_EQ(gScene.GroupCount, 4);
    const uint8_t ops[] = {0, kOpFusion, kOpCoupe, kOpCoupe};  // a second combination overwrites
    const uint8_t colours[] = {0, 4, 1, 1};
    const int groups[] = {0, 1, 2, 3};
    const int lines[] = {0, 0, 1, 2};
    for (int m = 1; m <= 3; ++m) {
        EXPECT_EQ(gScene.ShapeOps[m], ops[m]) << m;
        EXPECT_EQ(gScene.ShapeColour[m], colours[m]) << m;
        EXPECT_EQ(gScene.ShapeGroup[m], groups[m]) << m;
        EXPECT_EQ(gScene.ShapeLine[m], lines[m]) << m;
    }
    EXPECT_EQ(host.caption, "Sivek Vue(0,0,0), Echelle=3, 4 Formes, " + std::to_string(gScene.FacetCount) +
                                " facettes, U=0");
    EXPECT_EQ(gScene.FacetCount, gScene.ShapeLastFacet[3]);
}

TEST_F(SceneTest, InterColoursGreenAndColoursChosenStay)
{
    EXPECT_TRUE(Run({"Couleur(6); Cyl(5,10); Inter;", "Couleur(9); Cyl(5,10); Fusion;", "Couleur(0); Cyl(1,1); Inter;"}));
    EXPECT_EQ(gScene.ShapeColour[1], 6);
    EXPECT_EQ(gScene.ShapeColour[2], 6);  // 9 is ignored without a message
    EXPECT_EQ(gScene.ShapeColour[3], 2);
}

TEST_F(SceneTest, PiecesTakeTheirShapesAndColours)
{
    EXPECT_TRUE(Run({"Piece(3,9); Cyl(5,10); Fusion;", "Piece(4,2); Par(1,1,1); Fusion; Tx(10,4);"}));
    EXPECT_TRUE(gRun.piecesUsed);
    EXPECT_EQ(gScene.ShapePiece[1], 3);
    EXPECT_EQ(gScene.ShapePiece[2], 4);
    EXPECT_EQ(gScene.PieceColour[3], 0);
    EXPECT_EQ(gScene.PieceColour[4], 2);
    EXPECT_EQ(MinCoordinate(2, 'x'), 10);
    EXPECT_EQ(MinCoordinate(1, 'x'), -5);
    EXPECT_TRUE(Run({"Fusion;"}));
    EXPECT_FALSE(gRun.piecesUsed);
}

TEST_F(SceneTest, FaceRefusesPointNumbersOutsideTheProfile)
{
    for (const char* face : {"Face(1,2,4);", "Face(0,1,2);", "Face(1,2,-1);"}) {
        host.messages.clear();
        EXPECT_FALSE(Run({std::string("Manu; Pt(0,0); Pt(1,0); Pt(0,1); ") + face + " Fusion;"})) << face;
        EXPECT_EQ(Errors(), std::vector<std::string>{"Contour invalide"}) << face;
    }
}

TEST_F(SceneTest, FacesBeforeAnyShapeAreDroppedAtTheEnd)
{
    EXPECT_TRUE(Run({"Pt(0,0); Pt(1,0); Pt(0,1); Face(1,2,3);"}));
    EXPECT_EQ(gScene.FacetCount, 0);
}

TEST_F(SceneTest, NextTagSkipsZeroOneAnd255)
{
    gScene.TagCounter = 0;
    EXPECT_EQ(NextTag(), 2);
    EXPECT_EQ(NextTag(), 3);
    gScene.TagCounter = 253;
    EXPECT_EQ(NextTag(), 254);
    EXPECT_EQ(NextTag(), 2);
    for (int i = 0; i < 2000; ++i) {
        const int tag = NextTag();
        EXPECT_GE(tag, 2);
        EXPECT_LE(tag, 254);
    }
}

TEST_F(SceneTest, FacetsBeforeTheFirstShapeBelongToNoShapeYetAreCounted)
{
    EXPECT_TRUE(Run({"Pt(0,0); Pt(1,0); Pt(0,1); Face(1,2,3);", "Par(1,1,1); Fusion;"}));
    EXPECT_EQ(gScene.ShapeCount, 1);
    EXPECT_EQ(gScene.ShapeFirstFacet[1], 2);
    EXPECT_EQ(gScene.ShapeLastFacet[1], 7);
    EXPECT_EQ(gScene.FacetCount, 7);
    EXPECT_EQ(host.caption, "Sivek Vue(0,0,0), Echelle=3, 1 Formes, 7 facettes, U=0");
}

TEST_F(SceneTest, PieceNumbersRoundHalfToEvenAndOnlyColoursOneToSevenStay)
{
    struct Case {
        const char* statement;
        int piece;   // 0: refused with "Paramètres invalides"
        int colour;  // PieceColour[piece]
    };
    const Case cases[] = {
        {"Piece(2.5,3);", 2, 3},   {"Piece(3.5,7);", 4, 7}, {"Piece(5,8);", 5, 0},     {"Piece(5,0.5);", 5, 0},
        {"Piece(6,-1);", 6, 0},    {"Piece(255,7.4);", 255, 7}, {"Piece(0.5,1);", 0, 0}, {"Piece(255.5,1);", 0, 0},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        const bool ok = Run({c.statement});
        EXPECT_EQ(ok, c.piece != 0) << c.statement;
        if (c.piece == 0) {
            EXPECT_EQ(Errors(), std::vector<std::string>{"Paramètres invalides"}) << c.statement;
            continue;
        }
        EXPECT_EQ(gScene.CurrentPiece, c.piece) << c.statement;
        EXPECT_EQ(gScene.PieceColour[c.piece], c.colour) << c.statement;
    }
}

TEST_F(SceneTest, CouleurTakesValuesFromZeroToSevenRoundedHalfToEven)
{
    struct Case {
        const char* value;
        int colour;  // of the shape after "Couleur(3); Couleur(value);"
    };
    const Case cases[] = {
        {"7", 7},   {"7.4", 3} /* the range is checked before rounding */, {"7.6", 3}, {"6.5", 6},
        {"2.5", 2}, {"-0.1", 3}, {"0.5", 4} /* 0, then the blue of a Fusion shape */,
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Run({std::string("Couleur(3); Couleur(") + c.value + "); Par(1,1,1); Fusion;"})) << c.value;
        EXPECT_EQ(gScene.ShapeColour[1], c.colour) << c.value;
    }
}

TEST_F(SceneTest, CombinationCoversEveryShapeOfItsGroupAndInterRefusesASplitProfile)
{
    // An L-shaped Profile is extruded as two convex shapes that form one group.
    const std::string profile = "Pt(0,0); Pt(20,0); Pt(20,10); Pt(10,10); Pt(10,20); Pt(0,20); EtiZ(0,5,1); ";
    EXPECT_TRUE(Run({"Par(1,1,1); Fusion;", profile + "Coupe;"}));
    ASSERT_EQ(gScene.ShapeCount, 3);
    EXPECT_EQ(gScene.GroupCount, 2);
    EXPECT_EQ(gScene.ShapeOps[1], kOpFusion);
    for (int m = 2; m <= 3; ++m) {
        EXPECT_EQ(gScene.ShapeGroup[m], 2) << m;
        EXPECT_EQ(gScene.ShapeOps[m], kOpCoupe) << m;
    }
    host.messages.clear();
    EXPECT_FALSE(Run({"Par(1,1,1); Fusion;", profile + "Inter;"}));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("INTECette forme doit être convexe", 0), 0u) << Errors()[0];
    EXPECT_EQ(gScene.ShapeOps[2], kOpNone);
}

// The workers prepare facets side by side, each writing its facets' vertices and the slot after them: no
// two facets (the axis triad's included) may share a vertex slot, whatever the script made.
TEST_F(SceneTest, FacetsNeverShareAVertexSlot)
{
    std::vector<std::vector<std::string>> scripts = {
        {"Cyl(5,10);Tx(3);Fusion;", "Sph(8,4);Rz(30);Coupe;", "Par(4,4,4);Inter;"},
        {"Manu;Pt(0,0,0);Pt(10,0,0);Pt(0,10,0);Pt(0,0,10);Face(1,2,3);Face(1,3,4,2);Fusion;", "Cone(5,0,8);Fusion;"},
        {"Pt(0,20);Pt(0,0);Cercle(10,10,10,-90,90,0);EtiZ(-5,8,1);Tx(20);Fusion;", "Arbre(15,120,2,45,3,30);Fusion;",
         "Borgne(4,25);SymXY;Tz(120);Coupe;"},
    };
    for (const std::vector<std::string>& script : scripts) {
        ASSERT_TRUE(Run(ScriptLines(script))) << script[0];
        const Scene& s = gScene;
        std::vector<std::pair<int, int>> ranges;  // first and last slot of each facet, the copy of vertex 1 included
        for (int f = 0; f <= s.FacetCount; ++f)
            ranges.push_back({s.FacetTable[f].firstVertex, s.FacetTable[f].firstVertex + s.FacetTable[f].VertexCount});
        std::sort(ranges.begin(), ranges.end());
        for (size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_GE(ranges[i].first, 0);
            EXPECT_LT(ranges[i].second, s.vertexPoolUsed);
            if (i == 0) continue;
            EXPECT_GT(ranges[i].first, ranges[i - 1].second) << script[0] << ": facets overlap";
        }
    }
}

}  // namespace

// Tests of the Texte statement: the shapes and advance of strings, the accented letters composed from a base
// glyph, the quoted text kept as typed by the line cleaning and its rewrite, the placement of the ink, the
// checks and their messages, and the size the hint line shows.
#include "model/text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "render/depth_buffer.h"
#include "tests/render_support.h"
#include "tests/solid_check.h"
#include "tests/test_support.h"

namespace {

class TextTest : public CoreTest {
protected:
    // The box of shapes [first, last] along an axis.
    float Low(char axis, int first = 1, int last = 0) const
    {
        float low = MinCoordinate(first, axis);
        for (int m = first; m <= (last > 0 ? last : gScene.ShapeCount); ++m) low = std::min(low, MinCoordinate(m, axis));
        return low;
    }
    float High(char axis, int first = 1, int last = 0) const
    {
        float high = MaxCoordinate(first, axis);
        for (int m = first; m <= (last > 0 ? last : gScene.ShapeCount); ++m)
            high = std::max(high, MaxCoordinate(m, axis));
        return high;
    }
    // Texte at capital height 21: one model unit is one unit of the font.
    bool RunText(const std::string& text) { return Run({"Texte(21,1,\"" + text + "\");Fusion;"}); }
    // The shape's vertices, facet after facet.
    static std::vector<float> Vertices(int shape)
    {
        std::vector<float> values;
        for (int f = gScene.ShapeFirstFacet[shape]; f <= gScene.ShapeLastFacet[shape]; ++f)
            for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k) {
                const Point3& p = FacetVertices(f)[k];
                values.insert(values.end(), {p.x, p.y, p.z});
            }
        return values;
    }
};

TEST_F(TextTest, EachSegmentOfAStringIsOneConvexShapeAndTheGlyphsFollowByTheirAdvance)
{
    struct Case {
        const char* text;
        int shapes;
        int advance;  // font units: the ink of the text written twice moves by this much
    };
    const Case cases[] = {
        {"Marie", 44, 82}, {"I", 1, 8}, {"4e B", 37, 75}, {"l l", 2, 32}, {"~", 20, 24}, {"é", 17, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(RunText(c.text));
        ASSERT_EQ(gScene.ShapeCount, c.shapes);
        for (int m = 1; m <= gScene.ShapeCount; ++m) {
            EXPECT_EQ(gScene.ShapeKind[m], kKindText);
            EXPECT_EQ(ConvexSolidFault(m), "") << "shape " << m;
            EXPECT_EQ(MinCoordinate(m, 'z'), 0);
            EXPECT_EQ(MaxCoordinate(m, 'z'), 1);
        }
        const float width = High('x') - Low('x');
        ASSERT_TRUE(RunText(std::string(c.text) + c.text));
        EXPECT_EQ(gScene.ShapeCount, 2 * c.shapes);
        EXPECT_NEAR(High('x') - Low('x') - width, c.advance, 1e-4);
    }
}

TEST_F(TextTest, AccentedLettersAreTheBaseGlyphAndAccentStrokes)
{
    struct Case {
        const char* letter;
        const char* base;
        int kept;   // the base glyph's last strokes that the letter keeps (i loses its dot)
        int added;  // accent strokes, above the letter or, for the cedilla, under its baseline
    };
    const Case cases[] = {
        {"é", "e", 16, 1}, {"è", "e", 16, 1}, {"ê", "e", 16, 2}, {"ë", "e", 16, 8}, {"à", "a", 14, 1},
        {"â", "a", 14, 2}, {"ù", "u", 7, 1},  {"û", "u", 7, 2},   {"ô", "o", 16, 2}, {"î", "i", 1, 2},
        {"ï", "i", 1, 8},  {"ç", "c", 13, 4}, {"É", "E", 4, 1},   {"È", "E", 4, 1},  {"Ê", "E", 4, 2},
        {"Ë", "E", 4, 8},  {"À", "A", 3, 1},  {"Â", "A", 3, 2},   {"Ù", "U", 9, 1},  {"Û", "U", 9, 2},
        {"Ô", "O", 20, 2}, {"Î", "I", 1, 2},  {"Ï", "I", 1, 8},   {"Ç", "C", 17, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        // After an I, whose stem is the leftmost ink, the letter stands where its base glyph would.
        ASSERT_TRUE(RunText(std::string("I") + c.base));
        const int baseShapes = gScene.ShapeCount;
        std::vector<std::vector<float>> kept;
        for (int m = baseShapes - c.kept + 1; m <= baseShapes; ++m) kept.push_back(Vertices(m));
        const float keptTop = High('y', baseShapes - c.kept + 1), keptBottom = Low('y', baseShapes - c.kept + 1);
        ASSERT_TRUE(RunText(std::string("I") + c.letter));
        ASSERT_EQ(gScene.ShapeCount, 1 + c.kept + c.added);
        for (int k = 0; k < c.kept; ++k) EXPECT_EQ(Vertices(2 + k), kept[static_cast<size_t>(k)]) << "stroke " << k;
        const bool cedilla = c.base == std::string("c") || c.base == std::string("C");
        for (int m = 2 + c.kept; m <= gScene.ShapeCount; ++m) {
            if (cedilla)
                EXPECT_LT(MinCoordinate(m, 'y'), keptBottom) << "stroke " << m;
            else
                EXPECT_GT(MinCoordinate(m, 'y'), keptTop) << "stroke " << m;
        }
    }
}

TEST_F(TextTest, TheQuotedTextIsKeptAsTypedAndEveryOtherCharacterCleanedAsBefore)
{
    struct Case {
        const char* typed;
        const char* shown;  // the editor line after the run
        const char* error;  // nullptr: the run succeeds
    };
    const Case cases[] = {
        {"Texte(8,1,\"Marie Curie\");Fusion;", "Texte(8,1,\"Marie Curie\");Fusion;", nullptr},
        {"Texte ( 8 , 1 , \"a, b; c)\" ) ; Fusion ;", "Texte(8,1,\"a, b; c)\");Fusion;", nullptr},
        {"texte(8,1,1,\"Élève Ça\");Fusion;", "texte(8,1,1,\"Élève Ça\");Fusion;", nullptr},
        {"Texte(8,1,\"{x} #1\");Fusion;", "Texte(8,1,\"{x} #1\");Fusion;", nullptr},
        {"Piéce(2,3); Texte(8,1,\"é è\"); Fusion;", "Piece(2,3);Texte(8,1,\"é è\");Fusion;", nullptr},
        {"Texte(8,1,\"a b\");Fusion;Texte(6,1,\"c d\");Coupe;", "Texte(8,1,\"a b\");Fusion;Texte(6,1,\"c d\");Coupe;",
         nullptr},
        // a quote that is not Texte's is dropped, as is a second quote of the statement
        {"Par(1,1,1); Tx(5)\"; Fusion;", "Par(1,1,1);Tx(5);Fusion;", nullptr},
        {"Par(1,1,1);Fusion; Texte(8,1,\"a\") \"; Fusion;", "Par(1,1,1);Fusion;Texte(8,1,\"a\");Fusion;", nullptr},
        {"{\"a b\"} Par(1,1,1); Fusion;", "{\"a b\"} Par(1,1,1); Fusion;", nullptr},
        {"# Texte(8,1,\"a b\")", "# Texte(8,1,\"a b\")", nullptr},
        // a character without a Windows-1252 code survives the rewrite
        {"Texte (8,1,\"\xC5\x91\");Fusion;", ">>>>Texte(8,1,\"\xC5\x91\");Fusion;", "Caractère absent de la police : \xC5\x91"},
        {"Texte(8,1,\"Marie);Fusion;", ">>>>Texte(8,1,\"Marie);Fusion;", "Texte vide"},
        {"Texte(8,1);Fusion;", ">>>>Texte(8,1);Fusion;", "Texte vide"},
        {"Texte(8,1,\"  \");Fusion;", ">>>>Texte(8,1,\"  \");Fusion;", "Texte vide"},
        {"Texte(8,1,\"a\"b\");Fusion;", ">>>>Texte(8,1,\"a\"b);Fusion;", "Paramètres invalides"},
        {"Texte(8,1,\"a\")", ">>>>Texte(8,1,\"a\")", "Paramètres invalides"},
        {"Texte(8,1,1,1,1,\"a\");Fusion;", ">>>>Texte(8,1,1,1,1,\"a\");Fusion;", "Paramètres invalides"},
        {"Texte(8,,\"a\");Fusion;", ">>>>Texte(8,,\"a\");Fusion;", "Paramètres invalides"},
        {"Bidule; Texte(8,1,\"é\");", ">>>>Bidule;Texte(8,1,\"é\");", "Syntaxe ligne N° 1 : BIDULE;TEXTE(8,1,\"é\");"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        host.messages.clear();
        EXPECT_EQ(Run({c.typed}), c.error == nullptr);
        EXPECT_EQ(host.lines[0], c.shown);
        if (c.error != nullptr) {
            EXPECT_EQ(Errors(), std::vector<std::string>{c.error});
        }
    }
}

constexpr const char* kTooLong = "Texte trop long pour le dessin (plus de 100 traits alignés) : écrivez-le sur deux lignes";

TEST_F(TextTest, ChecksComeInTheirOrder)
{
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"Texte(0,1,\"\");", "Texte vide"},
        {"Texte(0,1,\"\xC5\x91\");", "Dimensions strictement positives"},
        {"Texte(0,1,\"a\");", "Dimensions strictement positives"},
        {"Texte(8,0,\"a\");", "Dimensions strictement positives"},
        {"Texte(8,1,1,0,\"a\");", "Dimensions strictement positives"},
        {"Texte(8,1,1,-1,\"a\");", "Dimensions strictement positives"},
        {"Texte(\"a\");", "Dimensions strictement positives"},
        {"Texte(8,1,\"a\xE2\x82\xAC\");", "Caractère absent de la police : \xE2\x82\xAC"},
        {"Texte(8,1,\"a\tb\");", "Caractère absent de la police : \t"},
        {"Texte(10^31,1,\"a\");", "Paramètres invalides"},
        {"Texte(8,1,\"mmmmmmmmmm\xC5\x91\");", "Caractère absent de la police : \xC5\x91"},
        // ten m cross 110 strokes along their x-height; eight with a stroke three times wider, all of theirs
        {"Texte(8,1,\"mmmmmmmmmm\");", kTooLong},
        {"Texte(8,1,0,3,\"mmmmmmmm\");", kTooLong},
        {"Par(1,1,1); Texte(8,1,\"a\");", "Opération topologique ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        host.messages.clear();
        EXPECT_FALSE(Run({c.line, "Fusion;"}));
        EXPECT_EQ(Errors(), std::vector<std::string>{c.error});
    }
}

TEST_F(TextTest, TheInkStartsAtTheOriginOrIsCentredOnItAndStandsOnTheBaseline)
{
    // "I" at height 8 with a stroke of 2: a stem from (1, 0) to (1, 8), its round ends one unit beyond.
    ASSERT_TRUE(Run({"Texte(8,3,0,2,\"I\");Fusion;"}));
    EXPECT_NEAR(Low('x'), 0, 1e-5);
    EXPECT_NEAR(High('x'), 2, 1e-5);
    EXPECT_NEAR(Low('y'), -1, 1e-5);
    EXPECT_NEAR(High('y'), 9, 1e-5);
    EXPECT_EQ(High('z'), 3);
    ASSERT_TRUE(Run({"Texte(8,1,1,\"Marie\");Fusion;"}));
    EXPECT_NEAR(Low('x'), -High('x'), 1e-4);
    EXPECT_NEAR(Low('y'), -0.5, 1e-5);
    // A flag other than exactly 1 does not centre.
    ASSERT_TRUE(Run({"Texte(8,1,2,\"Marie\");Fusion;"}));
    EXPECT_NEAR(Low('x'), 0, 1e-5);
}

TEST_F(TextTest, TheUpperHintLineShowsTheSizeOfEachTextAfterARun)
{
    ASSERT_TRUE(Run({"Par(60,15,3); Fusion;", "Texte(8,1,1,\"Marie\"); Tx(30); Ty(4); Tz(3); Fusion;",
                     "Texte(6,1,\"4e B\"); Tx(4); Ty(4); Tz(2.5); Coupe;"}));
    EXPECT_EQ(host.hintUpper, "Texte « Marie » : 29,6 x 9,4   Texte « 4e B » : 20,5 x 6,8");
    EXPECT_FALSE(Run({"Texte(8,1,1,\"Marie\");Fusion;", "Cyl(0,1);"}));
    EXPECT_NE(host.hintUpper.substr(0, 5), "Texte");
    ASSERT_TRUE(Run({"Par(60,15,3); Fusion;"}));
    EXPECT_EQ(host.hintUpper.substr(0, 7), "Exemple");
}

using TextPictureTest = RenderTest;

// "HI" at capital height 21 seen from above at scale 3: model x runs down the picture from row 350, y to the
// right from column 500. The H's stems stand at x = 1.3 and 15.3, its bar at y = 11; the I's stem at x = 23.3.
TEST_F(TextPictureTest, TheLettersAreDrawnWhereTheirStrokesLie)
{
    gView.latitude = ToRadians(90);
    Draw({"Texte(21,2,\"HI\");Fusion;"}, kRenduContItem);
    const auto at = [](double x, double y) { return Pixel(static_cast<int>(500 + 3 * y), static_cast<int>(350 + 3 * x)); };
    for (const double y : {3.0, 11.0, 19.0}) {
        EXPECT_NE(at(1.3, y), kWhite) << y;
        EXPECT_NE(at(15.3, y), kWhite) << y;
        EXPECT_NE(at(23.3, y), kWhite) << y;
        EXPECT_EQ(at(19.3, y), kWhite) << y;  // between the letters
    }
    EXPECT_NE(at(8.3, 11), kWhite);           // the bar
    EXPECT_EQ(at(8.3, 5), kWhite);            // under it and over it, the inside of the H
    EXPECT_EQ(at(8.3, 17), kWhite);
    EXPECT_EQ(at(15.3, 25), kWhite);          // above the letters
}

// Seen along its baseline, every stroke a line along the text meets is in that line's image column: the
// longest text the statement takes, on a plate, still leaves the depth buffer room.
TEST_F(TextPictureTest, TheLongestTextSeenAlongItsBaselineFitsTheDepthBuffer)
{
    Draw({"Par(100,20,2); Tz(-2); Fusion;", "Texte(8,1,\"mmmmmmmmm\");Ty(5);Fusion;"}, kRenduContItem);
    ASSERT_TRUE(gRun.scriptOk);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace

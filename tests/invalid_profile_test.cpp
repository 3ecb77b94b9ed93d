// Tests of the invalid-profile display: what it draws (axes, letters, the red polyline and the point
// numbers), the caption and message it shows, and that it stops the run only once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/profile.h"
#include "render/font.h"
#include "render/surface.h"
#include "script/scanner.h"
#include "tests/test_support.h"

namespace {
constexpr std::string_view kTail =
    "\r\rConsultez l'aide en ligne\r\rATTENTION : les échelles des abscisses et des ordonnées ne sont pas les "
    "mêmes";

class InvalidProfileTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        gRun.scriptOk = true;
        ClearImage();
    }

    static void SetBackup(const std::vector<Point3>& points)
    {
        gScene.BackupCount = static_cast<int>(points.size());
        for (size_t k = 0; k < points.size(); ++k) gScene.ProfileBackup[k + 1] = points[k];
    }

    // First span 108 (from the forced minimum -10 to 98) and second span 65 (-10 to 55): both scales are
    // exactly 10 pixels per unit, and the origin lands at pixel (130, 670).
    static void SetQuadrilateral() { SetBackup({{20, 10, 0}, {98, 10, 0}, {98, 55, 0}, {0, 40, 0}}); }

    static uint32_t At(int x, int y) { return FromRgb565(gSurface.pixels[y][x]); }

    // Whether the cell at (x, y) holds exactly the glyph of c in colour, compared with the font itself; only
    // the rows above the baseline, which are all that digits and capitals use.
    static bool HasGlyph(int x, int y, char c, uint32_t colour)
    {
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < kGlyphWidth; ++column)
                if ((At(x + column, y + row) == colour) != GlyphPixel(c, column, row)) return false;
        return true;
    }
};

TEST_F(InvalidProfileTest, ShowsTheKeywordPlaneAndMessageAndStopsTheRun)
{
    host.lines = {"Pt(0,0);Pt(1,1);EtiZ(0,5,0);"};
    SetQuadrilateral();
    InvalidProfileDisplay("Contour invalide", "ETIZ");
    EXPECT_FALSE(gRun.scriptOk);
    EXPECT_EQ(host.caption, "Sivek ETIZ, Nbdepts=4");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "ETIZ : travail dans le plan XY : Contour invalide" + std::string(kTail));
    EXPECT_EQ(host.repaints, 1);
    // The faulty line is not marked and the hint lines are left alone.
    EXPECT_EQ(host.lines[0], "Pt(0,0);Pt(1,1);EtiZ(0,5,0);");
    EXPECT_FALSE(host.hintRed);

    // Only the first error of a run is shown.
    ClearImage();
    InvalidProfileDisplay("Paramètres invalides", "ETIX");
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(host.caption, "Sivek ETIZ, Nbdepts=4");
    EXPECT_EQ(host.repaints, 1);
    EXPECT_EQ(At(600, 400), kWhite);
    EXPECT_EQ(At(500, 570), kWhite);
}

TEST_F(InvalidProfileTest, DrawsTheAxesThePolylineAndThePointNumbers)
{
    for (int y = 0; y < kSurfaceHeight; ++y)
        for (int x = 0; x < kSurfaceWidth; ++x) gSurface.pixels[y][x] = 0x1234;  // an earlier picture
    SetQuadrilateral();
    InvalidProfileDisplay("Contour invalide", "ETIZ");

    // Axes from the origin (130, 670): 100 pixels right and up, end points excluded.
    for (int k = 0; k < 100; ++k) {
        EXPECT_EQ(At(130 + k, 670), kBlack) << k;
        EXPECT_EQ(At(130, 670 - k), kBlack) << k;
    }
    EXPECT_EQ(At(230, 670), kWhite);
    EXPECT_EQ(At(130, 570), kWhite);
    EXPECT_TRUE(HasGlyph(140, 680, 'Z', kBlack));
    EXPECT_TRUE(HasGlyph(240, 680, 'X', kBlack));
    EXPECT_TRUE(HasGlyph(140, 580, 'Y', kBlack));

    // Points (20,10) (98,10) (98,55) (0,40) at pixels (330,570) (1110,570) (1110,120) (130,270).
    for (int x = 330; x < 1110; ++x) EXPECT_EQ(At(x, 570), kRed) << x;
    for (int y = 570; y > 120; --y) EXPECT_EQ(At(1110, y), kRed) << y;
    EXPECT_EQ(At(1110, 120), kRed);
    EXPECT_EQ(At(620, 120 + (270 - 120) / 2), kRed);  // the middle of the third side
    EXPECT_EQ(At(130, 270), kWhite);                  // not closed: the last point itself is not drawn
    EXPECT_EQ(At(230, 420), kWhite);                  // nor the side back to the first point
    EXPECT_EQ(At(329, 570), kWhite);

    // Numbers 10 pixels right of each point and 10 above it.
    EXPECT_TRUE(HasGlyph(340, 560, '1', kRed));
    EXPECT_TRUE(HasGlyph(1120, 560, '2', kRed));
    EXPECT_TRUE(HasGlyph(1120, 110, '3', kRed));
    EXPECT_TRUE(HasGlyph(140, 260, '4', kRed));

    EXPECT_EQ(At(600, 400), kWhite);
    EXPECT_EQ(At(0, 0), kWhite);
    EXPECT_EQ(At(kSurfaceWidth - 1, kSurfaceHeight - 1), kWhite);
}

TEST_F(InvalidProfileTest, AxisLettersAndPlaneFollowTheKeyword)
{
    const struct {
        const char* keyword;
        char horizontal, vertical, origin;
        const char* plane;
        const char* shown;
    } cases[] = {
        {"ETIX", 'Y', 'Z', 'X', " : travail dans le plan YZ : ", "ETIX"},
        {"PYRX", 'Y', 'Z', 'X', " : travail dans le plan YZ : ", "PYRX"},
        {"ETIY", 'Z', 'X', 'Y', " : travail dans le plan ZX : ", "ETIY"},
        {"PYRY", 'Z', 'X', 'Y', " : travail dans le plan ZX : ", "PYRY"},
        {"ETIZ", 'X', 'Y', 'Z', " : travail dans le plan XY : ", "ETIZ"},
        {"PYRZ", 'X', 'Y', 'Z', " : travail dans le plan XY : ", "PYRZ"},
        {"ETIR", 'X', 'Y', 'R', "", "ETIR"},
        {"REVX", 'Z', 'X', 'Y', " : travail dans le plan ZX : ", "REVX"},
        {"REVY", 'X', 'Y', 'Z', " : travail dans le plan XY : ", "REVY"},
        {"REVZ", 'Y', 'Z', 'X', " : travail dans le plan YZ : ", "REVZ"},
        {"REVO", 'Y', 'Z', 'X', " : travail dans le plan YZ : ", "REVZ"},
        {"PYRA", 'X', 'Y', 0, "", "PYRA"},
        {"INTE", 'X', 'Y', 0, "", "INTE"},
    };
    for (const auto& c : cases) {
        ResetProgramState(&host);
        host.messages.clear();
        gRun.scriptOk = true;
        SetQuadrilateral();
        InvalidProfileDisplay("Contour invalide", c.keyword);
        EXPECT_EQ(host.caption, std::string("Sivek ") + c.shown + ", Nbdepts=4");
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_EQ(Errors()[0], c.shown + std::string(c.plane) + "Contour invalide" + std::string(kTail));
        EXPECT_TRUE(HasGlyph(240, 680, c.horizontal, kBlack)) << c.keyword;
        EXPECT_TRUE(HasGlyph(140, 580, c.vertical, kBlack)) << c.keyword;
        EXPECT_TRUE(HasGlyph(140, 680, c.origin != 0 ? c.origin : ' ', kBlack)) << c.keyword;
    }
}

TEST_F(InvalidProfileTest, TakesTheKeywordOfTheStatementBeingExecuted)
{
    gRun.KeywordCode = kRevo;
    SetBackup({{5, 0, 0}, {5, 10, 0}});
    InvalidProfile("Contour invalide");
    EXPECT_EQ(host.caption, "Sivek REVZ, Nbdepts=2");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "REVZ : travail dans le plan YZ : Contour invalide" + std::string(kTail));

    ResetProgramState(&host);
    host.messages.clear();
    gRun.scriptOk = true;
    gRun.KeywordCode = kInter;
    SetBackup({});
    InvalidProfile("Cette forme doit être convexe");
    EXPECT_EQ(host.caption, "Sivek INTE, Nbdepts=0");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "INTECette forme doit être convexe" + std::string(kTail));
}

TEST_F(InvalidProfileTest, ExtremeCoordinatesStayOnThePicture)
{
    // An empty Profile still shows the axes: spans of 40 from the forced minima -10.
    SetBackup({});
    InvalidProfileDisplay("Contour invalide", "ETIZ");
    // Origin: x = 30 + 10 * 1080/40 = 300, y = 800 - round(30 + 10 * 650/40) = 800 - 192 (half to even).
    EXPECT_EQ(At(350, 608), kBlack);
    EXPECT_EQ(At(300, 558), kBlack);
    EXPECT_EQ(At(300, 607), kBlack);
    EXPECT_EQ(At(299, 607), kWhite);

    constexpr float kInf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<Point3>> profiles = {
        {{3e38f, -3e38f, 0}, {-3e38f, 3e38f, 0}, {0, 0, 0}},
        {{1e9f, 1e9f, 0}, {1e9f + 64, 1e9f, 0}, {1e9f, 1e9f + 64, 0}},
        {{-1e9f, -1e9f, 0}, {-1e9f, -1e9f + 64, 0}},
        {{kInf, 0, 0}, {-kInf, kInf, 0}, {std::nanf(""), 5, 0}, {1, 1, 0}},
    };
    for (const auto& profile : profiles) {
        ResetProgramState(&host);
        host.messages.clear();
        gRun.scriptOk = true;
        SetBackup(profile);
        InvalidProfileDisplay("Contour invalide", "ETIZ");
        EXPECT_FALSE(gRun.scriptOk);
        EXPECT_EQ(Errors().size(), 1u);
    }
    // Large but finite extents keep all points in the frame: the corners of a 2e38 square.
    bool redNearCorner = false;
    ResetProgramState(&host);
    gRun.scriptOk = true;
    SetBackup({{-1e38f, -1e38f, 0}, {1e38f, -1e38f, 0}, {1e38f, 1e38f, 0}});
    InvalidProfileDisplay("Contour invalide", "ETIZ");
    for (int x = 30; x < 40; ++x) redNearCorner = redNearCorner || At(x, 770) == kRed;
    EXPECT_TRUE(redNearCorner);
    EXPECT_EQ(At(1109, 770), kRed);
    EXPECT_EQ(At(1110, 400), kRed);
}
}  // namespace

// The exported solid: volumes of simple parts against their analytic values, every mesh closed, outward and
// free of degenerate triangles after rounding to floats, the files read back by admesh (STL) and parsed
// again (OFF) or read by lib3mf (3MF), the repair of triangles that rounding flattens, and sivek-cli export's exit
// codes and 3MF files.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "export/exact_solid.h"
#include "export/mesh_check.h"
#include "export/mesh_repair.h"
#include "export/shape_mesh.h"
#include "export/solid_export.h"
#include "export/solid_file.h"
#include "export/solid_model.h"
#include "model/scene.h"
#include "render/view.h"
#include "tests/file_support.h"
#include "tests/solid_files.h"
#include "tests/test_support.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// The area of the regular n-gon inscribed in a circle of radius r.
double PolygonArea(double r, int n = 32) { return 0.5 * n * r * r * std::sin(2 * kPi / n); }

// The sphere of radius r as Sph builds it (a meridian of 33 points from pole to pole turned in 32 steps),
// band by band as frusta of 32-gon pyramids, from latitude index first to last.
double SphereBands(double r, int first, int last)
{
    double volume = 0;
    for (int i = first; i < last; ++i) {
        const double a0 = i * kPi / 32 - kPi / 2, a1 = (i + 1) * kPi / 32 - kPi / 2;
        const double s0 = PolygonArea(r * std::cos(a0)), s1 = PolygonArea(r * std::cos(a1));
        volume += (r * std::sin(a1) - r * std::sin(a0)) / 3 * (s0 + s1 + std::sqrt(s0 * s1));
    }
    return volume;
}

struct AdmeshReport {
    int facets = -1, parts = -1, disconnected = -1, degenerate = -1, edgesFixed = -1, removed = -1, added = -1,
        reversed = -1, backwards = -1;
    double volume = 0;
};

int CountAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + text.find(':', at) + 1);
}

// admesh's own reading of an STL file, with all its checks and repairs (which must find nothing to do).
AdmeshReport ReadWithAdmesh(const std::string& path)
{
    std::string text;
    AdmeshReport r;
    if (!RunForOutput({"/usr/bin/admesh", path}, &text)) return r;
    r.facets = CountAfter(text, "Number of facets");
    r.parts = CountAfter(text, "Number of parts");
    r.disconnected = CountAfter(text, "Total disconnected facets");
    r.degenerate = CountAfter(text, "Degenerate facets");
    r.edgesFixed = CountAfter(text, "Edges fixed");
    r.removed = CountAfter(text, "Facets removed");
    r.added = CountAfter(text, "Facets added");
    r.reversed = CountAfter(text, "Facets reversed");
    r.backwards = CountAfter(text, "Backwards edges");
    const size_t at = text.find("Volume", text.find("Number of parts"));
    if (at != std::string::npos) r.volume = std::atof(text.c_str() + text.find(':', at) + 1);
    return r;
}

class ExportTest : public CoreTest {
protected:
    std::string base;

    void SetUp() override
    {
        CoreTest::SetUp();
        base = ::testing::TempDir() + "sivek_export_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    // As the program exports: the run builds the solids from the profiles as written.
    ExportResult Export(const std::vector<std::string>& lines, int piece = 0,
                        StoredPrecision precision = StoredPrecision::Float)
    {
        {
            const FlagGuard asWritten(&gScene.profileAsWritten, true);
            EXPECT_TRUE(Run(lines));
        }
        ExportSettings settings;
        settings.piece = piece;
        settings.precision = precision;
        return ComputeExport(CopySceneModel(), settings, nullptr);
    }

    // Each body closed, outward and without a flat triangle, and the files it makes read back whole: the STL
    // and OFF files from result, the 3MF file from the script's export in the six decimals lib3mf writes.
    void CheckFiles(const std::vector<std::string>& script, const ExportResult& result, int parts)
    {
        double volume = 0;
        size_t triangles = 0;
        for (const ExportBody& body : result.bodies) {
            EXPECT_EQ(MeshFault(body.mesh), "") << "piece " << body.piece;
            volume += body.volume;
            triangles += body.mesh.triangles.size();
        }
        std::string error;
        const std::string stl = base + ".stl", off = base + ".off", package = base + ".3mf";
        ASSERT_TRUE(WriteSolidFile(stl, result, &error)) << error;
        const AdmeshReport r = ReadWithAdmesh(stl);
        EXPECT_EQ(r.facets, static_cast<int>(triangles));
        EXPECT_EQ(r.parts, parts);
        EXPECT_EQ(r.disconnected, 0);
        EXPECT_EQ(r.degenerate, 0);
        EXPECT_EQ(r.edgesFixed, 0);
        EXPECT_EQ(r.removed, 0);
        EXPECT_EQ(r.added, 0);
        EXPECT_EQ(r.reversed, 0);
        EXPECT_EQ(r.backwards, 0);
        EXPECT_NEAR(r.volume, volume, 1e-4 * volume);
        ASSERT_TRUE(WriteSolidFile(off, result, &error)) << error;
        const TriangleMesh back = ReadOff(off);
        EXPECT_EQ(back.triangles.size(), triangles);
        EXPECT_NEAR(MeshVolume(back), volume, 1e-6 * volume);
        const ExportResult six = Export(script, 0, StoredPrecision::SixDecimals);
        ASSERT_EQ(six.error, "");
        ASSERT_TRUE(WriteSolidFile(package, six, &error)) << error;
        const Read3mf read = ReadWithLib3mf(package);
        ASSERT_TRUE(read.read);
        EXPECT_EQ(read.warnings, 0u);
        EXPECT_TRUE(read.allManifold);
        ASSERT_EQ(read.objects.size(), six.bodies.size());
        for (size_t i = 0; i < read.objects.size(); ++i) {
            EXPECT_EQ(read.objects[i].triangles.size(), six.bodies[i].mesh.triangles.size());
            EXPECT_EQ(MeshFault(read.objects[i]), "") << "object " << i + 1;
            EXPECT_NEAR(MeshVolume(read.objects[i]), six.bodies[i].volume, 1e-6 * six.bodies[i].volume);
            EXPECT_NEAR(six.bodies[i].volume, result.bodies[i].volume, 1e-5 * result.bodies[i].volume);
        }
        std::remove(stl.c_str());
        std::remove(off.c_str());
        std::remove(package.c_str());
    }
};

TEST_F(ExportTest, VolumesOfSimplePartsMatchTheirAnalyticValues)
{
    const struct {
        const char* name;
        std::vector<std::string> script;
        std::vector<double> volumes;  // per piece
        int parts;                    // separate shells in the file
    } kCases[] = {
        {"box minus 32-gon holes, one flush with both faces",
         {"Par(60,40,10); Fusion;", "Cyl(5,20); Tx(15); Ty(20); Tz(-5); Coupe;",
          "Cyl(5,20); Tx(45); Ty(20); Tz(-5); Coupe;", "Cyl(5,10); Tx(30); Ty(20); Coupe;"},
         {24000 - 3 * PolygonArea(5) * 10},
         1},
        {"touching boxes",
         {"Par(10,10,10); Fusion;", "Par(10,10,10); Tx(10); Fusion;", "Par(10,10,10); Tz(10); Fusion;"},
         {3000},
         1},
        {"pocket flush with the top",
         {"Par(40,40,10); Fusion;", "Par(20,20,5); Tx(10); Ty(10); Tz(5); Coupe;"},
         {14000},
         1},
        {"box intersected with a polyhedral sphere",
         {"Par(40,40,20); Tx(-20); Ty(-20); Fusion;", "Sph(10,10); Inter;"},
         {SphereBands(10, 16, 32)},
         1},
        {"part cut away entirely, then fused again",
         {"Par(10,10,10); Fusion;", "Par(20,20,20); Tx(-5); Ty(-5); Tz(-5); Coupe;", "Par(5,5,5); Fusion;"},
         {125},
         1},
        {"two pieces",
         {"Piece(1,1); Par(10,10,10); Fusion;", "Piece(2,2); Cyl(5,10); Tx(30); Fusion;"},
         {1000, PolygonArea(5) * 10},
         2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ExportResult result = Export(c.script);
        ASSERT_EQ(result.error, "");
        EXPECT_TRUE(result.warnings.empty()) << result.warnings[0];
        ASSERT_EQ(result.bodies.size(), c.volumes.size());
        for (size_t i = 0; i < c.volumes.size(); ++i)
            EXPECT_NEAR(result.bodies[i].volume, c.volumes[i], 1e-3 * c.volumes[i]);
        CheckFiles(c.script, result, c.parts);
    }
}

// A name on a plate: its strokes overlap one another and stand on the plate's top, or are cut into it.
TEST_F(ExportTest, ATextInReliefOrEngravedMakesOneClosedBody)
{
    const struct {
        const char* name;
        std::vector<std::string> script;
        bool relief;
    } kCases[] = {
        {"relief", {"Par(24,12,3); Fusion;", "NS:=16; Texte(8,1,1,\"Lé\"); Tx(12); Ty(2); Tz(3); Fusion;"}, true},
        {"engraved", {"Par(24,12,3); Fusion;", "NS:=16; Texte(6,1,\"4e\"); Tx(2); Ty(3); Tz(2.5); Coupe;"}, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ExportResult result = Export(c.script);
        ASSERT_EQ(result.error, "");
        EXPECT_TRUE(result.warnings.empty()) << result.warnings[0];
        ASSERT_EQ(result.bodies.size(), 1u);
        if (c.relief)
            EXPECT_GT(result.bodies[0].volume, 24 * 12 * 3 + 10);
        else
            EXPECT_LT(result.bodies[0].volume, 24 * 12 * 3 - 5);
        CheckFiles(c.script, result, 1);
    }
}

// The shortest edge of a body against its size: a cut passing next to a corner leaves slivers whose edges
// are a millionth of it or less.
double ShortestEdgeRatio(const TriangleMesh& mesh)
{
    double lo[3] = {mesh.points[0][0], mesh.points[0][1], mesh.points[0][2]}, hi[3] = {lo[0], lo[1], lo[2]};
    for (const auto& p : mesh.points)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[static_cast<size_t>(k)]);
            hi[k] = std::max(hi[k], p[static_cast<size_t>(k)]);
        }
    const double size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    double shortest = size;
    for (const auto& t : mesh.triangles)
        for (int k = 0; k < 3; ++k) {
            const auto& a = mesh.points[static_cast<size_t>(t[static_cast<size_t>(k)])];
            const auto& b = mesh.points[static_cast<size_t>(t[static_cast<size_t>((k + 1) % 3)])];
            shortest = std::min(shortest, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
        }
    return shortest / size;
}

TEST_F(ExportTest, EveryExampleGivesAClosedSolid)
{
    for (const std::string& name : Entries(SIVEK_EXAMPLES_DIR)) {
        SCOPED_TRACE(name);
        std::vector<std::string> lines;
        std::ifstream in(std::string(SIVEK_EXAMPLES_DIR) + "/" + name);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        const ExportResult result = Export(lines);
        ASSERT_EQ(result.error, "");
        EXPECT_TRUE(result.warnings.empty()) << result.warnings[0];
        for (const ExportBody& body : result.bodies) EXPECT_GE(ShortestEdgeRatio(body.mesh), 1e-6) << body.piece;
        CheckFiles(lines, result, static_cast<int>(result.bodies.size()));
    }
}

// The booleans cut the flat tops and bottoms of the shapes along each other's edges; what is left of those
// cuts would be cut again by every later boolean. Every point of the result must be a corner of its outline:
// no point whose triangles all lie in one horizontal plane.
TEST_F(ExportTest, FlatFacesKeepNoPointInside)
{
    const struct {
        const char* name;
        std::vector<std::string> script;
    } kCases[] = {
        {"cylinders in a row", {"Cyl(3,10); Fusion;", "Cyl(3,10); Tx(4); Fusion;", "Cyl(3,10); Tx(8); Fusion;"}},
        {"cylinders in a square",
         {"Cyl(3,10); Fusion;", "Cyl(3,10); Tx(4); Fusion;", "Cyl(3,10); Ty(4); Fusion;",
          "Cyl(3,10); Tx(4); Ty(4); Fusion;"}},
        {"boxes across each other", {"Par(10,10,10); Fusion;", "Par(10,10,10); Tx(5); Ty(5); Fusion;"}},
        {"plate with holes",
         {"Par(40,20,10); Fusion;", "Cyl(4,20); Tx(10); Ty(10); Tz(-5); Coupe;",
          "Cyl(4,20); Tx(30); Ty(10); Tz(-5); Coupe;"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ExportResult result = Export(c.script);
        ASSERT_EQ(result.bodies.size(), 1u);
        const TriangleMesh& mesh = result.bodies[0].mesh;
        std::vector<bool> used(mesh.points.size(), false), corner(mesh.points.size(), false);
        for (const auto& t : mesh.triangles) {
            const auto z = [&mesh](int i) { return mesh.points[static_cast<size_t>(i)][2]; };
            const bool horizontal = z(t[0]) == z(t[1]) && z(t[1]) == z(t[2]);
            for (const int i : t) {
                used[static_cast<size_t>(i)] = true;
                if (!horizontal) corner[static_cast<size_t>(i)] = true;
            }
        }
        int inside = 0;
        for (size_t i = 0; i < mesh.points.size(); ++i) inside += used[i] && !corner[i] ? 1 : 0;
        EXPECT_EQ(inside, 0);
        CheckFiles(c.script, result, 1);
    }
}

TEST_F(ExportTest, OnePieceAlone)
{
    const std::vector<std::string> script = {"Piece(1,1); Par(10,10,10); Fusion;",
                                             "Piece(2,2); Par(5,5,5); Tx(30); Fusion;"};
    const ExportResult second = Export(script, 2);
    ASSERT_EQ(second.bodies.size(), 1u);
    EXPECT_EQ(second.bodies[0].piece, 2);
    EXPECT_EQ(second.bodies[0].colour, 2);
    EXPECT_NEAR(second.bodies[0].volume, 125, 1e-9);
    EXPECT_EQ(Export(script, 3).error, "La pièce 3 n'existe pas");
}

TEST_F(ExportTest, WhatCannotBeExportedIsSaid)
{
    // Face statements that leave the shape open: left out, with a warning; a closed one is a solid.
    const ExportResult faces =
        Export({"Par(10,10,10); Fusion;", "Manu; Pt(0,0,20); Pt(5,0,20); Pt(0,5,20); Face(1,2,3); Fusion;"});
    ASSERT_EQ(faces.error, "");
    ASSERT_EQ(faces.warnings.size(), 1u);
    EXPECT_EQ(faces.warnings[0],
              "Ligne 2 : des facettes (Face) ne forment pas un solide (maillage ouvert), elles ne sont pas exportées");
    EXPECT_NEAR(faces.bodies[0].volume, 1000, 1e-9);
    const ExportResult tetrahedron = Export({"Manu;", "Pt(0,0,0); Pt(20,0,0); Pt(0,20,0); Pt(0,0,20);",
                                             "Face(1,3,2); Face(1,2,4); Face(1,4,3); Face(2,3,4);", "Fusion;"});
    ASSERT_EQ(tetrahedron.bodies.size(), 1u);
    EXPECT_TRUE(tetrahedron.warnings.empty());
    EXPECT_NEAR(tetrahedron.bodies[0].volume, 8000.0 / 6, 1e-9);

    // An intersection with a shape it does not meet leaves nothing: no empty file.
    const ExportResult empty = Export({"Par(10,10,10); Fusion;", "Par(10,10,10); Tx(50); Inter;"});
    EXPECT_TRUE(empty.bodies.empty());
    EXPECT_EQ(empty.warnings, std::vector<std::string>{"La pièce 1 est vide, elle n'est pas écrite"});
    EXPECT_EQ(empty.error, "Le solide est vide : aucun fichier n'est écrit");

    // Boxes meeting along an edge only cannot be one manifold: two volumes, and a warning.
    const ExportResult edge = Export({"Par(10,10,10); Fusion;", "Par(10,10,10); Tx(10); Ty(10); Fusion;"});
    ASSERT_EQ(edge.error, "");
    EXPECT_EQ(edge.warnings.size(), 1u);
    EXPECT_NEAR(edge.bodies[0].volume, 2000, 1e-9);
}

TEST_F(ExportTest, ProgressCountsTheShapesAndCancelStopsBeforeTheNextBoolean)
{
    ASSERT_TRUE(Run({"Par(60,40,10); Fusion;", "Cyl(5,20); Tx(15); Ty(20); Tz(-5); Coupe;",
                     "Cyl(5,20); Tx(45); Ty(20); Tz(-5); Coupe;"}));
    const ExportModel model = CopySceneModel();
    ExportProgress progress;
    ASSERT_EQ(ComputeExport(model, {}, &progress).error, "");
    EXPECT_EQ(progress.total, 3);
    EXPECT_EQ(progress.done, 3);
    ExportProgress cancelled;
    cancelled.cancel = true;
    const ExportResult result = ComputeExport(model, {}, &cancelled);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.bodies.empty());
}

// A tetrahedron whose bottom face is split at the middle of an edge that the side face keeps whole, the
// crack closed by a triangle with its three points on that edge: the flat triangle and the side face become
// two triangles through the middle point.
TEST(MeshRepairTest, AFlatTriangleIsFlippedWithItsNeighbour)
{
    TriangleMesh mesh{{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 0, 0}},
                      {{0, 2, 4}, {4, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
    EXPECT_EQ(MeshFault(mesh), "maillage ouvert");
    mesh.triangles.push_back({0, 4, 1});
    EXPECT_EQ(MeshFault(mesh), "triangle dégénéré");
    RemoveDegenerateTriangles(&mesh);
    EXPECT_EQ(MeshFault(mesh), "");
    EXPECT_EQ(mesh.triangles.size(), 6u);
    EXPECT_NEAR(MeshVolume(mesh), 4.0 / 3, 1e-12);
}

// Points that rounding to floats brings together are merged, and the triangles between them go.
TEST(MeshRepairTest, RoundingMergesPointsAndDropsCollapsedTriangles)
{
    const double e = 1e-9;  // far below a float's step at 1
    TriangleMesh mesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1 + e, 0, 0}},
                      {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {4, 2, 3}, {1, 2, 4}, {1, 4, 3}}};
    RoundToStored(&mesh, StoredPrecision::Float);
    EXPECT_EQ(mesh.points.size(), 4u);
    EXPECT_EQ(mesh.triangles.size(), 4u);
    EXPECT_EQ(MeshFault(mesh), "");
}

// Rounding brings a point onto the line through two of its neighbours where merging it into the nearer one
// would leave an edge of four triangles (the two points have a neighbour in common besides their own edge):
// that merge is refused and the point goes to the other end. The fixture is such a body from a random script.
TEST(MeshRepairTest, AMergeThatWouldJoinFourTrianglesIsRefused)
{
    TriangleMesh mesh = ReadOff(SIVEK_TEST_DATA_DIR "/merge_refused.off", false);
    ASSERT_EQ(MeshFault(mesh), "");
    const double volume = MeshVolume(mesh);
    RoundToStored(&mesh, StoredPrecision::Float);
    EXPECT_EQ(MeshFault(mesh), "");
    EXPECT_NEAR(MeshVolume(mesh), volume, 1e-6 * volume);
}

// The coordinates a 3MF file keeps: lib3mf writes a float's millionths, truncated, from the float product
// f * 1e6; each stored value is written back as itself, so that the mesh the checks saw is the file's.
TEST(MeshRepairTest, SixDecimalsAreWhatLib3mfWrites)
{
    const struct {
        float value, stored;
    } kCases[] = {
        {9e-7f, 0},                        // truncated, not rounded
        {1.99999988f, 1.999999f},          // 1.999999 and not 2
        {123.456787109375f, 123.456784f},  // the product rounds to a float first
        {-4.13999987f, -4.139999f},        // towards zero
        {4.09311485f, 4.093114f},          // the float nearest 4.093115 is written 4.093114
        {2147.5f, 2147.500032f},           // no 32-bit overflow
    };
    for (const auto& c : kCases) {
        const double stored = StoredCoordinate(c.value, StoredPrecision::SixDecimals);
        EXPECT_EQ(stored, static_cast<double>(c.stored)) << c.value;
        EXPECT_EQ(StoredCoordinate(stored, StoredPrecision::SixDecimals), stored) << c.value;
    }
}

// Where the outlines of many overlapping cylinders pass within a float's step of one another's corners, the
// booleans leave a cluster of points that rounding puts on one line, in fans whose neighbours across the
// long side are flat too (the fixture is such a cluster from a union of fifty cylinders, closed by a cone):
// the cluster's points are merged, the surface stays closed and keeps its volume.
TEST(MeshRepairTest, AClusterThatRoundingFlattensIsWelded)
{
    TriangleMesh mesh = ReadOff(SIVEK_TEST_DATA_DIR "/flat_cluster.off", false);
    ASSERT_EQ(mesh.triangles.size(), 102u);
    ASSERT_EQ(MeshFault(mesh), "");
    const double volume = MeshVolume(mesh);
    RoundToStored(&mesh, StoredPrecision::Float);
    EXPECT_EQ(MeshFault(mesh), "");
    EXPECT_NEAR(MeshVolume(mesh), volume, 1e-6 * volume);
    EXPECT_LT(mesh.points.size(), 53u);
}

// Scripts of standard shapes whose booleans crashed the release build: a union or an intersection whose
// result touched itself at a point came out of the corefinement with a vertex joining two fans of faces,
// and the next boolean ran on that broken mesh. Now such a step goes through Nef polyhedra.
TEST_F(ExportTest, ScriptsThatCrashedGiveValidSolids)
{
    const std::vector<std::string> kScripts[] = {
        {"Borgne(5,10);Ty(5);Tz(10);Tx(5);Fusion;", "Pt(0,0);Pt(10,0);Pt(0,10);PyrZ(5,7.5,10,1);Tz(10);Tx(5);Coupe;",
         "Par(10,10,10);Fusion;", "Sph(5,2.5);Coupe;"},
        {"Poly(5,3);EtiZ(0,10,1);Fusion;", "Cyl(5,10);Ry(30);Coupe;", "Pt(0,0);Pt(5,0);Pt(0,5);PyrZ(5,10,5,1);Inter;",
         "Arbre(5,20,1,45,1,45);Fusion;"},
    };
    for (const std::vector<std::string>& script : kScripts) {
        SCOPED_TRACE(script[0]);
        const ExportResult result = Export(script);
        ASSERT_EQ(result.error, "");
        ASSERT_EQ(result.bodies.size(), 1u);
        EXPECT_GT(result.bodies[0].volume, 0);
        if (result.warnings.empty())
            CheckFiles(script, result, 1);
        else
            EXPECT_EQ(StoredBodyFault(result.bodies[0].mesh, true), "");
    }
}

// The cone's base, 1e-6 off the cylinder's rim that cuts it, leaves a sliver of the exact solid thinner than
// a float's step: rounded, it turns inside out. Found by the random check; the file holds the two bodies only.
TEST_F(ExportTest, ASliverThatRoundingTurnsInsideOutIsLeftOut)
{
    const std::vector<std::string> script = {"Cone(10,5,5);Fusion;", "Cyl(10,15);Coupe;",
                                             "Cyl(5,5);Ry(180);Tz(-14.5);Tx(10);Fusion;",
                                             "Oblong(9.32,4.24);EtiZ(-5.28,4.72,1);Tx(0);Ry(30);Fusion;"};
    const ExportResult result = Export(script);
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.bodies.size(), 1u);
    EXPECT_EQ(StoredBodyFault(result.bodies[0].mesh, false), "");
    CheckFiles(script, result, 2);
}

// A five-pointed star drawn as one profile crosses itself: the sweep takes it for one convex shape, which
// crashed the export beside a box (EtiZ) or made it loop for ever (EtiX). The shape is refused with its line.
TEST_F(ExportTest, ASelfCrossingProfileIsRefusedWithItsLine)
{
    for (const char* sweep : {"EtiZ(0,2,1)", "EtiX(0,2,1)", "PyrZ(0,0,5,1)"}) {
        SCOPED_TRACE(sweep);
        const std::string star = std::string("Pt(0,10);Pt(6,-8);Pt(-9,3);Pt(9,3);Pt(-6,-8);") + sweep + ";Fusion;";
        const ExportResult result = Export({"Par(4,4,4);Tx(-2);Ty(-2);Fusion;", star});
        ASSERT_EQ(result.error, "");
        EXPECT_EQ(result.warnings,
                  std::vector<std::string>{"Ligne 2 : la forme n'est pas un solide valide (surface qui "
                                           "se coupe elle-même), elle n'est pas exportée"});
        ASSERT_EQ(result.bodies.size(), 1u);
        EXPECT_NEAR(result.bodies[0].volume, 64, 1e-9);
        EXPECT_EQ(Export({star}).error, "Le solide est vide : aucun fichier n'est écrit");
    }
}

// Shapes that touch only along an edge or at a point: the union is still the union (the Nef polyhedra hold
// it), its volume exact, and the file keeps the contact, which is said.
TEST_F(ExportTest, ShapesTouchingAlongAnEdgeGiveTheirUnion)
{
    const struct {
        const char* name;
        std::vector<std::string> script;
        double volume;
        bool touching;
    } kCases[] = {
        {"two boxes along an edge", {"Par(10,10,10);Fusion;", "Par(10,10,10);Tx(10);Ty(10);Fusion;"}, 2000, true},
        {"then a slab through both",
         {"Par(10,10,10);Fusion;", "Par(10,10,10);Tx(10);Ty(10);Fusion;", "Par(30,30,2);Tx(-5);Ty(-5);Tz(4);Fusion;"},
         3400,
         true},
        {"two boxes at a corner", {"Par(10,10,10);Fusion;", "Par(10,10,10);Tx(10);Ty(10);Tz(10);Fusion;"}, 2000, true},
        {"the edge cut away",
         {"Par(10,10,10);Fusion;", "Par(10,10,10);Tx(10);Ty(10);Fusion;", "Par(2,2,20);Tx(9);Ty(9);Tz(-5);Coupe;"},
         1980,
         false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ExportResult result = Export(c.script);
        ASSERT_EQ(result.error, "");
        ASSERT_EQ(result.bodies.size(), 1u);
        EXPECT_NEAR(result.bodies[0].volume, c.volume, 1e-9 * c.volume);
        if (c.touching) {
            EXPECT_EQ(result.warnings,
                      std::vector<std::string>{"Pièce 1 : des formes ne se touchent que par une arête ou "
                                               "un sommet, le fichier garde ce contact"});
            EXPECT_EQ(StoredBodyFault(result.bodies[0].mesh, true), "");
        } else {
            EXPECT_TRUE(result.warnings.empty());
            CheckFiles(c.script, result, 2);
        }
    }
}

// Facets given one by one that bound two tetrahedra sharing a corner: not written as an open half of them.
TEST_F(ExportTest, FacesThatDoNotBoundOneSolidAreSaid)
{
    const ExportResult result =
        Export({"Manu;", "Pt(0,0,0);Pt(10,0,0);Pt(0,10,0);Pt(0,0,10);Pt(-10,0,0);Pt(0,-10,0);Pt(0,0,-10);",
                "Face(1,3,2);Face(1,2,4);Face(1,4,3);Face(2,3,4);", "Face(1,5,6);Face(1,7,5);Face(1,6,7);Face(5,7,6);",
                "Fusion;"});
    EXPECT_EQ(
        result.warnings.front(),
        "Ligne 1 : des facettes (Face) ne forment pas un solide (sommet non manifold), elles ne sont pas exportées");
    EXPECT_EQ(result.error, "Le solide est vide : aucun fichier n'est écrit");
}

// A revolved profile with a groove is exported with the user's dimensions: every vertex on a point of the
// profile as written (the drawing's parts overlap by 0.3 and its bottom is lowered by 0.05), and the volume
// that of the profile turned in NS steps, to 0.01 %.
TEST_F(ExportTest, ARevolvedProfileKeepsItsDimensions)
{
    const std::vector<std::array<double, 2>> profile = {{40, 0}, {40, 7}, {31, 10.5}, {31, 13.5}, {40, 17}, {40, 24}};
    std::string points;
    for (const auto& p : profile) points += "Pt(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + ");";
    const ExportResult result = Export({"NS:=48;", points + "RevZ; Fusion;"});
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.bodies.size(), 1u);
    EXPECT_EQ(result.booleans, 0);  // the parts are glued where they meet
    for (const auto& p : result.bodies[0].mesh.points) {
        const double r = std::hypot(p[0], p[1]);
        bool onProfile = false;
        for (const auto& q : profile)
            onProfile = onProfile || (std::fabs(r - q[0]) < 1e-4 && std::fabs(p[2] - q[1]) < 1e-5);
        EXPECT_TRUE(onProfile) << r << " " << p[2];
    }
    double volume = 0;
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const double a0 = PolygonArea(profile[k][0], 48), a1 = PolygonArea(profile[k + 1][0], 48);
        volume += (profile[k + 1][1] - profile[k][1]) / 3 * (a0 + a1 + std::sqrt(a0 * a1));
    }
    EXPECT_NEAR(result.bodies[0].volume, volume, 1e-4 * volume);
    CheckFiles({"NS:=48;", points + "RevZ; Fusion;"}, result, 1);
}

// Shapes that change nothing cost nothing: the same cylinder a thousand times, a box within another, a
// cutter within another, an intersection with a shape around another.
TEST_F(ExportTest, SameAndContainedShapesNeedNoBoolean)
{
    std::vector<std::string> same(963, "Cyl(10,10);Fusion;");
    const ExportResult cylinders = Export(same);
    ASSERT_EQ(cylinders.error, "");
    EXPECT_EQ(cylinders.booleans, 0);
    EXPECT_NEAR(cylinders.bodies[0].volume, PolygonArea(10) * 10, 1e-6 * cylinders.bodies[0].volume);
    const struct {
        std::vector<std::string> script;
        int booleans;
        double volume;
    } kCases[] = {
        {{"Par(10,10,10);Fusion;", "Par(2,2,2);Tx(1);Ty(1);Fusion;", "Par(10,10,10);Fusion;"}, 0, 1000},
        {{"Par(10,10,10);Fusion;", "Par(2,2,20);Tx(4);Ty(4);Tz(-5);Coupe;", "Par(1,1,20);Tx(4);Ty(4);Tz(-5);Coupe;"},
         1,
         960},
        {{"Par(10,10,10);Fusion;", "Par(20,20,20);Tx(-5);Ty(-5);Tz(-5);Inter;", "Par(6,6,6);Tx(2);Ty(2);Tz(2);Inter;"},
         1,
         216},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script[1]);
        const ExportResult result = Export(c.script);
        ASSERT_EQ(result.error, "");
        EXPECT_EQ(result.booleans, c.booleans);
        EXPECT_NEAR(result.bodies[0].volume, c.volume, 1e-9 * c.volume);
    }
}

// A union of many shapes is a balanced tree: the faces handed to the booleans grow as n log n, where a
// chain of unions hands over the growing body again at every step (64 overlapping cylinders in a row).
TEST_F(ExportTest, UnionsFormABalancedTree)
{
    std::vector<std::string> script = {"NS:=12;"};
    for (int i = 0; i < 64; ++i) script.push_back("Cyl(3,10); Tx(" + std::to_string(4 * i) + "); Fusion;");
    const ExportResult result = Export(script);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.booleans, 63);
    EXPECT_LT(result.booleanFaces, 30000u);  // 15 864 as a balanced tree, 83 664 as a chain
}

// The genus of a closed surface, from its Euler characteristic: points - edges + triangles = 2 (shells - genus).
int Genus(const TriangleMesh& mesh)
{
    const std::vector<int> shell = ShellOfEachPoint(mesh);
    long shells = 0;
    for (size_t p = 0; p < shell.size(); ++p) shells += shell[p] == static_cast<int>(p) ? 1 : 0;
    const long euler = static_cast<long>(mesh.points.size()) - static_cast<long>(mesh.triangles.size()) / 2;
    return static_cast<int>(shells - euler / 2);
}

// Lean files: a body's surface keeps no point that is not a corner of it (none inside a flat region, none on
// a straight seam between two), so a part gets the fewest triangles its outline allows, and its genus is
// that of the solid (a plate with a hundred holes has genus 100).
TEST_F(ExportTest, BodiesKeepOnlyTheirCorners)
{
    std::vector<std::string> plate = {"NS:=12;", "Par(200,200,10); Fusion;"};
    for (int i = 0; i < 100; ++i)
        plate.push_back("Cyl(4,20); Tx(" + std::to_string(10 + 20 * (i % 10)) + "); Ty(" +
                        std::to_string(10 + 20 * (i / 10)) + "); Tz(-5); Coupe;");
    const struct {
        const char* name;
        std::vector<std::string> script;
        int genus;
        size_t triangles;
        double volume;
    } kCases[] = {
        // Walls 2 x 12 a hole, top and bottom 4 + 12 x 100 points around 100 holes, 4 sides.
        {"plate with 100 holes", plate, 100, 5212, 200 * 200 * 10 - 100 * 10 * PolygonArea(4, 12)},
        {"boxes stacked", {"Par(10,10,10); Fusion;", "Par(10,10,10); Tz(10); Fusion;"}, 0, 12, 2000},
        {"bars crossed", {"Par(30,4,4); Fusion;", "Par(4,30,4); Tx(13); Ty(-13); Fusion;"}, 0, 44, 2 * 480 - 64},
        {"square frame", {"Par(30,30,5); Fusion;", "Par(20,20,10); Tx(5); Ty(5); Tz(-2); Coupe;"}, 1, 32, 2500},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const ExportResult result = Export(c.script);
        ASSERT_EQ(result.error, "");
        ASSERT_EQ(result.bodies.size(), 1u);
        EXPECT_EQ(Genus(result.bodies[0].mesh), c.genus);
        EXPECT_EQ(result.bodies[0].mesh.triangles.size(), c.triangles);
        EXPECT_NEAR(result.bodies[0].volume, c.volume, 1e-6 * c.volume);
    }
}

std::vector<std::array<double, 3>> SortedPoints(const TriangleMesh& mesh)
{
    std::vector<std::array<double, 3>> points = mesh.points;
    std::sort(points.begin(), points.end());
    return points;
}

// The halves of a union tree are computed on several threads: the solid is the one a single thread computes,
// on the same points, with the same work, also with boxes touching along an edge. The corefinement orders its
// work by address, so the triangles may come in another order.
TEST_F(ExportTest, ThreadsGiveTheSameSolid)
{
    std::vector<std::string> cylinders = {"NS:=12;"};
    for (int i = 0; i < 8; ++i)
        cylinders.push_back("Cyl(3,10); Tx(" + std::to_string(4 * (i % 4)) + "); Ty(" + std::to_string(4 * (i / 4)) +
                            "); Fusion;");
    const std::vector<std::string> kScripts[] = {
        cylinders,
        {"Par(10,10,10);Fusion;", "Par(10,10,10);Tx(10);Ty(10);Fusion;", "Par(30,30,2);Tx(-5);Ty(-5);Tz(4);Fusion;",
         "Cyl(3,20);Tz(-5);Fusion;"},
    };
    for (const auto& script : kScripts) {
        SCOPED_TRACE(script[1]);
        ASSERT_TRUE(Run(script));
        const ExportModel model = CopySceneModel();
        ExportSettings settings;
        settings.threads = 1;
        const ExportResult alone = ComputeExport(model, settings, nullptr);
        ASSERT_EQ(alone.error, "");
        ASSERT_EQ(alone.bodies.size(), 1u);
        EXPECT_GT(alone.booleans, 2);
        settings.threads = 3;  // the first half is split again, the second not
        const ExportResult shared = ComputeExport(model, settings, nullptr);
        ASSERT_EQ(shared.error, "");
        ASSERT_EQ(shared.bodies.size(), 1u);
        EXPECT_EQ(SortedPoints(shared.bodies[0].mesh), SortedPoints(alone.bodies[0].mesh));
        EXPECT_EQ(shared.bodies[0].mesh.triangles.size(), alone.bodies[0].mesh.triangles.size());
        EXPECT_NEAR(shared.bodies[0].volume, alone.bodies[0].volume, 1e-9 * alone.bodies[0].volume);
        EXPECT_EQ(shared.booleans, alone.booleans);
        EXPECT_EQ(shared.booleanFaces, alone.booleanFaces);
        EXPECT_EQ(shared.warnings, alone.warnings);
    }
}

// The cancel flag is read inside a boolean, by the corefinement's visitor: a union that would succeed stops.
TEST_F(ExportTest, ACancelStopsABooleanFromInside)
{
    ASSERT_TRUE(Run({"Par(10,10,10);Fusion;", "Cyl(3,20);Fusion;"}));
    const ExportModel model = CopySceneModel();
    ExactSolidPtr solids[2];
    for (int i = 0; i < 2; ++i) {
        TriangleMesh mesh;
        std::string fault;
        ASSERT_TRUE(BuildShapeMesh(model, model.shapes[static_cast<size_t>(i)], &mesh, &fault)) << fault;
        solids[i] = MakeExactSolid(mesh);
    }
    std::atomic<bool> cancel{true};
    ComputationWatch watch;
    watch.cancel = &cancel;
    std::string fault;
    EXPECT_EQ(ApplyBoolean(solids[0].get(), solids[1].get(), BooleanOp::Union, &watch, &fault),
              BooleanOutcome::Stopped);
    EXPECT_EQ(watch.stopped, StopReason::Cancelled);
}

// The checks every shape and every body passes: an inward or a crossing surface is refused, however its
// volume adds up, and a cavity (an inner shell turned inwards) is not.
TEST(MeshCheckTest, InwardAndCrossingSurfacesAreRefused)
{
    const auto box = [](double x0, double x1, bool inward) {
        TriangleMesh mesh;
        for (int c = 0; c < 8; ++c) mesh.points.push_back({c & 1 ? x1 : x0, c & 2 ? x1 : x0, c & 4 ? x1 : x0});
        const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& q : quads) {
            mesh.triangles.push_back({q[0], q[1], q[2]});
            mesh.triangles.push_back({q[0], q[2], q[3]});
        }
        if (inward)
            for (auto& t : mesh.triangles) std::swap(t[1], t[2]);
        return mesh;
    };
    const auto both = [](TriangleMesh a, const TriangleMesh& b) {
        const int offset = static_cast<int>(a.points.size());
        a.points.insert(a.points.end(), b.points.begin(), b.points.end());
        for (const auto& t : b.triangles) a.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
        return a;
    };
    // The fault of a shape as built, and that of a body as its file stores it (where a crossing is not looked
    // for: rounding may leave one, within its step).
    const struct {
        const char* name;
        TriangleMesh mesh;
        const char* fault;
        const char* storedFault;
    } kCases[] = {
        {"box", box(0, 10, false), "", ""},
        {"box turned inwards", box(0, 10, true), "maillage orienté vers l'intérieur",
         "maillage orienté vers l'intérieur"},
        {"box with a cavity", both(box(0, 10, false), box(2, 8, true)), "", ""},
        {"box and an inward box beside it", both(box(0, 10, false), box(20, 22, true)),
         "maillage orienté vers l'intérieur", "maillage orienté vers l'intérieur"},
        {"box within a box", both(box(0, 10, false), box(2, 8, false)), "maillage orienté vers l'intérieur", ""},
        {"boxes crossing", both(box(0, 10, false), box(5, 15, false)), "surface qui se coupe elle-même", ""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(MeshFault(c.mesh), c.fault) << c.name;
        EXPECT_EQ(StoredBodyFault(c.mesh, false), c.storedFault) << c.name;
    }
}
}  // namespace

// The exported solid: volumes of simple parts against their analytic values, every mesh closed, outward and
// free of degenerate triangles after rounding to floats, the files read back by admesh (STL) and parsed
// again (OFF) or read by lib3mf (3MF), the repair of triangles that rounding flattens, and sivek-cli export's exit
// codes and 3MF files.
#include <Model/COM/NMR_DLLInterfaces.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "export/mesh_repair.h"
#include "export/solid_export.h"
#include "export/solid_file.h"
#include "export/solid_model.h"
#include "tests/file_support.h"
#include "tests/test_support.h"

// Debian's lib3mf 1.8.1 leaves a few blocks of libzip allocated once a package is written or read; they are
// not ours, and the leak check of the sanitizer build would otherwise fail every run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libzip.so\n"; }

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

TriangleMesh ReadOff(const std::string& path)
{
    std::ifstream in(path);
    std::string magic;
    size_t points = 0, triangles = 0, edges = 0;
    in >> magic >> points >> triangles >> edges;
    TriangleMesh mesh;
    mesh.points.resize(points);
    for (auto& p : mesh.points) in >> p[0] >> p[1] >> p[2];
    for (size_t i = 0; i < triangles; ++i) {
        int n = 0;
        std::array<int, 3> t{};
        in >> n >> t[0] >> t[1] >> t[2];
        if (n == 3) mesh.triangles.push_back(t);
    }
    return mesh;
}

// lib3mf's reading of a 3MF package: its mesh objects, each checked manifold and oriented by lib3mf.
struct Read3mf {
    bool read = false;
    unsigned warnings = 0;
    std::vector<TriangleMesh> objects;
    bool allManifold = true;
};

Read3mf ReadWithLib3mf(const std::string& path)
{
    using namespace NMR;
    Read3mf r;
    PLib3MFModel* model = nullptr;
    if (lib3mf_createmodel(&model) != LIB3MF_OK) return r;
    PLib3MFModelReader* reader = nullptr;
    PLib3MFModelResourceIterator* objects = nullptr;
    if (lib3mf_model_queryreader(model, "3mf", &reader) == LIB3MF_OK &&
        lib3mf_reader_readfromfileutf8(reader, path.c_str()) == LIB3MF_OK &&
        lib3mf_reader_getwarningcount(reader, &r.warnings) == LIB3MF_OK &&
        lib3mf_model_getmeshobjects(model, &objects) == LIB3MF_OK) {
        r.read = true;
        BOOL more = false;
        while (lib3mf_resourceiterator_movenext(objects, &more) == LIB3MF_OK && more) {
            PLib3MFModelResource* object = nullptr;
            lib3mf_resourceiterator_getcurrent(objects, &object);
            DWORD vertexCount = 0, triangleCount = 0;
            lib3mf_meshobject_getvertexcount(object, &vertexCount);
            lib3mf_meshobject_gettrianglecount(object, &triangleCount);
            std::vector<MODELMESHVERTEX> vertices(vertexCount);
            std::vector<MODELMESHTRIANGLE> triangles(triangleCount);
            lib3mf_meshobject_getvertices(object, vertices.data(), vertexCount, nullptr);
            lib3mf_meshobject_gettriangleindices(object, triangles.data(), triangleCount, nullptr);
            BOOL manifold = false;
            lib3mf_meshobject_ismanifoldandoriented(object, &manifold);
            r.allManifold = r.allManifold && manifold;
            TriangleMesh mesh;
            for (const MODELMESHVERTEX& v : vertices)
                mesh.points.push_back({v.m_fPosition[0], v.m_fPosition[1], v.m_fPosition[2]});
            for (const MODELMESHTRIANGLE& t : triangles)
                mesh.triangles.push_back({static_cast<int>(t.m_nIndices[0]), static_cast<int>(t.m_nIndices[1]),
                                          static_cast<int>(t.m_nIndices[2])});
            r.objects.push_back(std::move(mesh));
            lib3mf_release(object);
        }
    }
    if (objects != nullptr) lib3mf_release(objects);
    if (reader != nullptr) lib3mf_release(reader);
    lib3mf_release(model);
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

    ExportResult Export(const std::vector<std::string>& lines, int piece = 0)
    {
        EXPECT_TRUE(Run(lines));
        return ComputeExport(CopySceneModel(), piece, nullptr);
    }

    // Each body closed, outward and without a flat triangle, and the files it makes read back whole.
    void CheckFiles(const ExportResult& result, int parts)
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
        ASSERT_TRUE(WriteSolidFile(package, result, &error)) << error;
        const Read3mf read = ReadWithLib3mf(package);
        ASSERT_TRUE(read.read);
        EXPECT_EQ(read.warnings, 0u);
        EXPECT_TRUE(read.allManifold);
        ASSERT_EQ(read.objects.size(), result.bodies.size());
        for (size_t i = 0; i < read.objects.size(); ++i) {
            EXPECT_EQ(read.objects[i].triangles.size(), result.bodies[i].mesh.triangles.size());
            EXPECT_NEAR(MeshVolume(read.objects[i]), result.bodies[i].volume, 1e-6 * result.bodies[i].volume);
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
        CheckFiles(result, c.parts);
    }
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
        CheckFiles(result, static_cast<int>(result.bodies.size()));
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
        CheckFiles(result, 1);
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
              "Ligne 2 : des facettes (Face) ne forment pas un solide fermé, elles ne sont pas exportées");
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
    ASSERT_EQ(ComputeExport(model, 0, &progress).error, "");
    EXPECT_EQ(progress.total, 3);
    EXPECT_EQ(progress.done, 3);
    ExportProgress cancelled;
    cancelled.cancel = true;
    const ExportResult result = ComputeExport(model, 0, &cancelled);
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
    RoundToFloat(&mesh);
    EXPECT_EQ(mesh.points.size(), 4u);
    EXPECT_EQ(mesh.triangles.size(), 4u);
    EXPECT_EQ(MeshFault(mesh), "");
}

// Where the outlines of many overlapping cylinders pass within a float's step of one another's corners, the
// booleans leave a cluster of points that rounding puts on one line, in fans whose neighbours across the
// long side are flat too (the fixture is such a cluster from a union of fifty cylinders, closed by a cone):
// the cluster's points are merged, the surface stays closed and keeps its volume.
TEST(MeshRepairTest, AClusterThatRoundingFlattensIsWelded)
{
    TriangleMesh mesh = ReadOff(SIVEK_TEST_DATA_DIR "/flat_cluster.off");
    ASSERT_EQ(mesh.triangles.size(), 102u);
    ASSERT_EQ(MeshFault(mesh), "");
    const double volume = MeshVolume(mesh);
    RoundToFloat(&mesh);
    EXPECT_EQ(MeshFault(mesh), "");
    EXPECT_NEAR(MeshVolume(mesh), volume, 1e-6 * volume);
    EXPECT_LT(mesh.points.size(), 53u);
}

TEST_F(ExportTest, CliWritesTheFileOrNothing)
{
    const std::string script = base + ".txt", out = base + ".stl";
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
    WriteFile(script, "Piece(1,1); Par(10,10,10); Fusion;\nPiece(2,0); Par(5,5,5); Tx(30); Fusion;\n");
    EXPECT_EQ(cli({"export", script, "-o", out}, &output, &errors), 0);
    EXPECT_EQ(output, "pièce 1 : 12 triangles, volume 1000.00 ; pièce 2 : 12 triangles, volume 125.00\n");
    EXPECT_EQ(ReadFile(out).size(), 84u + 24 * 50);
    EXPECT_EQ(cli({"export", script, "-o", out, "--piece", "2"}, &output, &errors), 0);
    EXPECT_EQ(output, "pièce 2 : 12 triangles, volume 125.00\n");
    std::remove(out.c_str());

    WriteFile(script, "Par(10,10,10); Fusion;\nCyl(0,3); Fusion;\n");
    EXPECT_EQ(cli({"export", script, "-o", out}, &output, &errors), 1);
    EXPECT_EQ(errors.substr(0, script.size() + 3), script + ":2:");
    EXPECT_TRUE(ReadFile(out).empty());

    EXPECT_EQ(cli({"export", script, "-o", base + ".obj"}, &output, &errors), 2);
    EXPECT_EQ(cli({"export", script}, &output, &errors), 2);
    EXPECT_EQ(cli({"export", script, "-o", out, "--piece", "0"}, &output, &errors), 2);
    EXPECT_EQ(cli({"export", script, "-o", out, "--view", "0,0,0"}, &output, &errors), 2);
    std::remove(script.c_str());
}
// The program at path run with arguments; its exit status (-1 when it did not end normally), its standard
// error in *errors.
int RunProgram(const std::string& path, const std::vector<std::string>& arguments, std::string* errors)
{
    const std::string errorFile = ::testing::TempDir() + "sivek_export_errors.txt";
    std::vector<const char*> argv = {path.c_str()};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const int output = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t child = fork();
    if (child == 0) {
        dup2(output, STDOUT_FILENO);
        dup2(error, STDERR_FILENO);
        execv(path.c_str(), const_cast<char**>(argv.data()));
        _exit(127);
    }
    close(output);
    close(error);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    *errors = ReadFile(errorFile);
    std::remove(errorFile.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program sivek-cli loads lib3mf when it writes a 3MF file: every body read back whole by lib3mf, with
// the volume the export computed.
TEST_F(ExportTest, TheCliProgramWrites3mfFiles)
{
    const std::string script = base + ".txt", package = base + ".3mf";
    WriteFile(script, "Piece(1,1); Par(10,10,10); Fusion;\nPiece(2,3); Cyl(4,12); Tx(30); Fusion; Par(2,2,20); Tx(29); Coupe;\n");
    const ExportResult expected = Export({"Piece(1,1); Par(10,10,10); Fusion;",
                                          "Piece(2,3); Cyl(4,12); Tx(30); Fusion; Par(2,2,20); Tx(29); Coupe;"});
    std::string errors;
    ASSERT_EQ(RunProgram(SIVEK_CLI_PATH, {"export", script, "-o", package}, &errors), 0) << errors;
    const Read3mf read = ReadWithLib3mf(package);
    ASSERT_TRUE(read.read);
    EXPECT_EQ(read.warnings, 0u);
    ASSERT_EQ(read.objects.size(), expected.bodies.size());
    for (size_t i = 0; i < read.objects.size(); ++i) {
        EXPECT_EQ(read.objects[i].triangles.size(), expected.bodies[i].mesh.triangles.size());
        EXPECT_NEAR(MeshVolume(read.objects[i]), expected.bodies[i].volume, 1e-6 * expected.bodies[i].volume);
    }
    std::remove(package.c_str());
    std::remove(script.c_str());
}
}  // namespace

// Fuzz target: the export's mesh steps without the booleans. The first byte chooses the input: a script,
// whose shapes are built as meshes (the profiles as the export runs them, or as drawn) and glued part to
// part; or a triangle mesh made from the bytes, near-degenerate on purpose, merged and repaired. Every mesh
// is then rounded as STL and as 3MF store it, repaired and checked. A failed check is not a finding; an
// index out of range, a point left without a triangle, a non-finite coordinate, a crash or a hang is.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/mesh_check.h"
#include "export/mesh_repair.h"
#include "export/shape_mesh.h"
#include "export/solid_model.h"
#include "host/headless_host.h"
#include "model/scene.h"
#include "render/view.h"
#include "script/runner.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
// Larger models only take longer without reaching other code, and so do more shapes (a Texte makes dozens).
constexpr size_t kMaxCorners = 20000;
constexpr size_t kMaxMeshedShapes = 8;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "mesh step: %s\n", what);
    std::abort();
}

void CheckIndices(const TriangleMesh& mesh)
{
    for (const auto& t : mesh.triangles)
        for (const int c : t)
            if (c < 0 || static_cast<size_t>(c) >= mesh.points.size()) Fail("point number out of range");
}

// Rounded both ways, each repaired and checked: every point used and finite.
void RoundAndCheck(const TriangleMesh& mesh)
{
    for (const StoredPrecision precision : {StoredPrecision::Float, StoredPrecision::SixDecimals}) {
        TriangleMesh rounded = mesh;
        RoundToStored(&rounded, precision);
        CheckIndices(rounded);
        std::vector<bool> used(rounded.points.size(), false);
        for (const auto& t : rounded.triangles)
            for (const int c : t) used[static_cast<size_t>(c)] = true;
        for (size_t i = 0; i < rounded.points.size(); ++i) {
            if (!used[i]) Fail("point without a triangle after rounding");
            for (const double c : rounded.points[i])
                if (!std::isfinite(c) || StoredCoordinate(c, precision) != c) Fail("coordinate not as stored");
        }
        MeshFault(rounded);
        StoredBodyFault(rounded, true);
    }
}

void FromScript(const uint8_t* data, size_t size, bool asWritten)
{
    HeadlessHost& host = StartedHost();
    host.lines = InputLines(data, size, 40);
    host.messages.clear();
    {
        const FlagGuard flag(&gScene.profileAsWritten, asWritten);
        Relecture();
    }
    if (!gRun.scriptOk) return;
    const ExportModel model = CopySceneModel();
    if (model.corners.size() > kMaxCorners) return;
    std::vector<TriangleMesh> group;
    for (size_t i = 0; i < model.shapes.size() && i < kMaxMeshedShapes; ++i) {
        TriangleMesh mesh;
        std::string fault;
        const bool built = BuildShapeMesh(model, model.shapes[i], &mesh, &fault);
        CheckIndices(mesh);
        if (built != fault.empty()) Fail("built shape with a fault, or a fault without one");
        if (!built) continue;
        RoundAndCheck(mesh);
        if (!group.empty() && model.shapes[i].group != model.shapes[i - 1].group) group.clear();
        group.push_back(mesh);
        TriangleMesh glued;
        if (group.size() > 1 && GlueParts(group, &glued)) CheckIndices(glued);
        if (i > 0) LiesWithin(mesh, group.front());
    }
}

// Points on a small grid, each nudged by a few float steps, and triangles between them.
void FromBytes(const uint8_t* data, size_t size)
{
    if (size < 2) return;
    const size_t count = 1 + data[0] % 32;
    TriangleMesh mesh;
    size_t at = 1;
    for (size_t i = 0; i < count && at + 3 < size; ++i, at += 4) {
        std::array<double, 3> p{};
        for (int k = 0; k < 3; ++k)
            p[static_cast<size_t>(k)] = static_cast<int8_t>(data[at + static_cast<size_t>(k)]) % 8;
        const int nudge = static_cast<int8_t>(data[at + 3]);
        p[static_cast<size_t>(nudge & 3) % 3] += nudge * 1e-7;
        mesh.points.push_back(p);
    }
    if (mesh.points.empty()) return;
    for (; at + 2 < size; at += 3)
        mesh.triangles.push_back({data[at] % static_cast<int>(mesh.points.size()),
                                  data[at + 1] % static_cast<int>(mesh.points.size()),
                                  data[at + 2] % static_cast<int>(mesh.points.size())});
    MergeEqualPoints(&mesh);
    CheckIndices(mesh);
    RemoveDegenerateTriangles(&mesh);
    CheckIndices(mesh);
    MeshFault(mesh);
    StoredBodyFault(mesh, false);
    LiesWithin(mesh, mesh);
    RoundAndCheck(mesh);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    if (data[0] < 128)
        FromScript(data + 1, size - 1, data[0] % 2 == 0);
    else
        FromBytes(data + 1, size - 1);
    return 0;
}

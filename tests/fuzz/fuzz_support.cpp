// Shared by the fuzz targets.
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/startup.h"
#include "model/scene.h"
#include "script/runner.h"

HeadlessHost& StartedHost()
{
    static HeadlessHost host;
    static const bool started = (StartCore(&host), true);
    (void)started;
    return host;
}

std::vector<std::string> InputLines(const uint8_t* data, size_t size, size_t maxLines)
{
    std::vector<std::string> lines;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty() && lines.size() < maxLines) {
        const size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

namespace {
[[noreturn]] void Fail(const char* what, int at)
{
    std::fprintf(stderr, "inconsistent model: %s (%d)\n", what, at);
    std::abort();
}
}  // namespace

void CheckModel()
{
    const Scene& s = gScene;
    if (s.ShapeCount < 0 || s.ShapeCount >= kShapeLimit) Fail("shape count", s.ShapeCount);
    if (s.FacetCount < 0 || s.FacetCount > kMaxFacetNumber) Fail("facet count", s.FacetCount);
    if (s.vertexPoolUsed < 0 || s.vertexPoolUsed > kVertexPoolCapacity) Fail("vertex pool", s.vertexPoolUsed);
    // Face statements before the first shape leave facets that belong to no shape; every later shape
    // starts where the one before it ends.
    int expectedFirst = s.ShapeCount > 0 ? s.ShapeFirstFacet[1] : 1;
    if (expectedFirst < 1) Fail("first shape before facet 1", expectedFirst);
    for (int f = 1; f < expectedFirst && f <= s.FacetCount; ++f)
        if (s.FacetTable[f].Tag >= 0) Fail("facet before the first shape not made by Face", f);
    int group = 1;
    for (int m = 1; m <= s.ShapeCount; ++m) {
        if (s.ShapeFirstFacet[m] != expectedFirst) Fail("shapes not contiguous", m);
        if (s.ShapeLastFacet[m] < s.ShapeFirstFacet[m] - 1) Fail("negative facet range", m);
        if (s.ShapeKind[m] > kKindText) Fail("shape kind", m);
        if (s.ShapeOps[m] > kOpInter) Fail("shape op", m);
        if (s.ShapeColour[m] > 7) Fail("shape colour", m);
        if (s.ShapePiece[m] == 0) Fail("shape piece", m);
        if (s.ShapeGroup[m] < group || s.ShapeGroup[m] > s.GroupCount + 1) Fail("shape group", m);
        group = s.ShapeGroup[m];
        expectedFirst = s.ShapeLastFacet[m] + 1;
    }
    if (s.ShapeCount > 0 && s.ShapeLastFacet[s.ShapeCount] > s.FacetCount) Fail("shape past the facets", s.ShapeCount);
    // A successful run holds exactly the shapes' facets, those of Face statements before them included.
    if (gRun.scriptOk && s.FacetCount != expectedFirst - 1)
        Fail("facets beyond the shapes", s.FacetCount);
    for (int f = 1; f <= s.FacetCount; ++f) {
        const Facet& facet = s.FacetTable[f];
        if (facet.VertexCount < 1) Fail("facet without vertices", f);
        if (facet.firstVertex < 0 || facet.firstVertex + facet.VertexCount + 1 > s.vertexPoolUsed)
            Fail("facet vertices outside the pool", f);
        const int tag = facet.Tag < 0 ? -facet.Tag : facet.Tag;
        if (tag < 2 || tag > kSectionTag) Fail("tag out of range", f);
    }
}

// The fixture every test of the core uses.
#include "tests/test_support.h"

#include <algorithm>
#include <limits>

#include "host/startup.h"

std::vector<std::string> LineStrings(const ScriptLines& lines)
{
    std::vector<std::string> strings;
    for (size_t i = 0; i < lines.size(); ++i) strings.emplace_back(lines[i]);
    return strings;
}

void ResetProgramState(HeadlessHost* host) { StartCore(host); }

bool CoreTest::Run(ScriptLines lines)
{
    host.lines = std::move(lines);
    Relecture();
    return gRun.scriptOk;
}

std::vector<std::string> CoreTest::Errors() const
{
    std::vector<std::string> errors;
    for (const RecordedMessage& message : host.messages)
        if (message.kind == RecordedMessage::Error) errors.push_back(message.text);
    return errors;
}

namespace {
float Coordinate(const Point3& p, char axis) { return axis == 'x' ? p.x : axis == 'y' ? p.y : p.z; }

float Extreme(int shape, char axis, bool largest)
{
    float best = largest ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    for (int f = gScene.ShapeFirstFacet[shape]; f <= gScene.ShapeLastFacet[shape]; ++f) {
        const Point3* v = FacetVertices(f);
        for (int k = 0; k < gScene.FacetTable[f].VertexCount; ++k) {
            const float c = Coordinate(v[k], axis);
            best = largest ? std::max(best, c) : std::min(best, c);
        }
    }
    return best;
}
}  // namespace

float CoreTest::MinCoordinate(int shape, char axis) const { return Extreme(shape, axis, false); }
float CoreTest::MaxCoordinate(int shape, char axis) const { return Extreme(shape, axis, true); }

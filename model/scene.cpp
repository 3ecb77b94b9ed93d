// The scene model's tables and the operations that fill them: facets, shapes, tags, pieces, colours, the
// statements that work on the model itself, and the completion at the end of a run.
#include "model/scene.h"

#include <charconv>

#include "model/profile.h"
#include "model/solids.h"
#include "script/error_report.h"
#include "script/runner.h"

Scene gScene;

namespace {
// The AxisTriad takes the first pool slots: three vertices and the closing copy.
constexpr int kAxisTriadSlots = 4;
}  // namespace

void ResetModel()
{
    Scene& s = gScene;
    s.ShapeCount = 0;
    s.GroupCount = 0;
    s.TagCounter = 0;
    s.FacetCount = 0;
    s.vertexPoolUsed = kAxisTriadSlots;
    s.PointCount = 0;
    for (uint8_t& op : s.ShapeOps) op = kOpNone;
    for (int32_t& line : s.ShapeLine) line = 0;
    for (uint8_t& colour : s.PieceColour) colour = 0;
    s.CurrentPiece = 1;
    s.CurrentColour = 0;
    s.GroupStart = 0;
}

void RefillAxisTriad()
{
    Facet& triad = gScene.FacetTable[0];
    triad = Facet{};
    triad.VertexCount = 3;
    triad.firstVertex = 0;
    Point3* v = FacetVertices(0);
    v[0] = {100, 0, 0};
    v[1] = {0, 100, 0};
    v[2] = {0, 0, 100};
    v[3] = kOrigin;
}

void SetSegmentCount(int count)
{
    Scene& s = gScene;
    s.SegmentCount = count;
    const float step = static_cast<float>(2 * kPiExtended / count);
    for (int k = 1; k <= count; ++k) {
        s.CosTable[k] = CosF(Extended(k) * step);
        s.SinTable[k] = SinF(Extended(k) * step);
    }
}

int NextTag()
{
    int& counter = gScene.TagCounter;
    do {
        ++counter;
    } while ((counter & 0xFF) == 0 || (counter & 0xFF) == 1 || (counter & 0xFF) == 255);
    return counter % 256;
}

namespace {
void ReportFacetLimit(int facetNumber)
{
    char text[48] = "Trop de facettes : ";
    constexpr int prefix = sizeof("Trop de facettes : ") - 1;
    const auto result = std::to_chars(text + prefix, text + sizeof(text), facetNumber);
    ReportError(std::string_view(text, static_cast<size_t>(result.ptr - text)));
}
}  // namespace

bool AppendFacet(int n, int tag)
{
    Scene& s = gScene;
    const int number = s.FacetCount + 1;
    if (number > kMaxFacetNumber || s.vertexPoolUsed + n + 1 > kVertexPoolCapacity) {
        ReportFacetLimit(number);
        return false;
    }
    Facet& facet = s.FacetTable[number];
    facet.VertexCount = static_cast<uint8_t>(n);
    facet.Tag = tag;
    facet.firstVertex = s.vertexPoolUsed;
    s.vertexPoolUsed += n + 1;
    Point3* v = FacetVertices(number);
    for (int k = 0; k < n; ++k) v[k] = s.VertexStaging[k];
    s.FacetCount = number;
    return true;
}

bool OpenShape(uint8_t kind)
{
    Scene& s = gScene;
    const int m = s.ShapeCount + 1;
    if (m >= kShapeLimit) {
        ReportError("Trop de formes");
        return false;
    }
    s.ShapeGroup[m] = s.GroupCount + 1;
    s.ShapeKind[m] = kind;
    s.ShapeFirstFacet[m] = s.FacetCount + 1;
    if (m > 1) s.ShapeLastFacet[m - 1] = s.FacetCount;
    s.ShapeLastFacet[m] = s.FacetCount;
    s.ShapeColour[m] = s.CurrentColour;
    s.ShapePiece[m] = s.CurrentPiece;
    s.ShapeLine[m] = gRun.CurrentLine;
    s.ShapeCount = m;
    return true;
}

void CompleteModel()
{
    Scene& s = gScene;
    if (!OpenShape(kKindBox)) return;
    BuildBox(1100, 2500, 2500, false);
    if (!gRun.scriptOk) {
        --s.ShapeCount;  // a box cut short by the facet limit is no shape of the drawing
        return;
    }
    s.ShapeOps[s.ShapeCount] = kOpCoupe;
    s.ShapeLastFacet[s.ShapeCount] = s.FacetCount;
    s.FacetTable[s.FacetCount - 3].Tag = kSectionTag;
    for (int m = 1; m <= s.ShapeCount; ++m) {
        if (s.ShapeColour[m] != 0) continue;
        switch (s.ShapeOps[m]) {
        case kOpFusion: s.ShapeColour[m] = 4; break;
        case kOpCoupe: s.ShapeColour[m] = 1; break;
        case kOpInter: s.ShapeColour[m] = 2; break;
        default: break;
        }
    }
    --s.ShapeCount;
}

void ManualShape() { OpenShape(kKindManual); }

void FaceStatement(const float* args, int argCount)
{
    Scene& s = gScene;
    if (s.PointCount == 0) {
        ReportError("Contour invalide");
        return;
    }
    for (int j = 1; j <= argCount; ++j) {
        const long point = RoundHalfEven(args[j]);
        if (point < 1 || point > s.PointCount) {
            ReportError("Contour invalide");
            return;
        }
        s.VertexStaging[j - 1] = s.ProfilePoints[point];
    }
    AppendFacet(argCount, -NextTag());
}

void PieceStatement(float number, float colour)
{
    Scene& s = gScene;
    const long piece = RoundHalfEven(number);
    if (piece < 1 || piece > 255) {
        ReportError("Paramètres invalides");
        return;
    }
    for (int m = 1; m <= s.ShapeCount; ++m)
        if (s.ShapePiece[m] == piece) {
            ReportError("Déjà attribué");
            return;
        }
    s.CurrentPiece = static_cast<uint8_t>(piece);
    const long c = RoundHalfEven(colour);
    if (c >= 1 && c <= 7) s.PieceColour[piece] = static_cast<uint8_t>(c);
}

void CouleurStatement(float colour)
{
    if (colour >= 0 && colour <= 7) gScene.CurrentColour = static_cast<uint8_t>(RoundHalfEven(colour));
}

void CombineGroup(uint8_t op)
{
    Scene& s = gScene;
    if (op == kOpInter && s.ShapeCount - s.GroupStart + 1 > 1 && s.GroupStart >= 1) {
        InvalidProfile("Cette forme doit être convexe");
        return;
    }
    for (int m = s.GroupStart; m <= s.ShapeCount; ++m)
        if (m >= 1) s.ShapeOps[m] = op;
}

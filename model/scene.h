// The scene model: the fixed tables that one run of the script fills and the renderer then reads: the
// Profile, the facets (their vertices in one preallocated pool), the shapes with their piece, colour and
// combination code, and the piece colours. Everything is numbered from 1, as the statements number it.
#pragma once

#include <cstdint>

#include "host/large_pages.h"
#include "model/geometry.h"

inline constexpr int kFacetSlots = 32768;      // FacetTable: slot 0 is the AxisTriad
inline constexpr int kMaxFacetNumber = 32766;  // the largest facet number a script can make
inline constexpr int kShapeSlots = 2001;       // shape numbers 0..2000
inline constexpr int kShapeLimit = 2000;       // opening this shape number is refused
inline constexpr int kProfileSlots = 257;      // points 1..256; the script may hold 240
inline constexpr int kMaxProfilePoints = 240;
inline constexpr int kStagingSize = 256;       // VertexStaging, numbered from 0
inline constexpr int kMinSegments = 8;   // NS takes 8..96 segments per circle
inline constexpr int kMaxSegments = 96;
inline constexpr int kPieceColourSlots = 2000;
// Room for the vertices of every facet of a run (each facet takes VertexCount + 1 slots, the last one for
// the renderer's closing copy). A script that would pass it is refused like one that passes the facet limit.
inline constexpr int kVertexPoolCapacity = 1 << 21;

// Shape kinds, as the outline drawing reads them.
enum ShapeKindCode : uint8_t {
    kKindManual = 0,
    kKindCylinder = 1,
    kKindBox = 2,
    kKindExtrusion = 3,
    kKindBlindHole = 4,
    kKindShaft = 5,
    kKindCone = 6,
    kKindEllipsoid = 7,
    kKindRevolution = 8,
    kKindPyramid = 9,
    kKindText = 10,  // one segment of a letter of Texte
};

// ShapeOp codes.
enum ShapeOpCode : uint8_t { kOpNone = 0, kOpFusion = 1, kOpCoupe = 2, kOpInter = 3 };

inline constexpr int kSectionTag = 255;

struct Facet {
    uint8_t VertexCount;
    int32_t Tag;
    int32_t RenderWork[4];  // the renderer's; geometry never writes them
    int32_t firstVertex;    // index of vertex 1 in Scene::vertexPool
};

// On large pages: a run writes the start of the facet table and of the vertex pool, hundreds of small
// pages scattered over a few large ones. The small tables come first, the vertex pool last, so that what a
// run of a usual size touches lies on the first large page.
struct alignas(kLargePageSize) Scene {
    int32_t ShapeFirstFacet[kShapeSlots];
    int32_t ShapeLastFacet[kShapeSlots];
    int32_t ShapeLine[kShapeSlots];
    int32_t ShapeGroup[kShapeSlots];
    uint8_t ShapeKind[kShapeSlots];
    uint8_t ShapePiece[kShapeSlots];
    uint8_t ShapeOps[kShapeSlots];
    uint8_t ShapeColour[kShapeSlots];
    int ShapeCount;
    int GroupCount;
    int GroupStart;  // the current group's first shape
    uint8_t CurrentPiece;
    uint8_t CurrentColour;
    uint8_t PieceColour[kPieceColourSlots];

    Point3 ProfilePoints[kProfileSlots];
    int PointCount;
    Point3 ProfileBackup[kProfileSlots];
    int BackupCount;
    int SegmentCount;
    // Set around the export's run: solids of revolution are built from the profile as written, their parts
    // meeting exactly and their ends on the axis kept there, without the overlaps the drawing needs.
    bool profileAsWritten;
    float CosTable[kMaxSegments + 1];  // elements 1..SegmentCount
    float SinTable[kMaxSegments + 1];

    Point3 VertexStaging[kStagingSize];
    int TagCounter;
    int FacetCount;
    Facet FacetTable[kFacetSlots];
    int vertexPoolUsed;
    Point3 vertexPool[kVertexPoolCapacity];
};

extern Scene gScene;

// Vertices of facet f: vertex k (1-based in the statements) is element k - 1; element VertexCount is the
// room for the closing copy of vertex 1.
inline Point3* FacetVertices(int f) { return &gScene.vertexPool[gScene.FacetTable[f].firstVertex]; }

// Empties the model (start of every run) and refills the AxisTriad in facet slot 0.
void ResetModel();
void RefillAxisTriad();
// Sets SegmentCount and rebuilds CosTable and SinTable.
void SetSegmentCount(int count);
int NextTag();
// Appends VertexStaging[0..n-1] as the next facet; false (and the error reported) when a table is full.
bool AppendFacet(int n, int tag);
// Opens shape ShapeCount + 1 with the current piece, colour and line; false (error reported) when full.
bool OpenShape(uint8_t kind);
// End of a run without error: the sentinel cutting box and the default colours.
void CompleteModel();

// Statements that work on the model itself.
void ManualShape();
void FaceStatement(const float* args, int argCount);
void PieceStatement(float number, float colour);
void CouleurStatement(float colour);
// Fusion, Coupe, Inter: writes the code into the current group (Inter refuses a split Profile).
void CombineGroup(uint8_t op);

// The result solid of a run, as the export computes it: per consecutive run of shapes of one Piece, the
// shapes applied in order from nothing (Fusion union, Coupe difference, Inter intersection), the runs of a
// Piece united, one body per Piece, rounded as the file stores its coordinates. Used by sivek-cli export
// and by the desktop program's export command, which runs it on a worker thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/mesh_repair.h"
#include "export/solid_model.h"
#include "export/triangle_mesh.h"

// Shared with the thread that shows the progress: total and done count the booleans (one per shape, each
// done when its shape has been combined or left out); cancel stops the computation, also inside a boolean.
struct ExportProgress {
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};
    std::atomic<int> total{0};
};

// The resident memory past which the computation stops, unless asked otherwise.
inline constexpr size_t kDefaultExportMemory = size_t{2048} << 20;

struct ExportSettings {
    int piece = 0;  // 0 exports every Piece
    StoredPrecision precision = StoredPrecision::Float;
    size_t memoryBudget = kDefaultExportMemory;  // bytes; 0 for none
    int threads = 0;                             // the unions' threads; 0 for one per core
};

struct ExportBody {
    int piece;
    uint8_t colour;     // 1..7
    TriangleMesh mesh;  // coordinates as the file stores them
    double volume;
};

struct ExportResult {
    std::vector<ExportBody> bodies;
    std::vector<std::string> warnings;  // French, one line each
    std::string error;                  // French; nothing may be written when it is set
    bool cancelled = false;
    // The booleans computed and the faces handed to them: the work done, whatever the machine.
    int booleans = 0;
    size_t booleanFaces = 0;
};

// progress may be null.
ExportResult ComputeExport(const ExportModel& model, const ExportSettings& settings, ExportProgress* progress);
// One line for the bodies, as sivek-cli export prints it and the desktop program shows it:
// "pièce 1 : 1024 triangles, volume 74988.43 ; pièce 2 : ...".
std::string ExportSummary(const ExportResult& result);

// The result solid of a run, as the export computes it: per consecutive run of shapes of one Piece, the
// shapes applied in order from nothing (Fusion union, Coupe difference, Inter intersection), the runs of a
// Piece united, one body per Piece, rounded to the 32-bit floats the files store. Used by sivek-cli export
// and by the desktop program's export command, which runs it on a worker thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "export/solid_model.h"
#include "export/triangle_mesh.h"

// Shared with the thread that shows the progress: total and done count shapes; cancel is read between
// two boolean operations.
struct ExportProgress {
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};
    std::atomic<int> total{0};
};

struct ExportBody {
    int piece;
    uint8_t colour;     // 1..7
    TriangleMesh mesh;  // coordinates are 32-bit floats
    double volume;
};

struct ExportResult {
    std::vector<ExportBody> bodies;
    std::vector<std::string> warnings;  // French, one line each
    std::string error;                  // French; nothing may be written when it is set
    bool cancelled = false;
};

// piece 0 exports every Piece; progress may be null.
ExportResult ComputeExport(const ExportModel& model, int piece, ExportProgress* progress);

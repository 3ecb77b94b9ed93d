// "Exporter le solide (STL, 3MF)..." of the "Fichier" menu: the script is run once, its solid is computed on
// a worker thread behind a progress dialog that can cancel it, and written as STL, 3MF or OFF.
#pragma once

#include "export/solid_export.h"

class TForm1;

// The computation of the solid, given so that a test can make it fail.
using ExportComputation = ExportResult (*)(const ExportModel& model, const ExportSettings& settings,
                                           ExportProgress* progress);

void ExporterLeSolideClick(TForm1& form, ExportComputation compute = ComputeExport);

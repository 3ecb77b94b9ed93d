// One shape of the model as a closed triangle mesh: its facets' corners welded where they meet only up to
// float rounding (the seam of a revolution), each facet cut into triangles, the result checked.
#pragma once

#include <string>
#include <vector>

#include "export/solid_model.h"
#include "export/triangle_mesh.h"

// False with the reason (French) in *fault when the shape is not a closed solid even after welding.
bool BuildShapeMesh(const ExportModel& model, const ExportShape& shape, TriangleMesh* mesh, std::string* fault);
// The convex parts one statement cut a solid into meet on faces they share exactly: the faces shared are
// dropped and the rest is one surface, the union without a boolean. False when the parts do not fit so
// (the result would not be a valid solid of their total volume).
bool GlueParts(const std::vector<TriangleMesh>& parts, TriangleMesh* glued);

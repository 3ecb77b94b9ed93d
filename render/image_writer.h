// Writing the drawing surface to image files: 24-bit BMP, 8-bit RGB PNG and baseline JPEG at quality 90.
// Each writer builds the file under a temporary name beside the target and renames it into place, so a
// failed write leaves no truncated image behind and an earlier file with the same name intact.
#pragma once

#include <string>

#include "render/surface.h"

// On failure both return false and put a French explanation into *error (when error is not null).
bool WriteBmp(const DrawingSurface& surface, const std::string& path, std::string* error);
bool WritePng(const DrawingSurface& surface, const std::string& path, std::string* error);
bool WriteJpeg(const DrawingSurface& surface, const std::string& path, std::string* error);

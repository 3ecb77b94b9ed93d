// The STL and OFF writers and the choice of format.
#include "export/solid_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "export/solid_3mf.h"
#include "host/replacing_file.h"

namespace {
// The whole block must be written; on a short write errno is kept, or EIO when fwrite left errno
// at zero, so the failure always carries a nonzero code for the replacing writer's error text.
bool Put(FILE* file, const void* data, size_t size, WriteFailure* failure)
{
    if (std::fwrite(data, 1, size, file) == size) return true;
    failure->code = errno != 0 ? errno : EIO;
    return false;
}

// Stores the float's bits low byte first, so the file is little-endian whatever the machine's byte
// order: 1.0f, bits 0x3F800000, gives 00 00 80 3F.
void PutFloat(unsigned char* out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int k = 0; k < 4; ++k) out[k] = static_cast<unsigned char>(bits >> (8 * k));
}

// Binary STL: an 80-byte header, the triangle count, then per triangle its unit normal, its three corners
// and a zero attribute word, all little-endian.
bool WriteStl(const void* content, FILE* file, WriteFailure* failure)
{
    const ExportResult& result = *static_cast<const ExportResult*>(content);
    // The header is bytes 0..79, holding the name and then zeros, followed by the 32-bit triangle
    // count in bytes 80..83.
    unsigned char header[84] = {};
    std::snprintf(reinterpret_cast<char*>(header), 80, "Sivek");
    uint32_t count = 0;
    for (const ExportBody& body : result.bodies) count += static_cast<uint32_t>(body.mesh.triangles.size());
    for (int k = 0; k < 4; ++k) header[80 + k] = static_cast<unsigned char>(count >> (8 * k));
    if (!Put(file, header, sizeof header, failure)) return false;
    // Each record holds the normal in bytes 0..11 and the corners in bytes 12..47; the attribute
    // word in bytes 48..49 is never written, so it keeps the zeros of this initialiser for every
    // triangle.
    unsigned char record[50] = {};
    for (const ExportBody& body : result.bodies)
        for (const auto& t : body.mesh.triangles) {
            const auto& a = body.mesh.points[static_cast<size_t>(t[0])];
            const auto& b = body.mesh.points[static_cast<size_t>(t[1])];
            const auto& c = body.mesh.points[static_cast<size_t>(t[2])];
            // The normal is (b - a) × (c - a), which points outwards for the counter-clockwise
            // triangles of TriangleMesh: a=(0,0,0), b=(1,0,0), c=(0,1,0) gives (0,0,1).
            double n[3] = {(b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1]),
                           (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]),
                           (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])};
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // A degenerate triangle has a zero-length cross product and gets a zero normal rather
            // than a division by zero.
            for (int k = 0; k < 3; ++k) PutFloat(record + 4 * k, length > 0 ? static_cast<float>(n[k] / length) : 0.0f);
            const std::array<double, 3>* corners[3] = {&a, &b, &c};
            for (int v = 0; v < 3; ++v)
                for (int k = 0; k < 3; ++k)
                    PutFloat(record + 12 + 12 * v + 4 * k, static_cast<float>((*corners[v])[static_cast<size_t>(k)]));
            // The first failed record ends the writing with false, and WriteFileReplacing then
            // removes the temporary file.
            if (!Put(file, record, sizeof record, failure)) return false;
        }
    return true;
}

// OFF: the counts, the points (the shortest text of each float) and the triangles, the bodies' points
// numbered one after the other.
bool WriteOff(const void* content, FILE* file, WriteFailure* failure)
{
    const ExportResult& result = *static_cast<const ExportResult*>(content);
    size_t points = 0, triangles = 0;
    for (const ExportBody& body : result.bodies) {
        points += body.mesh.points.size();
        triangles += body.mesh.triangles.size();
    }
    // The header gives the point count, the face count and an edge count of 0, for all bodies
    // together.
    std::string text = "OFF\n" + std::to_string(points) + ' ' + std::to_string(triangles) + " 0\n";
    for (const ExportBody& body : result.bodies)
        for (const auto& p : body.mesh.points) {
            for (int k = 0; k < 3; ++k) {
                char number[32];
                const auto end =
                    std::to_chars(number, number + sizeof number, static_cast<float>(p[static_cast<size_t>(k)])).ptr;
                text.append(number, end);
                text += k < 2 ? ' ' : '\n';
            }
        }
    // offset moves each body's indices past the points of the bodies before it: if body 1 has 8
    // points, body 2's point 0 is written as 8.
    size_t offset = 0;
    for (const ExportBody& body : result.bodies) {
        for (const auto& t : body.mesh.triangles)
            text += "3 " + std::to_string(offset + static_cast<size_t>(t[0])) + ' ' +
                    std::to_string(offset + static_cast<size_t>(t[1])) + ' ' +
                    std::to_string(offset + static_cast<size_t>(t[2])) + '\n';
        offset += body.mesh.points.size();
    }
    // The whole text is built in memory and then written with a single Put.
    return Put(file, text.data(), text.size(), failure);
}
}  // namespace

// The extension runs from the last dot to the end, so a name with no dot, or with a dot only in a
// folder name, gives None; "Boîte.STL" gives Stl. The bytes are lowered through unsigned char so
// that UTF-8 bytes never reach tolower as negative values.
SolidFormat SolidFormatFor(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return SolidFormat::None;
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".stl") return SolidFormat::Stl;
    if (extension == ".3mf") return SolidFormat::ThreeMf;
    if (extension == ".off") return SolidFormat::Off;
    return SolidFormat::None;
}

StoredPrecision PrecisionFor(SolidFormat format)
{
    // Only 3MF stores six decimals; STL, OFF and None all get Float, the precision to which the
    // STL and OFF writers narrow the coordinates.
    return format == SolidFormat::ThreeMf ? StoredPrecision::SixDecimals : StoredPrecision::Float;
}

bool WriteSolidFile(const std::string& path, const ExportResult& result, std::string* error)
{
    // STL and OFF go through the replacing writer with the result passed as untyped content, which
    // each writer casts back; 3MF has its own writer.
    switch (SolidFormatFor(path)) {
        case SolidFormat::Stl:
            return WriteFileReplacing(path, WriteStl, &result, error);
        case SolidFormat::Off:
            return WriteFileReplacing(path, WriteOff, &result, error);
        case SolidFormat::ThreeMf: return Write3mf(path, result, error);
        case SolidFormat::None:
            break;
    }
    *error = "Impossible d'écrire le fichier " + path + " : format inconnu (.stl, .3mf ou .off)";
    return false;
}

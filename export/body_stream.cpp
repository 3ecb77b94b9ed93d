// The bodies of an export as bytes and back.
#include "export/body_stream.h"

#include <cstdint>
#include <cstring>

namespace {
// kTagBytes leaves out the terminating NUL, so the tag is exactly the 12 bytes that BodiesToBytes
// writes.
constexpr char kTag[] = "sivek-3mf 1\n";
constexpr size_t kTagBytes = sizeof kTag - 1;

// Writes the low byte first: 0x01020304 becomes 04 03 02 01.
void PutWord(std::string* bytes, uint32_t word)
{
    for (int k = 0; k < 4; ++k) bytes->push_back(static_cast<char>(word >> (8 * k)));
}

// The bytes read one field after another; any read past their end fails, and every later one with it.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    bool Word(uint32_t* word)
    {
        // Because at_ never passes the size, size minus at_ cannot wrap, and it avoids computing
        // at_ + 4.
        if (bytes_.size() - at_ < 4) return false;
        *word = 0;
        for (int k = 0; k < 4; ++k) *word |= uint32_t{static_cast<unsigned char>(bytes_[at_ + k])} << (8 * k);
        at_ += 4;
        return true;
    }

    bool Byte(uint8_t* byte)
    {
        if (at_ == bytes_.size()) return false;
        *byte = static_cast<unsigned char>(bytes_[at_++]);
        return true;
    }

    // Reads the 32 bits as a float. Widening that float to double is exact.
    bool Float(double* value)
    {
        uint32_t bits = 0;
        if (!Word(&bits)) return false;
        float single = 0;
        std::memcpy(&single, &bits, sizeof single);
        *value = single;
        return true;
    }

    bool Tag()
    {
        // If fewer bytes remain than the tag holds, the comparison fails. at_ is set absolutely,
        // so Tag must be the first read.
        if (bytes_.compare(0, kTagBytes, kTag) != 0) return false;
        at_ = kTagBytes;
        return true;
    }

    // Whether count items of itemBytes each can still be in the bytes, before room is made for them.
    bool Holds(uint32_t count, size_t itemBytes) const { return count <= (bytes_.size() - at_) / itemBytes; }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    const std::string& bytes_;
    size_t at_ = 0;
};

// A body is its Piece word, a colour byte, a point count, three floats per point, a triangle count
// and three words per triangle. Holds checks each count before resize: with 100 bytes left, 9
// points need 108, and 9 > 100 / 12 = 8 fails.
bool ReadBody(Reader& in, ExportBody* body)
{
    uint32_t piece = 0, points = 0, triangles = 0;
    if (!in.Word(&piece) || !in.Byte(&body->colour) || !in.Word(&points) || !in.Holds(points, 12)) return false;
    // The Piece round-trips through uint32, so a negative Piece comes back as it was.
    body->piece = static_cast<int32_t>(piece);
    body->mesh.points.resize(points);
    for (auto& point : body->mesh.points)
        for (double& coordinate : point)
            if (!in.Float(&coordinate)) return false;
    if (!in.Word(&triangles) || !in.Holds(triangles, 12)) return false;
    body->mesh.triangles.resize(triangles);
    for (auto& triangle : body->mesh.triangles)
        for (int& corner : triangle) {
            uint32_t index = 0;
            // An index must be below the body's own point count.
            if (!in.Word(&index) || index >= points) return false;
            corner = static_cast<int>(index);
        }
    return true;
}
}  // namespace

// Each coordinate is narrowed from double to float, so precision beyond a float's is lost. Counts
// and Pieces are written as 32-bit words.
std::string BodiesToBytes(const ExportResult& result)
{
    std::string bytes(kTag, kTagBytes);
    PutWord(&bytes, static_cast<uint32_t>(result.bodies.size()));
    for (const ExportBody& body : result.bodies) {
        PutWord(&bytes, static_cast<uint32_t>(body.piece));
        bytes.push_back(static_cast<char>(body.colour));
        PutWord(&bytes, static_cast<uint32_t>(body.mesh.points.size()));
        for (const auto& point : body.mesh.points)
            for (const double coordinate : point) {
                const float single = static_cast<float>(coordinate);
                uint32_t bits = 0;
                std::memcpy(&bits, &single, sizeof bits);
                PutWord(&bytes, bits);
            }
        PutWord(&bytes, static_cast<uint32_t>(body.mesh.triangles.size()));
        for (const auto& triangle : body.mesh.triangles)
            for (const int corner : triangle) PutWord(&bytes, static_cast<uint32_t>(corner));
    }
    return bytes;
}

bool BodiesFromBytes(const std::string& bytes, ExportResult* result)
{
    Reader in(bytes);
    uint32_t bodies = 0;
    // The smallest body is 13 bytes: its Piece, colour and two counts.
    if (!in.Tag() || !in.Word(&bodies) || !in.Holds(bodies, 13)) return false;
    result->bodies.resize(bodies);
    for (ExportBody& body : result->bodies)
        if (!ReadBody(in, &body)) return false;
    // Bytes left after the last body make the whole read fail.
    return in.AtEnd();
}

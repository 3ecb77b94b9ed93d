// The bodies sivek-cli hands to sivek-cli's 3MF writer program: read back as written, and bytes that are not
// such bodies refused, whatever they lack or hold beyond.
#include "export/body_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {
ExportResult TwoBodies()
{
    ExportResult result;
    ExportBody first{3, 5, {}, 0};
    first.mesh.points = {{0, 0, 0}, {1.5, -2.25, 1e-7}, {0.1, 1e30, -3}};
    first.mesh.triangles = {{0, 1, 2}, {2, 1, 0}};
    ExportBody empty{7, 1, {}, 0};
    result.bodies = {first, empty};
    return result;
}

TEST(BodyStreamTest, BodiesReadBackAsWrittenWithTheirPointsAsFloats)
{
    const ExportResult written = TwoBodies();
    ExportResult read;
    ASSERT_TRUE(BodiesFromBytes(BodiesToBytes(written), &read));
    ASSERT_EQ(read.bodies.size(), 2u);
    for (size_t b = 0; b < 2; ++b) {
        const ExportBody& in = written.bodies[b];
        const ExportBody& out = read.bodies[b];
        EXPECT_EQ(out.piece, in.piece);
        EXPECT_EQ(out.colour, in.colour);
        EXPECT_EQ(out.mesh.triangles, in.mesh.triangles);
        ASSERT_EQ(out.mesh.points.size(), in.mesh.points.size());
        for (size_t p = 0; p < in.mesh.points.size(); ++p)
            for (size_t k = 0; k < 3; ++k) EXPECT_EQ(out.mesh.points[p][k], double(float(in.mesh.points[p][k])));
    }
}

// A word at byte offset at set to value, little-endian.
std::string WithWord(std::string bytes, size_t at, uint32_t value)
{
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(value >> (8 * k));
    return bytes;
}

TEST(BodyStreamTest, BytesThatAreNotBodiesAreRefused)
{
    const std::string good = BodiesToBytes(TwoBodies());
    ExportResult read;
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_FALSE(BodiesFromBytes(good.substr(0, length), &read)) << "cut at " << length;
    constexpr size_t kTag = 12, kFirstPoints = kTag + 4 + 4 + 1, kFirstTriangles = kFirstPoints + 4 + 3 * 12;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a byte beyond", good + '\0'},
        {"another tag", "sivek-3mf 2" + good.substr(11)},
        {"more bodies than the bytes hold", WithWord(good, kTag, 0xFFFFFFFFu)},
        {"more points than the bytes hold", WithWord(good, kFirstPoints, 0x7FFFFFFFu)},
        {"more triangles than the bytes hold", WithWord(good, kFirstTriangles, 3)},
        {"a triangle naming a point its body lacks", WithWord(good, kFirstTriangles + 4, 3)},
    };
    for (const auto& c : cases) EXPECT_FALSE(BodiesFromBytes(c.bytes, &read)) << c.what;
    EXPECT_TRUE(BodiesFromBytes(good, &read));
}
}  // namespace

// Tests of the image writers: BMP and PNG files read back pixel for pixel, JPEG files as baseline colour
// images close to the picture, and a write that fails leaves neither a partial image nor a damaged earlier file.
#include "render/image_writer.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "render/workers.h"
#include "tests/file_support.h"

namespace {
using WriterFunction = bool (*)(const DrawingSurface&, const std::string&, std::string*);

struct Writer {
    const char* name;
    WriterFunction write;
};
constexpr Writer kWriters[] = {{"bmp", WriteBmp}, {"png", WritePng}};
constexpr Writer kAllWriters[] = {{"bmp", WriteBmp}, {"png", WritePng}, {"jpg", WriteJpeg}};

uint32_t LittleEndian(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The pixels of an image file as 0x00BBGGRR, row by row from the top; empty when it is not a 24-bit BMP or
// an 8-bit RGB PNG of the picture's size.
std::vector<uint32_t> ReadBmp(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return {};
    const uint32_t offset = LittleEndian(bytes, 10, 4);
    if (LittleEndian(bytes, 18, 4) != kSurfaceWidth || LittleEndian(bytes, 22, 4) != kSurfaceHeight ||
        LittleEndian(bytes, 28, 2) != 24 || LittleEndian(bytes, 30, 4) != 0)
        return {};
    const size_t rowSize = (kSurfaceWidth * 3 + 3) / 4 * 4;
    if (LittleEndian(bytes, 2, 4) != bytes.size() || bytes.size() != offset + rowSize * kSurfaceHeight) return {};
    std::vector<uint32_t> pixels(kSurfaceWidth * kSurfaceHeight);
    for (int y = 0; y < kSurfaceHeight; ++y)
        for (int x = 0; x < kSurfaceWidth; ++x) {
            const size_t at = offset + (kSurfaceHeight - 1 - y) * rowSize + 3 * x;
            const uint32_t bgr = LittleEndian(bytes, at, 3);  // blue, green, red in file order
            pixels[y * kSurfaceWidth + x] = (bgr >> 16) | (bgr & 0xFF00) | (bgr & 0xFF) << 16;
        }
    return pixels;
}

std::vector<uint32_t> ReadPng(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    // IHDR: bit depth 8, colour type 2 (RGB).
    if (bytes.size() < 33 || bytes[24] != 8 || bytes[25] != 2) return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    if (image.width != kSurfaceWidth || image.height != kSurfaceHeight) {
        png_image_free(&image);
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    std::vector<uint32_t> pixels(kSurfaceWidth * kSurfaceHeight);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = rgb[3 * i] | rgb[3 * i + 1] << 8 | static_cast<uint32_t>(rgb[3 * i + 2]) << 16;
    return pixels;
}

std::vector<uint32_t> ReadImage(const std::string& kind, const std::string& path)
{
    return kind == "bmp" ? ReadBmp(path) : ReadPng(path);
}

class ImageWriterTest : public ::testing::Test {
protected:
    std::string folder;
    std::unique_ptr<DrawingSurface> surface = std::make_unique<DrawingSurface>();

    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "sivek-images-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Every RGB565 value, scattered so that neighbouring pixels differ in all channels.
        for (int y = 0; y < kSurfaceHeight; ++y)
            for (int x = 0; x < kSurfaceWidth; ++x)
                surface->pixels[y][x] = static_cast<uint16_t>((y * kSurfaceWidth + x) * 40503u);
    }

    void TearDown() override
    {
        for (const std::string& name : Entries(folder)) unlink((folder + "/" + name).c_str());
        rmdir(folder.c_str());
    }

    std::vector<uint32_t> Expected() const
    {
        std::vector<uint32_t> pixels;
        for (const auto& row : surface->pixels)
            for (const uint16_t pixel : row) pixels.push_back(FromRgb565(pixel));
        return pixels;
    }
};

TEST_F(ImageWriterTest, WrittenImagesReadBackPixelForPixel)
{
    const mode_t mask = umask(022);
    for (const Writer& writer : kWriters) {
        const std::string path = folder + "/picture." + writer.name;
        std::string error;
        ASSERT_TRUE(writer.write(*surface, path, &error)) << writer.name << ": " << error;
        EXPECT_TRUE(ReadImage(writer.name, path) == Expected()) << writer.name;
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0644u) << writer.name << ": readable like any new file";
    }
    umask(mask);
    EXPECT_EQ(Entries(folder).size(), 2u);
}

// Drawings are mostly runs of one colour, which the writers convert a run at a time: runs of every length,
// starting at every offset and ending at the row's end, read back pixel for pixel.
TEST_F(ImageWriterTest, RunsOfEveryLengthReadBackPixelForPixel)
{
    for (int y = 0; y < kSurfaceHeight; ++y) {
        int x = 0;
        for (int run = 1 + y % 41, colour = y; x < kSurfaceWidth; run = run % 41 + 1, ++colour)
            for (int i = 0; i < run && x < kSurfaceWidth; ++i)
                surface->pixels[y][x++] = static_cast<uint16_t>(colour * 40503u);
    }
    for (const Writer& writer : kWriters) {
        const std::string path = folder + "/runs." + writer.name;
        ASSERT_TRUE(writer.write(*surface, path, nullptr)) << writer.name;
        EXPECT_TRUE(ReadImage(writer.name, path) == Expected()) << writer.name;
    }
}

// A PNG row that repeats the one above is compressed another way than a new one: rows of noise each followed
// by a copy, so that the way changes at every row, read back pixel for pixel.
TEST_F(ImageWriterTest, APngOfNewAndRepeatedRowsInTurnReadsBack)
{
    for (int y = 1; y < kSurfaceHeight; y += 2)
        std::memcpy(surface->pixels[y], surface->pixels[y - 1], sizeof surface->pixels[y]);
    const int workers = WorkerCount();
    for (const int threads : {1, 3}) {
        SetWorkerCount(threads);
        const std::string path = folder + "/turns" + std::to_string(threads) + ".png";
        EXPECT_TRUE(WritePng(*surface, path, nullptr)) << threads;
        EXPECT_TRUE(ReadPng(path) == Expected()) << threads;
    }
    SetWorkerCount(workers);
}

// The PNG's image data is compressed in parts side by side, the same parts whatever the number of threads:
// the file is the same byte for byte on any machine (the help's pictures with it), and reads back.
TEST_F(ImageWriterTest, APngIsTheSameFileWhateverTheThreadsCompressingIt)
{
    // A drawing-like picture: columns of a few colours, a band of noise across every part's first rows.
    BuildPalette();
    for (int y = 0; y < kSurfaceHeight; ++y)
        for (int x = 0; x < kSurfaceWidth; ++x)
            surface->pixels[y][x] = y % 200 < 3 ? static_cast<uint16_t>((y * kSurfaceWidth + x) * 40503u)
                                                : ToRgb565(ShadingPalette[(x / 37 + y / 90) % 64]);
    const int workers = WorkerCount();
    std::string alone;
    for (const int threads : {1, 2, 3, 8}) {
        SetWorkerCount(threads);
        const std::string path = folder + "/parts" + std::to_string(threads) + ".png";
        ASSERT_TRUE(WritePng(*surface, path, nullptr)) << threads;
        EXPECT_TRUE(ReadPng(path) == Expected()) << threads;
        if (threads == 1) alone = ReadFile(path);
        EXPECT_TRUE(ReadFile(path) == alone) << threads << " threads make another file than one";
    }
    SetWorkerCount(workers);
}

TEST_F(ImageWriterTest, AnExistingFileIsReplacedWhole)
{
    for (const Writer& writer : kWriters) {
        const std::string path = folder + "/old." + writer.name;
        WriteFile(path, std::string(5'000'000, 'x'));  // longer than the new image
        chmod(path.c_str(), 0640);
        std::string error;
        ASSERT_TRUE(writer.write(*surface, path, &error)) << error;
        EXPECT_TRUE(ReadImage(writer.name, path) == Expected()) << writer.name;
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0640u);
    }
    EXPECT_EQ(Entries(folder).size(), 2u);

    // Through a link, the file it points to gets the image and the link stays.
    const std::string link = folder + "/link.png";
    ASSERT_EQ(symlink((folder + "/old.png").c_str(), link.c_str()), 0);
    surface->pixels[0][0] = 0;
    ASSERT_TRUE(WritePng(*surface, link, nullptr));
    struct stat status {};
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_TRUE(ReadPng(folder + "/old.png") == Expected());
}

TEST_F(ImageWriterTest, UnwritableTargetsFailWithoutLeavingAFile)
{
    WriteFile(folder + "/keep.png", "old");
    const std::string targets[] = {
        folder + "/missing/picture.png", folder, folder + "/", folder + "/missing/", "/dev/full", "/dev/null"};
    for (const Writer& writer : kAllWriters)
        for (const std::string& target : targets) {
            std::string error;
            EXPECT_FALSE(writer.write(*surface, target, &error)) << target;
            EXPECT_NE(error.find("Impossible d'écrire le fichier " + target + " : "), std::string::npos) << error;
        }
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"keep.png"});
    EXPECT_EQ(ReadFile(folder + "/keep.png"), "old");
    struct stat status {};
    ASSERT_EQ(stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    for (const std::string& name : Entries("/dev")) EXPECT_NE(name.rfind(".full.", 0), 0u) << name;
}

TEST_F(ImageWriterTest, AWriteCutShortKeepsTheEarlierFile)
{
    // A file size limit makes the writes fail part-way, as a full disk would.
    for (const Writer& writer : kAllWriters) {
        const std::string path = folder + "/picture." + writer.name;
        WriteFile(path, "earlier");
        std::string error;
        bool written = true;
        {
            const FileSizeLimit limit(4096);
            written = writer.write(*surface, path, &error);
        }

        EXPECT_FALSE(written) << writer.name;
        EXPECT_NE(error.find(" : Fichier trop volumineux"), std::string::npos) << error;
        EXPECT_EQ(ReadFile(path), "earlier");
        EXPECT_EQ(Entries(folder).size(), 1u);
        unlink(path.c_str());
    }
}
TEST_F(ImageWriterTest, JpegIsABaselineColourImageCloseToThePicture)
{
    // Flat blocks, as a drawing mostly is; noise would not survive a lossy encoding.
    for (int y = 0; y < kSurfaceHeight; ++y)
        for (int x = 0; x < kSurfaceWidth; ++x)
            surface->pixels[y][x] = ToRgb565(x < 600 ? 0x0000FF : y < 400 ? 0xFF0000 : 0xFFFFFF);
    const std::string path = folder + "/picture.jpg";
    std::string error;
    ASSERT_TRUE(WriteJpeg(*surface, path, &error)) << error;
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_FALSE(info.progressive_mode);
    EXPECT_EQ(info.num_components, 3);
    EXPECT_EQ(info.image_width, static_cast<JDIMENSION>(kSurfaceWidth));
    EXPECT_EQ(info.image_height, static_cast<JDIMENSION>(kSurfaceHeight));
    jpeg_start_decompress(&info);
    std::vector<uint8_t> row(kSurfaceWidth * 3);
    JSAMPROW rows[1] = {row.data()};
    const std::vector<uint32_t> expected = Expected();
    double error2 = 0;
    for (int y = 0; y < kSurfaceHeight; ++y) {
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < kSurfaceWidth; ++x) {
            const uint32_t want = expected[static_cast<size_t>(y) * kSurfaceWidth + x];
            for (int c = 0; c < 3; ++c) {
                const double d = double(row[3 * x + c]) - double((want >> (8 * c)) & 0xFF);
                error2 += d * d;
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    EXPECT_LT(std::sqrt(error2 / (3.0 * kSurfaceWidth * kSurfaceHeight)), 3.0) << "quality 90 stays close";
}
}  // namespace

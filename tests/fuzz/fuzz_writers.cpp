// Fuzz target: the file writer and the image writers in a folder of their own. The input chooses the writer,
// the target's name, whether a file or a link is already there and its mode, and the content (script bytes,
// or the picture's pixels). Every write must leave exactly the file it was asked for, whole and readable back,
// or, when it is refused, the earlier file as it was; never a temporary file.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/image_writer.h"
#include "render/surface.h"
#include "script/script_file.h"
#include "tests/file_support.h"

namespace {
constexpr size_t kSettingsBytes = 3;

void EmptyFolder(const std::string& folder)
{
    for (const std::string& name : Entries(folder)) unlink((folder + "/" + name).c_str());
}

uint32_t LittleEndian(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool SameBmp(const std::string& bytes)
{
    const size_t rowSize = (kSurfaceWidth * 3 + 3) / 4 * 4;
    if (bytes.size() != 54 + rowSize * kSurfaceHeight || bytes.compare(0, 2, "BM") != 0) return false;
    for (int y = 0; y < kSurfaceHeight; ++y)
        for (int x = 0; x < kSurfaceWidth; ++x) {
            const uint32_t bgr = LittleEndian(bytes, 54 + (kSurfaceHeight - 1 - y) * rowSize + 3 * x, 3);
            const uint32_t colour = (bgr >> 16) | (bgr & 0xFF00) | (bgr & 0xFF) << 16;
            if (colour != FromRgb565(gSurface.pixels[y][x])) return false;
        }
    return true;
}

bool SamePng(const std::string& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    if (image.width != kSurfaceWidth || image.height != kSurfaceHeight) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        const uint32_t colour = rgb[3 * i] | rgb[3 * i + 1] << 8 | static_cast<uint32_t>(rgb[3 * i + 2]) << 16;
        if (colour != FromRgb565(gSurface.pixels[i / kSurfaceWidth][i % kSurfaceWidth])) return false;
    }
    return true;
}

bool LooksLikeJpeg(const std::string& bytes)
{
    return bytes.size() > 4 && bytes.compare(0, 2, "\xFF\xD8") == 0 && bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
}

// A file name made of the input's bytes: no folder separator, no NUL, at most 255 bytes.
std::string NameFrom(std::string_view bytes)
{
    std::string name;
    for (const char c : bytes.substr(0, 255)) name.push_back(c == '/' || c == 0 ? '_' : c);
    if (name.empty() || name == "." || name == "..") name = "x" + name;
    return name;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In memory where the system offers it: each write is synced to its disk, which would be most of the time.
    static const char* const folderPath = [] {
        static std::string pattern = "/dev/shm/sivek-fuzz-writers-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            pattern = "/tmp/sivek-fuzz-writers-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr) std::abort();
        }
        std::atexit([] {
            EmptyFolder(pattern);
            rmdir(pattern.c_str());
        });
        return pattern.c_str();
    }();
    const std::string folder = folderPath;
    if (size < kSettingsBytes) return 0;
    EmptyFolder(folder);

    // Mostly the script writer: an image takes a second to encode under the sanitizers.
    const uint8_t writer = data[0] < 0xC0 ? 0 : 1 + data[0] % 3;
    const uint8_t earlier = data[1] % 3;  // nothing, a file, a link to a file
    const mode_t mode = (data[2] & 077) | (data[2] & 0100 ? 0400 : 0600);
    std::string_view rest(reinterpret_cast<const char*>(data) + kSettingsBytes, size - kSettingsBytes);
    const size_t nul = rest.find('\0');
    const std::string name = NameFrom(rest.substr(0, nul));
    const std::string content(nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1));
    const std::string path = folder + "/" + name;
    const std::string pointed = folder + "/" + (name == "cible" ? "cible2" : "cible");

    std::vector<std::string> expected{name};
    std::string file = path;
    if (earlier == 1) {
        WriteFile(path, "earlier");
    } else if (earlier == 2) {
        WriteFile(pointed, "earlier");
        if (symlink(pointed.c_str(), path.c_str()) != 0) std::abort();
        expected.push_back(pointed.substr(folder.size() + 1));
        file = pointed;
    }
    if (earlier != 0) chmod(file.c_str(), mode);
    std::sort(expected.begin(), expected.end());
    const bool readOnly = earlier != 0 && (mode & 0222) == 0;

    std::vector<uint8_t> pixels(content.begin(), content.end());
    if (pixels.empty()) pixels.push_back(0);
    uint8_t* surface = reinterpret_cast<uint8_t*>(gSurface.pixels);
    for (size_t i = 0; i < sizeof(gSurface.pixels); ++i) surface[i] = pixels[i % pixels.size()];

    std::string error;
    bool written = false;
    switch (writer) {
        case 0: written = SaveScriptFile(path, content, &error); break;
        case 1: written = WriteBmp(gSurface, path, &error); break;
        case 2: written = WritePng(gSurface, path, &error); break;
        default: written = WriteJpeg(gSurface, path, &error); break;
    }
    if (Entries(folder) != expected) __builtin_trap();  // a temporary file left, or the wrong file made
    if (written == readOnly) __builtin_trap();
    const std::string bytes = ReadFile(file);
    if (!written) {
        if (bytes != "earlier" || error.empty()) __builtin_trap();
        return 0;
    }
    struct stat status {};
    if (stat(file.c_str(), &status) != 0 || (earlier != 0 && (status.st_mode & 07777) != (mode & 0777))) __builtin_trap();
    const bool same = writer == 0   ? bytes == content
                      : writer == 1 ? SameBmp(bytes)
                      : writer == 2 ? SamePng(bytes)
                                    : LooksLikeJpeg(bytes);
    if (!same) __builtin_trap();
    return 0;
}

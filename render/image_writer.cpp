// The BMP, PNG and JPEG writers of the drawing surface, each writing whole or not at all. The
// CLI's render command and the image output of the drawing window use them.
#include "render/image_writer.h"

#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/replacing_file.h"

namespace {
// Pictures are mostly long runs of one colour, so a pixel like the one before it is not converted again.
void FillRgbRow(const DrawingSurface& surface, int y, bool blueFirst, uint8_t* row)
{
    uint16_t previous = 0;
    uint8_t first = 0, green = 0, last = 0;  // black, as pixel 0 is
    for (int x = 0; x < kSurfaceWidth; ++x) {
        const uint16_t pixel = surface.pixels[y][x];
        if (pixel != previous) {
            previous = pixel;
            const uint32_t colour = FromRgb565(pixel);
            const uint8_t red = colour & 0xFF, blue = (colour >> 16) & 0xFF;
            first = blueFirst ? blue : red;
            green = (colour >> 8) & 0xFF;
            last = blueFirst ? red : blue;
        }
        row[3 * x] = first;
        row[3 * x + 1] = green;
        row[3 * x + 2] = last;
    }
}

void PutLittleEndian(uint8_t* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool EncodeBmp(const void* content, FILE* file, WriteFailure* failure)
{
    const DrawingSurface& surface = *static_cast<const DrawingSurface*>(content);
    constexpr uint32_t kHeaderSize = 14 + 40;
    constexpr uint32_t kRowSize = (kSurfaceWidth * 3 + 3) / 4 * 4;
    constexpr uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch
    uint8_t header[kHeaderSize] = {'B', 'M'};
    PutLittleEndian(header + 2, kHeaderSize + kRowSize * kSurfaceHeight, 4);
    PutLittleEndian(header + 10, kHeaderSize, 4);
    PutLittleEndian(header + 14, 40, 4);
    PutLittleEndian(header + 18, kSurfaceWidth, 4);
    PutLittleEndian(header + 22, kSurfaceHeight, 4);  // positive: rows stored bottom-up
    PutLittleEndian(header + 26, 1, 2);
    PutLittleEndian(header + 28, 24, 2);
    PutLittleEndian(header + 34, kRowSize * kSurfaceHeight, 4);
    PutLittleEndian(header + 38, kPixelsPerMetre, 4);
    PutLittleEndian(header + 42, kPixelsPerMetre, 4);
    if (std::fwrite(header, 1, sizeof(header), file) != sizeof(header)) {
        failure->code = errno;
        return false;
    }
    uint8_t row[kRowSize] = {};
    for (int y = kSurfaceHeight - 1; y >= 0; --y) {
        FillRgbRow(surface, y, true, row);
        if (std::fwrite(row, 1, kRowSize, file) != kRowSize) {
            failure->code = errno;
            return false;
        }
    }
    return true;
}

struct PngSink {
    FILE* file;
    WriteFailure* failure;
};

[[noreturn]] void PngFail(png_structp png, png_const_charp message)
{
    WriteFailure* failure = static_cast<PngSink*>(png_get_error_ptr(png))->failure;
    if (failure->code == 0) std::snprintf(failure->detail, sizeof(failure->detail), "%s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngWrite(png_structp png, png_bytep data, size_t length)
{
    PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, sink->file) != length) {
        sink->failure->code = errno;
        png_error(png, "write");
    }
}

void PngFlush(png_structp png)
{
    PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (std::fflush(sink->file) != 0) {
        sink->failure->code = errno;
        png_error(png, "flush");
    }
}

// libpng reports errors by longjmp: nothing here may need a destructor.
bool EncodePng(const void* content, FILE* file, WriteFailure* failure)
{
    const DrawingSurface& surface = *static_cast<const DrawingSurface*>(content);
    PngSink sink{file, failure};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PngFail, PngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    uint8_t row[kSurfaceWidth * 3];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, PngWrite, PngFlush);
    png_set_IHDR(png, info, kSurfaceWidth, kSurfaceHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A drawing is mostly columns of one colour, which the Up filter turns into zeros: one filter instead of
    // trying all five on every row, and the file stays as small.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    for (int y = 0; y < kSurfaceHeight; ++y) {
        FillRgbRow(surface, y, false, row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
    WriteFailure* failure;
};

[[noreturn]] void JpegFail(j_common_ptr info)
{
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (errors->failure->code == 0) {
        errors->failure->code = errno;
        if (errors->failure->code == 0) (*info->err->format_message)(info, errors->failure->detail);
    }
    std::longjmp(errors->jump, 1);
}

// Baseline, quality 90, 24-bit colour. libjpeg reports errors by longjmp: nothing here may need a destructor.
bool EncodeJpeg(const void* content, FILE* file, WriteFailure* failure)
{
    const DrawingSurface& surface = *static_cast<const DrawingSurface*>(content);
    jpeg_compress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFail;
    errors.failure = failure;
    errno = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = kSurfaceWidth;
    info.image_height = kSurfaceHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    uint8_t row[kSurfaceWidth * 3];
    JSAMPROW rows[1] = {row};
    for (int y = 0; y < kSurfaceHeight; ++y) {
        FillRgbRow(surface, y, false, row);
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool WriteBmp(const DrawingSurface& surface, const std::string& path, std::string* error)
{
    return WriteFileReplacing(path, EncodeBmp, &surface, error);
}

bool WritePng(const DrawingSurface& surface, const std::string& path, std::string* error)
{
    return WriteFileReplacing(path, EncodePng, &surface, error);
}

bool WriteJpeg(const DrawingSurface& surface, const std::string& path, std::string* error)
{
    return WriteFileReplacing(path, EncodeJpeg, &surface, error);
}

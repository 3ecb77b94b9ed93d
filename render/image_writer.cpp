// The BMP, PNG and JPEG writers of the drawing surface, each writing whole or not at all. The
// CLI's render command and the image output of the drawing window use them.
#include "render/image_writer.h"

#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "host/replacing_file.h"
#include "render/workers.h"

namespace {
// Pictures are mostly long runs of one colour: a run's pixels are found four at a time and its bytes written
// from a pattern of the colour repeated, not pixel by pixel.
void FillRgbRow(const DrawingSurface& surface, int y, bool blueFirst, uint8_t* row)
{
    const uint16_t* pixels = surface.pixels[y];
    uint8_t* out = row;
    int x = 0;
    while (x < kSurfaceWidth) {
        const uint16_t pixel = pixels[x];
        const uint32_t colour = FromRgb565(pixel);
        const uint8_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
        const uint8_t first = blueFirst ? blue : red, last = blueFirst ? red : blue;
        int end = x + 1;
        if (end == kSurfaceWidth || pixels[end] != pixel) {
            out[0] = first;
            out[1] = green;
            out[2] = last;
            out += 3;
            x = end;
            continue;
        }
        const uint64_t four = 0x0001000100010001u * pixel;
        for (uint64_t next; end + 4 <= kSurfaceWidth; end += 4) {
            std::memcpy(&next, pixels + end, sizeof next);
            if (next != four) break;
        }
        while (end < kSurfaceWidth && pixels[end] == pixel) ++end;
        uint8_t pattern[24];
        for (int i = 0; i < 24; i += 3) {
            pattern[i] = first;
            pattern[i + 1] = green;
            pattern[i + 2] = last;
        }
        uint8_t* const stop = row + 3 * end;
        for (; stop - out >= 24; out += 24) std::memcpy(out, pattern, 24);
        std::memcpy(out, pattern, static_cast<size_t>(stop - out));
        out = stop;
        x = end;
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
    constexpr uint32_t kRowSize = 3 * kSurfaceWidth;
    constexpr uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch
    // Rows go out sixteen at a time from a buffer of the writer's own: a write call per row would cost more
    // than converting it.
    constexpr size_t kRowsBytes = kHeaderSize + 16 * kRowSize;
    uint8_t rows[kRowsBytes];
    static_assert(kRowSize % 4 == 0);  // rows need no padding
    std::memset(rows, 0, kHeaderSize);
    rows[0] = 'B';
    rows[1] = 'M';
    PutLittleEndian(rows + 2, kHeaderSize + kRowSize * kSurfaceHeight, 4);
    PutLittleEndian(rows + 10, kHeaderSize, 4);
    PutLittleEndian(rows + 14, 40, 4);
    PutLittleEndian(rows + 18, kSurfaceWidth, 4);
    PutLittleEndian(rows + 22, kSurfaceHeight, 4);  // positive: rows stored bottom-up
    PutLittleEndian(rows + 26, 1, 2);
    PutLittleEndian(rows + 28, 24, 2);
    PutLittleEndian(rows + 34, kRowSize * kSurfaceHeight, 4);
    PutLittleEndian(rows + 38, kPixelsPerMetre, 4);
    PutLittleEndian(rows + 42, kPixelsPerMetre, 4);
    std::setvbuf(file, nullptr, _IONBF, 0);  // the rows go out whole, not split by the stream's buffer
    size_t filled = kHeaderSize;
    for (int y = kSurfaceHeight - 1; y >= 0; --y) {
        FillRgbRow(surface, y, true, rows + filled);
        filled += kRowSize;
        if (y > 0 && filled + kRowSize <= kRowsBytes) continue;
        if (std::fwrite(rows, 1, filled, file) != filled) {
            failure->code = errno;
            return false;
        }
        filled = 0;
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

// The picture's rows as the PNG stores them: the Up filter's byte, then each byte less the one above it. A
// drawing is mostly columns of one colour, which the Up filter turns into zeros: the file is as small as with
// the filters tried row by row, for a fraction of the work.
constexpr int kPngRowBytes = 1 + 3 * kSurfaceWidth;
constexpr int kDeflateWindow = 32768;

// Row y filtered into out; above holds row y - 1 unfiltered (zeros above the first) and takes row y. Whether
// the row repeats the one above, its filtered bytes all zero.
bool FilteredRow(const DrawingSurface& surface, int y, uint8_t* above, uint8_t* out)
{
    uint8_t raw[3 * kSurfaceWidth];
    FillRgbRow(surface, y, false, raw);
    out[0] = PNG_FILTER_VALUE_UP;
    const bool repeats = std::memcmp(raw, above, sizeof raw) == 0;
    for (int i = 0; i < 3 * kSurfaceWidth; ++i) out[1 + i] = static_cast<uint8_t>(raw[i] - above[i]);
    std::memcpy(above, raw, sizeof raw);
    return repeats;
}

// The image data is one zlib stream cut into parts compressed side by side, one a worker, each by the thread
// that claims it: each part is a run of deflate blocks ending on a byte boundary (the last one final), its
// window primed with the rows before it, so that the parts joined are the stream one compressor would have
// made, nearly as small.
struct PngPart {
    int firstRow;
    int lastRow;
    std::unique_ptr<uint8_t[]> data;
    size_t size;
    uLong adler;  // of the part's filtered rows
    bool done;
};

// The image is cut into the same parts whatever the number of threads, so that the file's bytes are the same
// on every machine; a part's own compressor costs its tables, so there are few.
constexpr int kPngParts = 4;

struct PngParts {
    const DrawingSurface* surface;
    int count;
    PngPart part[kPngParts];
    std::atomic<int> next;  // the next part a thread may claim
};

void CompressPart(PngParts& parts, int index)
{
    PngPart& part = parts.part[index];
    const DrawingSurface& surface = *parts.surface;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    uint8_t above[3 * kSurfaceWidth] = {};
    constexpr int kPrimingRows = (kDeflateWindow + kPngRowBytes - 1) / kPngRowBytes;
    uint8_t priming[kPrimingRows * kPngRowBytes];
    const int firstPriming = std::max(part.firstRow - kPrimingRows, 0);
    if (firstPriming > 0) FillRgbRow(surface, firstPriming - 1, false, above);
    for (int y = firstPriming; y < part.firstRow; ++y)
        FilteredRow(surface, y, above, priming + (y - firstPriming) * kPngRowBytes);
    const int primed = (part.firstRow - firstPriming) * kPngRowBytes;
    const int window = std::min(primed, kDeflateWindow);
    bool ok = window == 0 || deflateSetDictionary(&stream, priming + primed - window, static_cast<uInt>(window)) == Z_OK;
    // Room for every row stored as it is, for a block end at each change of strategy, and for the empty block
    // that ends a part on a byte boundary.
    const uLong rows = static_cast<uLong>(part.lastRow - part.firstRow + 1);
    const size_t room = deflateBound(&stream, rows * kPngRowBytes) + 8 * rows + 64;
    part.data.reset(new (std::nothrow) uint8_t[room]);
    ok = ok && part.data != nullptr;
    stream.next_out = part.data.get();
    stream.avail_out = static_cast<uInt>(room);
    part.adler = adler32(0, nullptr, 0);
    const bool last = index == parts.count - 1;
    uint8_t row[kPngRowBytes];
    // A row that repeats the one above filters to zeros, which run-length matching compresses as well as the
    // full search, several times faster; the other rows get the full search.
    int strategy = Z_DEFAULT_STRATEGY;
    for (int y = part.firstRow; ok && y <= part.lastRow; ++y) {
        const int wanted = FilteredRow(surface, y, above, row) ? Z_RLE : Z_DEFAULT_STRATEGY;
        if (wanted != strategy) {
            strategy = wanted;
            ok = deflateParams(&stream, Z_DEFAULT_COMPRESSION, strategy) == Z_OK;
        }
        part.adler = adler32(part.adler, row, kPngRowBytes);
        stream.next_in = row;
        stream.avail_in = kPngRowBytes;
        const int flush = y < part.lastRow ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        const int result = deflate(&stream, flush);
        ok = stream.avail_in == 0 && (result == Z_OK || (result == Z_STREAM_END && flush == Z_FINISH));
    }
    part.size = room - stream.avail_out;
    part.done = ok;
    deflateEnd(&stream);
}

// Each thread compresses the parts it claims, as it comes.
void CompressClaimedParts(int, void* context)
{
    PngParts& parts = *static_cast<PngParts*>(context);
    for (int i = parts.next.fetch_add(1, std::memory_order_relaxed); i < parts.count;
         i = parts.next.fetch_add(1, std::memory_order_relaxed))
        CompressPart(parts, i);
}

// The parts shared out among the workers as they come.
bool CompressParts(const DrawingSurface& surface, PngParts* parts)
{
    parts->surface = &surface;
    parts->count = kPngParts;
    for (int i = 0; i < parts->count; ++i) {
        PngPart& part = parts->part[i];
        part.firstRow = kSurfaceHeight * i / parts->count;
        part.lastRow = kSurfaceHeight * (i + 1) / parts->count - 1;
        part.done = false;
    }
    parts->next.store(0, std::memory_order_relaxed);
    RunOnWorkers(std::min(parts->count, WorkerCount()), CompressClaimedParts, parts);
    for (int i = 0; i < parts->count; ++i)
        if (!parts->part[i].done) return false;
    return true;
}

void PutBigEndian(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The header, the image data as one IDAT chunk and the end. libpng reports errors by longjmp: nothing here
// may need a destructor.
bool WritePngChunks(const PngParts& parts, FILE* file, WriteFailure* failure)
{
    PngSink sink{file, failure};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PngFail, PngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, PngWrite, PngFlush);
    png_set_IHDR(png, info, kSurfaceWidth, kSurfaceHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The zlib header of a 32 KiB window at the default level, the parts, and the Adler-32 of all the rows.
    const uint8_t header[2] = {0x78, 0x9C};
    uLong adler = parts.part[0].adler;
    size_t length = sizeof header + 4;
    for (int i = 0; i < parts.count; ++i) {
        const PngPart& part = parts.part[i];
        length += part.size;
        if (i > 0) adler = adler32_combine(adler, part.adler, static_cast<z_off_t>(part.lastRow - part.firstRow + 1) * kPngRowBytes);
    }
    uint8_t trailer[4];
    PutBigEndian(trailer, static_cast<uint32_t>(adler));
    png_write_chunk_start(png, reinterpret_cast<png_const_bytep>("IDAT"), static_cast<png_uint_32>(length));
    png_write_chunk_data(png, header, sizeof header);
    for (int i = 0; i < parts.count; ++i) png_write_chunk_data(png, parts.part[i].data.get(), parts.part[i].size);
    png_write_chunk_data(png, trailer, sizeof trailer);
    png_write_chunk_end(png);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool EncodePng(const void* content, FILE* file, WriteFailure* failure)
{
    PngParts parts;
    if (!CompressParts(*static_cast<const DrawingSurface*>(content), &parts)) {
        failure->code = ENOMEM;  // a compressor that cannot start or finish lacks memory
        return false;
    }
    return WritePngChunks(parts, file, failure);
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


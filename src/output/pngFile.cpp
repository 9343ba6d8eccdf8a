// PNG encoding by bands: the fast zlib level, no filtering, which suits pavements
// (large flat areas), or for pictures of many tones the Sub filter and run-length
// matches; no time chunk, so equal images give equal bytes. Each band is one raw
// deflate piece ending on a byte (a sync flush), as a parallel gzip joins its pieces:
// the pieces follow one another as one zlib stream, its checksum combined from theirs.
#include "output/pngFile.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace {

constexpr int compressionLevel = 1;

void putBigEndian(unsigned char* out, uint32_t value) {
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

}  // namespace

void packPngRow(const uint32_t* words, int64_t width, PngPacking packing, PngChannels channels,
                PngBand& band) {
    const std::size_t start = band.rows.size();
    const int channelCount = channels == PngChannels::grey ? 1 : 3;
    band.rows.resize(start + 1 + channelCount * static_cast<std::size_t>(width));
    unsigned char* out = band.rows.data() + start;
    // Grey rows come from flat pavements alone (the stone look's tones are never grey),
    // and go unfiltered.
    if (channels == PngChannels::grey) {
        out[0] = 0;
        for (int64_t x = 0; x < width; ++x) out[1 + x] = static_cast<unsigned char>(words[x]);
        return;
    }
    out[0] = packing == PngPacking::manyTones ? 1 : 0;  // Sub, or None
    unsigned char* rgb = out + 1;
    for (int64_t x = 0; x < width; ++x) {
        rgb[3 * x] = static_cast<unsigned char>(words[x] >> 16);
        rgb[3 * x + 1] = static_cast<unsigned char>(words[x] >> 8);
        rgb[3 * x + 2] = static_cast<unsigned char>(words[x]);
    }
    // Each byte less the same channel's a pixel to the left, from the right so that
    // the bytes read are still the pixel's own.
    if (packing == PngPacking::manyTones)
        for (int64_t i = 3 * width - 1; i >= 3; --i)
            rgb[i] = static_cast<unsigned char>(rgb[i] - rgb[i - 3]);
}

void deflatePngBand(PngBand& band, PngPacking packing, bool last) {
    band.adler =
        static_cast<uint32_t>(adler32(1L, band.rows.data(), static_cast<uInt>(band.rows.size())));
    z_stream zlib{};
    // Raw deflate (negative window bits): the file gives the stream's header once.
    const int strategy = packing == PngPacking::manyTones ? Z_RLE : Z_DEFAULT_STRATEGY;
    band.ok = true;
    band.outOfMemory = false;
    const int started = deflateInit2(&zlib, compressionLevel, Z_DEFLATED, -15, 8, strategy);
    if (started != Z_OK) {
        band.ok = false;
        band.outOfMemory = started == Z_MEM_ERROR;
        return;
    }
    // Room for the worst case, and the few bytes of the flush.
    band.deflated.resize(deflateBound(&zlib, static_cast<uLong>(band.rows.size())) + 16);
    zlib.next_in = band.rows.data();
    zlib.avail_in = static_cast<uInt>(band.rows.size());
    zlib.next_out = band.deflated.data();
    zlib.avail_out = static_cast<uInt>(band.deflated.size());
    const int status = deflate(&zlib, last ? Z_FINISH : Z_SYNC_FLUSH);
    band.ok = last ? status == Z_STREAM_END : (status == Z_OK && zlib.avail_in == 0);
    band.deflated.resize(band.deflated.size() - zlib.avail_out);
    deflateEnd(&zlib);
}

PngWriter::PngWriter(std::FILE* file, int width, int height, PngChannels channels)
    : file_(file), height_(height) {
    static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ok_ = std::fwrite(signature, 1, sizeof signature, file_) == sizeof signature;
    std::array<unsigned char, 13> header{};
    putBigEndian(header.data(), static_cast<uint32_t>(width));
    putBigEndian(header.data() + 4, static_cast<uint32_t>(height));
    header[8] = 8;  // bits a channel
    // Grey or RGB; compression, filtering and interlace 0: deflate, by row, none.
    header[9] = channels == PngChannels::grey ? 0 : 2;
    ok_ = ok_ && chunk("IHDR", {header});
}

bool PngWriter::chunk(const char* type,
                      std::initializer_list<std::span<const unsigned char>> parts) {
    if (!ok_) return false;
    std::size_t length = 0;
    for (std::span<const unsigned char> part : parts) length += part.size();
    std::array<unsigned char, 8> head{};
    putBigEndian(head.data(), static_cast<uint32_t>(length));
    std::memcpy(head.data() + 4, type, 4);
    uLong crc = crc32(0L, head.data() + 4, 4);
    ok_ = std::fwrite(head.data(), 1, head.size(), file_) == head.size();
    for (std::span<const unsigned char> part : parts) {
        // zlib takes a null buffer, an empty span's, as asking for the initial value.
        if (part.empty()) continue;
        crc = crc32_z(crc, part.data(), part.size());
        ok_ = ok_ && std::fwrite(part.data(), 1, part.size(), file_) == part.size();
    }
    std::array<unsigned char, 4> tail{};
    putBigEndian(tail.data(), static_cast<uint32_t>(crc));
    ok_ = ok_ && std::fwrite(tail.data(), 1, tail.size(), file_) == tail.size();
    return ok_;
}

bool PngWriter::band(const PngBand& band, int rows) {
    if (!ok_ || !band.ok || rows <= 0 || rowsWritten_ + rows > height_) return ok_ = false;
    // zlib's header before the first piece: deflate, a 32 KB window, the fastest level.
    static constexpr unsigned char zlibHeader[] = {0x78, 0x01};
    const bool first = rowsWritten_ == 0;
    adler_ = static_cast<uint32_t>(
        adler32_combine(adler_, band.adler, static_cast<z_off_t>(band.rows.size())));
    rowsWritten_ += rows;
    // The stream's checksum of every band's rows, after the last piece.
    std::array<unsigned char, 4> sum{};
    putBigEndian(sum.data(), adler_);
    const bool last = rowsWritten_ == height_;
    return chunk(
        "IDAT",
        {first ? std::span<const unsigned char>(zlibHeader) : std::span<const unsigned char>(),
         band.deflated,
         last ? std::span<const unsigned char>(sum) : std::span<const unsigned char>()});
}

bool PngWriter::finish() {
    if (!ok_ || rowsWritten_ != height_) return false;
    return chunk("IEND", {});
}

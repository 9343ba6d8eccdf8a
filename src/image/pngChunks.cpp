// The chunk walk: length, type, data, CRC, nothing more; what the chunks mean is the
// decoders' business.
#include "image/pngChunks.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t signatureBytes = 8;
constexpr std::size_t lengthAndType = 8;
constexpr std::size_t crcBytes = 4;
// The format caps a chunk's length at 2^31 - 1.
constexpr uint32_t longestChunk = 0x7fffffffu;

uint32_t bigEndian(const unsigned char* b) {
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | uint32_t{b[3]};
}

// The samples a pixel of each colour type: grey, -, RGB, palette, grey and alpha, -,
// RGBA.
void readHeader(const unsigned char* header, PngChunks& chunks) {
    static constexpr int samples[7] = {1, 0, 3, 1, 2, 0, 4};
    const int colourType = header[9];
    chunks.bitDepth = header[8];
    chunks.channels = colourType < 7 ? samples[colourType] : 0;
}

// Deflate's largest expansion, with room for a stream's own few bytes.
constexpr int64_t deflateExpansion = 1032;

}  // namespace

bool pngCanHold(const PngChunks& chunks, int64_t width, int64_t height) {
    if (chunks.bitDepth == 0 || chunks.channels == 0) return true;  // the decoders judge
    // Each row: a filter byte and its samples, packed; interlacing only adds to it.
    const int64_t rowBytes = 1 + (width * chunks.channels * chunks.bitDepth + 7) / 8;
    return rowBytes * height <= deflateExpansion * (chunks.imageDataBytes + 16);
}

PngChunks walkPngChunks(const unsigned char* bytes, std::size_t size) {
    PngChunks chunks;
    bool inImage = false;
    std::size_t at = signatureBytes;
    while (size >= at + lengthAndType) {
        const uint32_t length = bigEndian(bytes + at);
        const unsigned char* type = bytes + at + 4;
        const bool imageData = std::memcmp(type, "IDAT", 4) == 0;
        // A header of the wrong length is read as 13 bytes all the same, and refused by
        // the decoders on what it says; nothing further is where the walk would look.
        if (std::memcmp(type, "IHDR", 4) == 0 && length != 13) break;
        inImage = inImage || imageData;
        const std::size_t room = size - at - lengthAndType;
        if (length > longestChunk || (!imageData && length + crcBytes > room)) {
            chunks.failure = inImage ? LoadFailure::cannotDecode : LoadFailure::cannotReadInfo;
            return chunks;
        }
        if (imageData) chunks.imageDataBytes += length;
        if (!imageData) chunks.largestCopied = std::max<int64_t>(chunks.largestCopied, length);
        if (std::memcmp(type, "IHDR", 4) == 0) readHeader(bytes + at + lengthAndType, chunks);
        if (std::memcmp(type, "IEND", 4) == 0) break;
        at += lengthAndType + std::size_t{length} + crcBytes;
    }
    return chunks;
}

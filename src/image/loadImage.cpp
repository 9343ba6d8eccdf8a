// Reading the input picture. We read the file's bytes ourselves, pick the format from
// its first bytes, and let GraphicsMagick decode them from memory: the header first,
// then, once its size is accepted, the first image as 8-bit RGB with the bottom row first.
// An ordinary PNG's pixels come from libpng directly instead (readPng.cpp), the same
// pixels without the library's 16-bit copy of the picture.
#include "image/loadImage.h"

#include <Magick++.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "image/imageLibrary.h"
#include "image/pngChunks.h"
#include "image/readDrawing.h"
#include "image/readPng.h"

namespace {

LoadResult failed(LoadFailure failure) {
    return {{}, failure};
}

// The format the first bytes announce, or nullptr. Only raster formats whose decoders
// run inside the library: never one that hands the file to an outside program.
const char* sniffFormat(const unsigned char* b, std::size_t n) {
    auto startsWith = [&](const char* magic, std::size_t length) {
        return n >= length && std::memcmp(b, magic, length) == 0;
    };
    if (startsWith("\x89PNG\r\n\x1a\n", 8)) return "PNG";
    if (startsWith("\xff\xd8\xff", 3)) return "JPEG";
    if (startsWith("II*\0", 4) || startsWith("MM\0*", 4) || startsWith("II+\0", 4) ||
        startsWith("MM\0+", 4))
        return "TIFF";
    if (startsWith("BM", 2)) return "BMP";
    if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6)) return "GIF";
    if (startsWith("RIFF", 4) && n >= 12 && std::memcmp(b + 8, "WEBP", 4) == 0) return "WEBP";
    if (n >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' && std::isspace(b[2])) return "PNM";
    return nullptr;
}

// An image object set to decode only the first frame of the named format. The name
// "FORMAT:" affirms that format: without it the library would trade it for one that
// it guesses from the contents, and might hand that one to an outside program.
Magick::Image firstFrameReader(const char* format) {
    Magick::Image image;
    image.magick(format);
    std::string affirmed = format;
    affirmed += ':';
    image.fileName(affirmed);
    image.subImage(0);
    image.subRange(1);
    return image;
}

LoadFailure checkSize(std::size_t width, std::size_t height) {
    return pictureSizeProblem(static_cast<int64_t>(width), static_cast<int64_t>(height));
}

// libpng refuses a header past the size limits as if it were malformed; the sizes it
// claims tell the two apart, so that an enormous picture gets the message for its size.
LoadFailure sizeClaimedByPng(const Magick::Blob& blob, const char* format) {
    const auto* b = static_cast<const unsigned char*>(blob.data());
    if (std::strcmp(format, "PNG") != 0 || blob.length() < 24 ||
        std::memcmp(b + 12, "IHDR", 4) != 0)
        return LoadFailure::cannotReadInfo;
    auto bigEndian = [&](std::size_t at) {
        return std::size_t{b[at]} << 24 | std::size_t{b[at + 1]} << 16 |
               std::size_t{b[at + 2]} << 8 | std::size_t{b[at + 3]};
    };
    LoadFailure claimed = checkSize(bigEndian(16), bigEndian(20));
    return claimed == LoadFailure::badWidth || claimed == LoadFailure::tooLarge
               ? claimed
               : LoadFailure::cannotReadInfo;
}

// The library reports two kinds of resource failure alike: a picture past its size
// limits, and memory that ran out (or the disk cache it would have fallen back on,
// which is switched off). Its size limits name themselves as the hint of -limit.
LoadFailure resourceFailure(const Magick::Exception& error) {
    const char* what = error.what();
    for (const char* sizeLimit : {"-limit Width)", "-limit Height)", "-limit Pixels)"})
        if (std::strstr(what, sizeLimit) != nullptr) return LoadFailure::tooLarge;
    return LoadFailure::outOfMemory;
}

// The library's decoders report a failed allocation in words of their own, under any
// class ("Could not allocate png_pixels array", "No data returned"), and some of its
// own allocations it does not check at all (an assertion ends the process). So the
// room a decoding needs is asked for before the library is entered, and a decoding
// that fails while that room cannot be had is put down to memory. The room is asked
// for, not touched, and given back at once.
bool memoryIsShort(int64_t bytes) {
    void* room = std::malloc(static_cast<std::size_t>(bytes));
    std::free(room);
    return room == nullptr;
}

// A failure that memory came back after, where the room is there again: said in the
// decoders' words ("Out of memory", "insufficient memory", "Could not allocate ...").
bool saysMemoryRanOut(const std::exception& error) {
    return strcasestr(error.what(), "memory") != nullptr ||
           strcasestr(error.what(), "allocate") != nullptr;
}

LoadFailure decodingFailure(int64_t room) {
    return memoryIsShort(room) ? LoadFailure::outOfMemory : LoadFailure::cannotDecode;
}

// What reading holds at its peak beside the rest of the program, as measured for each
// decoder (bench/memoryModel.sh): the file's bytes, then for the library its own
// 16-bit RGBA copy of the pixels (8 bytes each) beside the picture, and its decoders'
// buffers (an interlaced PNG is decoded whole before the library copies it); for
// libpng's direct path only the picture and a few rows.
int64_t libraryReadingBytes(const Magick::Blob& blob, const char* format, int64_t pixels) {
    const auto* b = static_cast<const unsigned char*>(blob.data());
    bool interlacedPng = std::strcmp(format, "PNG") == 0 && blob.length() > 28 && b[28] != 0;
    return static_cast<int64_t>(blob.length()) + (interlacedPng ? 18 : 15) * pixels;
}

// A PNG's decoders also copy its longest chunk beside the file (copied: its length).
int64_t readingBytes(const Magick::Blob& blob, const char* format, int64_t pixels, int64_t copied) {
    const auto* b = static_cast<const unsigned char*>(blob.data());
    bool plainPng = std::strcmp(format, "PNG") == 0 && blob.length() > 28 && b[28] == 0;
    return copied + (plainPng ? static_cast<int64_t>(blob.length()) + 4 * pixels
                              : libraryReadingBytes(blob, format, pixels));
}

// The room the library needs to read a header: a little.
constexpr int64_t headerRoom = 2 << 20;

// The accepted header comes back in accepted.
LoadFailure pingHeader(const Magick::Blob& blob, const char* format, const HeaderCheck& check,
                       PictureHeader& accepted) {
    PngChunks chunks;
    if (std::strcmp(format, "PNG") == 0) {
        chunks = walkPngChunks(static_cast<const unsigned char*>(blob.data()), blob.length());
        if (chunks.failure != LoadFailure::none) return chunks.failure;
    }
    Magick::Image header = firstFrameReader(format);
    try {
        header.ping(blob);
    } catch (const Magick::ErrorResourceLimit& error) {
        return resourceFailure(error);
    } catch (const Magick::Warning&) {
        // A warning still leaves the sizes read; they decide below.
    } catch (const std::bad_alloc&) {
        return LoadFailure::outOfMemory;
    } catch (const std::exception& error) {
        if (saysMemoryRanOut(error) || memoryIsShort(headerRoom)) return LoadFailure::outOfMemory;
        return sizeClaimedByPng(blob, format);
    }
    LoadFailure size = checkSize(header.columns(), header.rows());
    if (size != LoadFailure::none) return size;
    if (!pngCanHold(chunks, header.columns(), header.rows())) return LoadFailure::cannotDecode;
    accepted.width = static_cast<int32_t>(header.columns());
    accepted.height = static_cast<int32_t>(header.rows());
    accepted.readingBytes = readingBytes(
        blob, format, static_cast<int64_t>(accepted.width) * accepted.height, chunks.largestCopied);
    return check && !check(accepted) ? LoadFailure::refused : LoadFailure::none;
}

// Decodes the pixels; a corrupt or truncated stream counts as a failure even where the
// library only warns, because the picture would come out partly invented. room is
// what the decoding takes beside the file at its peak.
LoadFailure decodePixels(const Magick::Blob& blob, const char* format, int64_t room,
                         Magick::Image& image) {
    image = firstFrameReader(format);
    try {
        image.read(blob);
    } catch (const Magick::WarningCorruptImage&) {
        return decodingFailure(room);
    } catch (const Magick::ErrorResourceLimit& error) {
        return resourceFailure(error);
    } catch (const Magick::Warning&) {
        // Other warnings (unknown tags, odd profiles) leave the pixels sound.
    } catch (const std::bad_alloc&) {
        return LoadFailure::outOfMemory;
    } catch (const std::exception& error) {
        return saysMemoryRanOut(error) ? LoadFailure::outOfMemory : decodingFailure(room);
    }
    return LoadFailure::none;
}

// Grey and RGB pictures hold their colours in the red, green and blue samples already;
// CMYK and the other spaces must be converted first.
bool holdsRgb(MagickLib::ColorspaceType colorspace) {
    using namespace MagickLib;  // the library's test is a macro over unqualified names
    return IsRGBCompatibleColorspace(colorspace);
}

// Row by row, top row of the file last: each pixel over white by its alpha, worked
// out from the 16-bit samples and rounded once to 8 bits.
void compositeOverWhite(Magick::Image& decoded, RgbImage& image) {
    std::vector<uint16_t> row(4 * static_cast<std::size_t>(image.width));
    for (int32_t y = 0; y < image.height; ++y) {
        decoded.write(0, y, decoded.columns(), 1, "RGBA", Magick::ShortPixel, row.data());
        uint8_t* out = image.data.data() + 3 * pixelIndex(image.width, 0, image.height - 1 - y);
        for (int32_t x = 0; x < image.width; ++x) {
            const uint16_t* in = &row[4 * static_cast<std::size_t>(x)];
            for (int c = 0; c < 3; ++c) out[3 * x + c] = overWhite(in[c], in[3]);
        }
    }
}

// Copies the decoded picture out as 8-bit RGB, top row of the file last. Colours are
// taken as stored: no profile or gamma is applied, and alpha is dropped unless asked
// to be composited over white.
void toRgbImage(Magick::Image& decoded, RgbImage& image, AlphaHandling alpha) {
    if (!holdsRgb(decoded.colorSpace())) decoded.colorSpace(MagickLib::RGBColorspace);
    image.width = static_cast<int32_t>(decoded.columns());
    image.height = static_cast<int32_t>(decoded.rows());
    image.data.resize(pixelIndex(image.width, 0, image.height) * 3);
    if (alpha == AlphaHandling::overWhite && decoded.matte()) {
        compositeOverWhite(decoded, image);
        return;
    }
    decoded.write(0, 0, decoded.columns(), decoded.rows(), "RGB", Magick::CharPixel,
                  image.data.data());
    std::size_t rowBytes = 3 * static_cast<std::size_t>(image.width);
    for (int32_t top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.data.begin() + top * rowBytes,
                         image.data.begin() + (top + 1) * rowBytes,
                         image.data.begin() + bottom * rowBytes);
}

// Whether a PNG's pixels may come from libpng directly; the library alone is the
// reference that path is held to.
enum class PngDecoder { direct, libraryOnly };

LoadResult decodeBlob(const Magick::Blob& blob, const char* format, const HeaderCheck& check,
                      AlphaHandling alpha, PngDecoder png = PngDecoder::direct) {
    initImageLibrary();
    if (memoryIsShort(headerRoom)) return failed(LoadFailure::outOfMemory);
    PictureHeader header;
    if (LoadFailure f = pingHeader(blob, format, check, header); f != LoadFailure::none)
        return failed(f);
    const int32_t width = header.width, height = header.height;
    if (png == PngDecoder::direct && std::strcmp(format, "PNG") == 0) {
        LoadResult result;
        if (readPngPixels(static_cast<const unsigned char*>(blob.data()), blob.length(), width,
                          height, alpha, result.image))
            return result;
    }
    Magick::Image decoded;
    // The file is held already; the room is for the rest.
    const int64_t room = libraryReadingBytes(blob, format, static_cast<int64_t>(width) * height) -
                         static_cast<int64_t>(blob.length());
    if (memoryIsShort(room)) return failed(LoadFailure::outOfMemory);
    if (LoadFailure f = decodePixels(blob, format, room, decoded); f != LoadFailure::none)
        return failed(f);
    // The header promised these sizes; a decoder that disagrees has not read it right.
    if (checkSize(decoded.columns(), decoded.rows()) != LoadFailure::none)
        return failed(LoadFailure::cannotDecode);
    LoadResult result;
    try {
        toRgbImage(decoded, result.image, alpha);
    } catch (const Magick::ErrorResourceLimit& error) {
        return failed(resourceFailure(error));
    } catch (const std::bad_alloc&) {
        return failed(LoadFailure::outOfMemory);
    } catch (const std::exception&) {
        return failed(decodingFailure(room));
    }
    return result;
}

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) close(fd);
    }
};

// Reads up to size bytes at offset; returns how many came, or -1.
ssize_t readFully(int fd, unsigned char* buffer, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// The bytes go to the library without a copy; one byte more than the measured size
// tells a file that grew in the meantime.
LoadResult decodeFile(int fd, std::size_t fileSize, const HeaderCheck& check, AlphaHandling alpha) {
    std::size_t capacity = fileSize + 1;
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[capacity]);
    ssize_t got = readFully(fd, bytes.get(), capacity, 0);
    if (got < 0) return failed(LoadFailure::cannotOpen);
    std::size_t size = static_cast<std::size_t>(got);
    if (size == capacity) return failed(LoadFailure::tooLarge);
    if (DrawingFormat drawing = sniffDrawing(bytes.get(), size); drawing != DrawingFormat::none)
        return readDrawingBytes(bytes.get(), size, drawing, check);
    const char* format = sniffFormat(bytes.get(), size);
    if (format == nullptr) return failed(LoadFailure::cannotOpen);
    Magick::Blob blob;
    blob.updateNoCopy(bytes.release(), size, Magick::Blob::NewAllocator);
    return decodeBlob(blob, format, check, alpha);
}

}  // namespace

// The width test and the size limits, from the header alone.
LoadFailure pictureSizeProblem(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return LoadFailure::cannotReadInfo;
    if (width % 4 != 0) return LoadFailure::badWidth;
    if (width > maxImageSide || height > maxImageSide || width * height > maxImagePixels)
        return LoadFailure::tooLarge;
    return LoadFailure::none;
}

LoadResult readImageBytes(const void* bytes, std::size_t size, const HeaderCheck& check,
                          AlphaHandling alpha) {
    const auto* start = static_cast<const unsigned char*>(bytes);
    if (DrawingFormat drawing = sniffDrawing(start, size); drawing != DrawingFormat::none) {
        try {
            return readDrawingBytes(start, size, drawing, check);
        } catch (const std::bad_alloc&) {
            return failed(LoadFailure::outOfMemory);
        }
    }
    const char* format = sniffFormat(static_cast<const unsigned char*>(bytes), size);
    if (format == nullptr) return failed(LoadFailure::cannotOpen);
    try {
        return decodeBlob(Magick::Blob(bytes, size), format, check, alpha);
    } catch (const std::bad_alloc&) {
        return failed(LoadFailure::outOfMemory);
    }
}

LoadResult readImageBytesWithLibrary(const void* bytes, std::size_t size, AlphaHandling alpha) {
    const char* format = sniffFormat(static_cast<const unsigned char*>(bytes), size);
    if (format == nullptr) return failed(LoadFailure::cannotOpen);
    try {
        return decodeBlob(Magick::Blob(bytes, size), format, {}, alpha, PngDecoder::libraryOnly);
    } catch (const std::bad_alloc&) {
        return failed(LoadFailure::outOfMemory);
    }
}

LoadResult readImageFile(const std::string& path, const HeaderCheck& check, AlphaHandling alpha) {
    // Non-blocking, so that a FIFO given as the picture is refused instead of waited on.
    FileDescriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    struct stat status;
    if (file.fd < 0 || fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return failed(LoadFailure::cannotOpen);

    if (status.st_size > maxFileBytes) {
        // Still tell a huge file of text, which is no picture at all, from a huge picture.
        std::vector<unsigned char> head(drawingSniffBytes);
        ssize_t headSize = readFully(file.fd, head.data(), head.size(), 0);
        if (headSize < 0) return failed(LoadFailure::cannotOpen);
        const auto known = static_cast<std::size_t>(headSize);
        if (!sniffFormat(head.data(), known) &&
            sniffDrawing(head.data(), known) == DrawingFormat::none)
            return failed(LoadFailure::cannotOpen);
        return failed(LoadFailure::tooLarge);
    }
    try {
        return decodeFile(file.fd, static_cast<std::size_t>(status.st_size), check, alpha);
    } catch (const std::bad_alloc&) {
        return failed(LoadFailure::outOfMemory);
    }
}

const char* loadFailureMessage(LoadFailure failure) {
    switch (failure) {
        case LoadFailure::none:
        case LoadFailure::refused:      // the check that refused has its own message
        case LoadFailure::outOfMemory:  // and the program one for memory, whatever ran out
            return "";
        case LoadFailure::cannotOpen:
            return "Erro no abertura do arquivo\n";
        case LoadFailure::cannotReadInfo:
            return "Erro na leitura do arquivo\n";
        case LoadFailure::badWidth:
            return "Largura da imagem deve ser multiplo de 4.\n";
        case LoadFailure::tooLarge:
            return "Imagem grande demais para ser lida: o maximo e 16384 pixels de lado, "
                   "64 megapixels e 512 MB de arquivo.\n";
        case LoadFailure::cannotDecode:
            return "Erro na leitura da imagem\n";
        case LoadFailure::noDrawingLibrary:
            return "Desenhos SVG e PDF nao podem ser lidos: falta a biblioteca librsvg "
                   "(librsvg2-2) ou o poppler (libpoppler-glib8).\n";
    }
    return "Erro na leitura da imagem\n";
}

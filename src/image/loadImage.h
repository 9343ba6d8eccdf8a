// Reading the input picture into an RGB Image, rows bottom-up, 8 bits a channel.
// Failures come back as a class with its message for the user; the program reports them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "image/Image.h"

enum class LoadFailure {
    none,
    cannotOpen,        // not a regular readable file, or in no format we read
    cannotReadInfo,    // the header of a known format cannot be read
    badWidth,          // width not a multiple of 4
    tooLarge,          // sides or pixel count beyond what the program accepts
    cannotDecode,      // the pixel data cannot be decoded, or is corrupt or truncated
    refused,           // the caller's header check refused the sizes
    outOfMemory,       // memory ran out while the pixels were read
    noDrawingLibrary,  // a drawing, and librsvg or poppler cannot be loaded to read it
};

struct LoadResult {
    RgbImage image;
    LoadFailure failure = LoadFailure::none;
};

// Largest side and pixel count the loader accepts; larger pictures are refused
// from their header, before any pixel memory is taken.
constexpr int32_t maxImageSide = 16384;
constexpr int64_t maxImagePixels = 64LL * 1024 * 1024;
// Largest file read into memory.
constexpr int64_t maxFileBytes = 512LL * 1024 * 1024;

// What the header tells before any pixel is decoded.
struct PictureHeader {
    int32_t width = 0;
    int32_t height = 0;
    // The most memory that reading the pixels holds at once: the file's bytes, the
    // decoder's own copy of the pixels and the picture made from them.
    int64_t readingBytes = 0;
    // A drawing (SVG, PDF) has no pixels of its own and is drawn at the size the
    // check leaves in width and height (sizeDrawing, readDrawing.h). It comes with
    // its own size there, rounded to a width a multiple of 4.
    bool scalable = false;
    double drawnWidth = 0.0, drawnHeight = 0.0;  // its own size, in CSS pixels (96 an inch)
    std::optional<double> widthMetres;           // its width, when given in real units
    int64_t documentBytes = 0;                   // what the renderer holds of the document
};

// Called with the header once its sizes passed the loader's own tests, before any
// pixel is decoded: the program refuses there (by returning false) what its later
// stages, or the memory it has, cannot take. Only a drawing's size may be changed.
using HeaderCheck = std::function<bool(PictureHeader& header)>;

// Why a picture of these sides is refused from its size alone (none when it is not).
LoadFailure pictureSizeProblem(int64_t width, int64_t height);

// What becomes of an alpha channel: dropped, the colours read as stored (the plain
// program), or composited over white, so that a transparent ground reads as ground.
enum class AlphaHandling { drop, overWhite };

// Reads a picture from bytes already in memory.
LoadResult readImageBytes(const void* bytes, std::size_t size, const HeaderCheck& check = {},
                          AlphaHandling alpha = AlphaHandling::drop);
// The same with the imaging library decoding every format, PNG pixels too: the
// reference the direct PNG decoder is held to. For tests; the program never needs it.
LoadResult readImageBytesWithLibrary(const void* bytes, std::size_t size,
                                     AlphaHandling alpha = AlphaHandling::drop);
// Reads the file's bytes itself (no name is ever handed to the imaging library).
LoadResult readImageFile(const std::string& path, const HeaderCheck& check = {},
                         AlphaHandling alpha = AlphaHandling::drop);

// The message a user sees for a failure class ("" for none, for a refusal and for
// memory that ran out: the program has its own messages for those).
const char* loadFailureMessage(LoadFailure failure);

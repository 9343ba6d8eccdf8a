// Memory: what a run will need at its peak, worked out from the picture's header and
// the options before any pixel is decoded, and what the process may have: the
// address-space limit (ulimit -v) and the memory cgroup's limit, less what the cgroup
// already holds. A run that would not fit is refused before it starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/options.h"
#include "image/Image.h"
#include "image/loadImage.h"

// The model's figures, measured on the program's own runs (bench/memoryModel.sh holds
// the estimate against the peaks it measures; README, "Memory").
namespace memoryModel {
constexpr int64_t mebibyte = 1 << 20;
// The program with its libraries loaded and the imaging library set up.
constexpr int64_t baseBytes = 16 * mebibyte;
// While the stones are laid (relaxation, junctions): the picture (3), its edge
// distance field (4), the label image (4) and the picture's colours a bit each; each
// stone's seed, shape, pixel counts and corners, and the label render's copy of its shape.
constexpr int64_t layoutBytesPerPixel = 12;
constexpr int64_t layoutBytesPerStone = 100;
// While the outlines are made, the label image and the distance field are gone, and
// each stone holds its corners and its polygon.
constexpr int64_t outlineBytesPerPixel = 3;
constexpr int64_t outlineBytesPerStone = 140;
// Below a million stones the arrays of a stone's data are small enough to live in the
// heap, whose freed gaps stay resident: up to 11 MB.
constexpr int64_t heapGapBytesPerStone = 44;
constexpr int64_t heapGapLimit = 11 * mebibyte;
// A colour pavement keeps each pixel's colour index through the layout.
constexpr int64_t colourIndexBytesPerPixel = 1;
// The colour reduction, picture included: --colors hands the library a 16-bit copy of
// the picture; --palette maps every distinct colour once, at worst one a pixel.
constexpr int64_t quantiseBytesPerPixel = 16;
constexpr int64_t paletteBytesPerPixel = 26;
// Once the pavement is made: the picture (3) and each stone's record and outline.
constexpr int64_t pavementBytesPerPixel = 3;
constexpr int64_t pavementBytesPerStone = 64;
// A graphics driver and its shader compiler: resident, and mapped (llvmpipe maps
// about 220 MB and keeps 60 MB resident; other drivers more).
constexpr int64_t openGlBytes = 96 * mebibyte;
constexpr int64_t openGlAddressSpace = 384 * mebibyte;
}  // namespace memoryModel

// The run's peak resident memory by the model, in bytes: the largest of reading the
// picture, reducing its colours, laying out the stones, making their outlines and
// writing the files, beside the program itself, and a graphics driver when the run opens windows or
// asks for
// --backend gl. stoneSize is the size the header is checked with.
int64_t estimatePeakMemory(const Options& options, const PictureHeader& header, double stoneSize);

// What a run needs: its peak resident memory, and the address space it maps beyond
// that (a graphics driver maps far more than it touches).
struct MemoryNeed {
    int64_t resident = 0;
    int64_t mappedBeyondResident = 0;
};
MemoryNeed memoryNeed(const Options& options, const PictureHeader& header, double stoneSize);

// A memory cgroup's room: its limit, and what it holds that the kernel cannot take
// back at once (its usage less the file cache). The level of the hierarchy with the
// least room decides.
struct CgroupMemory {
    int64_t limit = 0;
    int64_t held = 0;
};

// The memory cgroup of the process (v2's memory.max and memory.current, or v1's
// memory.limit_in_bytes and memory.usage_in_bytes), found through the two files
// given; nothing when no limit binds ("max", or a value past any machine's memory).
std::optional<CgroupMemory> cgroupMemory(const std::string& cgroupFile = "/proc/self/cgroup",
                                         const std::string& mountInfoFile = "/proc/self/mountinfo");

// What binds the process now.
struct MemoryLimits {
    std::optional<int64_t> addressSpace;  // RLIMIT_AS
    std::optional<CgroupMemory> cgroup;
    // The anonymous memory the process holds now: the cgroup counts it, and it is
    // the process's own, not another's.
    int64_t residentAnonymous = 0;
    // Address space taken beyond the resident memory: libraries mapped whole, and the
    // stacks of the threads that share the work.
    int64_t mappedBeyondResident = 0;
};
MemoryLimits currentMemoryLimits();

// Why a run cannot have what it needs ("" when it can): the message names the memory
// needed, the limit and what would help.
std::string memoryProblem(const MemoryNeed& need, const MemoryLimits& limits);

// The check made from the header: the estimate against the limits, unless
// TESSELMAR_SKIP_MEMORY_CHECK=1 asks for none.
std::string memoryProblemFor(const Options& options, const PictureHeader& header, double stoneSize);

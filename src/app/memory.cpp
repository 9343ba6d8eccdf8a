// The memory model of a run and the limits it is held to: the estimate from the
// header and the options, the address-space limit, and the memory cgroup read from
// /proc and /sys as the kernel lays them out (v1 or v2, nested or namespaced).
#include "app/memory.h"

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/chooseStoneSize.h"
#include "app/runChecks.h"
#include "layout/scatterStones.h"
#include "output/writePavement.h"
#include "threads/cgroupFolders.h"
#include "threads/workers.h"

namespace {

using namespace memoryModel;

// Past this a limit binds nothing: cgroup v1 writes "no limit" as the largest page
// count, and no machine has an exbibyte.
constexpr int64_t noLimit = int64_t{1} << 60;

// The PNG is drawn a few bands at a time, each at most half a megabyte unless one row
// is more (src/output/pngBands.cpp), and each thread converts a row to encode it.
int64_t pngWritingBytes(PixelSize size) {
    constexpr int64_t bandsAtOnce = 4, bandBytes = 1 << 19;
    const int64_t row = 4 * size.width;
    return bandsAtOnce * std::max(bandBytes, row) + workerCount() * 3 * size.width;
}

// Writing: the pavement and the picture main keeps, and each format's own buffers;
// the SVG and the CSV are written as they go, the PDF deflated as it goes.
int64_t writingBytes(const Options& options, const PictureHeader& header, int64_t pixels,
                     int64_t stones) {
    int64_t buffers = 0;
    for (const std::string& path : options.outputs) {
        if (formatForPath(path) == PavementFormat::png)
            buffers = std::max(
                buffers, pngWritingBytes(scaledSize(header.width, header.height, options.scale)));
        else
            buffers = std::max(buffers, mebibyte);
    }
    return pavementBytesPerPixel * pixels + pavementBytesPerStone * stones + buffers;
}

// The colour reduction's peak, picture included; none for black and white.
int64_t colourBytes(const ColourRequest& request, int64_t pixels) {
    if (!wantsColours(request)) return 0;
    return (request.palette.empty() ? quantiseBytesPerPixel : paletteBytesPerPixel) * pixels;
}

// "123456" as a number, "max" as none.
std::optional<int64_t> readNumber(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    if (!(in >> text) || text == "max") return std::nullopt;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || value < 0) return std::nullopt;
    return static_cast<int64_t>(value);
}

// The file cache a cgroup's memory.stat counts, which the kernel reclaims before it
// gives up (v1 counts its descendants' under the total_ names). Shared memory and
// tmpfs files are not in these lines: they stay.
int64_t fileCache(const std::string& statPath, bool v1) {
    std::ifstream in(statPath);
    const std::string active = v1 ? "total_active_file" : "active_file";
    const std::string inactive = v1 ? "total_inactive_file" : "inactive_file";
    int64_t cache = 0;
    std::string key;
    long long value = 0;
    while (in >> key >> value)
        if (key == active || key == inactive) cache += value;
    return cache;
}

// The room at each level from the process's cgroup up to the mounted root; the
// tightest one.
std::optional<CgroupMemory> tightestLevel(const CgroupHierarchy& hierarchy) {
    const char* limitFile = hierarchy.v1 ? "/memory.limit_in_bytes" : "/memory.max";
    const char* usageFile = hierarchy.v1 ? "/memory.usage_in_bytes" : "/memory.current";
    std::optional<CgroupMemory> tightest;
    for (const std::string& folder : hierarchy.folders) {
        std::optional<int64_t> limit = readNumber(folder + limitFile);
        std::optional<int64_t> usage = readNumber(folder + usageFile);
        if (limit && *limit < noLimit && usage) {
            CgroupMemory level{
                *limit,
                std::max<int64_t>(0, *usage - fileCache(folder + "/memory.stat", hierarchy.v1))};
            if (!tightest || level.limit - level.held < tightest->limit - tightest->held)
                tightest = level;
        }
    }
    return tightest;
}

// The process's memory as /proc/self/status gives it, in bytes.
struct ProcessMemory {
    int64_t mapped = 0;             // VmSize
    int64_t resident = 0;           // VmRSS
    int64_t residentAnonymous = 0;  // RssAnon
};

ProcessMemory processMemory() {
    ProcessMemory memory;
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        const int64_t bytes = std::atoll(line.c_str() + colon + 1) * 1024;  // "  1234 kB"
        if (key == "VmSize") memory.mapped = bytes;
        if (key == "VmRSS") memory.resident = bytes;
        if (key == "RssAnon") memory.residentAnonymous = bytes;
    }
    return memory;
}

// Each thread started to share the work maps a stack of the default size.
int64_t workerStacks() {
    pthread_attr_t attributes;
    std::size_t stack = 8 * mebibyte;
    if (pthread_getattr_default_np(&attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
    }
    return static_cast<int64_t>(workerCount() - 1) * static_cast<int64_t>(stack);
}

int64_t roundUpToMebibytes(int64_t bytes) {
    return (bytes + mebibyte - 1) / mebibyte;
}

std::string megabytes(int64_t bytes, bool up) {
    return std::to_string(up ? roundUpToMebibytes(bytes) : bytes / mebibyte) + " MB";
}

const char* const whatHelps =
    " Use pedras maiores (--stone-size) ou, com saidas PNG ou PDF ampliadas, um --scale "
    "menor.\n";

// The address space the run needs: what it will map beside what is mapped now.
int64_t addressSpaceNeed(const MemoryNeed& need, const MemoryLimits& limits) {
    return need.resident + need.mappedBeyondResident + limits.mappedBeyondResident;
}

// Room in the cgroup for the run: its limit less what others hold there; the
// process's own memory is part of the need already.
int64_t cgroupRoom(const CgroupMemory& cgroup, const MemoryLimits& limits) {
    return cgroup.limit - std::max<int64_t>(0, cgroup.held - limits.residentAnonymous);
}

bool opensOpenGl(const Options& options) {
    return showsWindows(options) || options.backend == BackendChoice::gl;
}

}  // namespace

int64_t estimatePeakMemory(const Options& options, const PictureHeader& header, double stoneSize) {
    const int64_t pixels = static_cast<int64_t>(header.width) * header.height;
    const int64_t stones = std::max<int64_t>(
        0, stoneCountFor(header.width, header.height, static_cast<float>(stoneSize)));
    const int64_t colourIndex = wantsColours(options.colours) ? colourIndexBytesPerPixel : 0;
    const int64_t layout =
        (layoutBytesPerPixel + colourIndex) * pixels + layoutBytesPerStone * stones;
    const int64_t outlines = (outlineBytesPerPixel + colourIndex) * pixels +
                             outlineBytesPerStone * stones +
                             std::min(heapGapBytesPerStone * stones, heapGapLimit);
    const int64_t peak =
        std::max({header.readingBytes, colourBytes(options.colours, pixels), layout, outlines,
                  writingBytes(options, header, pixels, stones)});
    return baseBytes + peak + (opensOpenGl(options) ? openGlBytes : 0);
}

MemoryNeed memoryNeed(const Options& options, const PictureHeader& header, double stoneSize) {
    return {estimatePeakMemory(options, header, stoneSize),
            opensOpenGl(options) ? openGlAddressSpace - openGlBytes : 0};
}

std::optional<CgroupMemory> cgroupMemory(const std::string& cgroupFile,
                                         const std::string& mountInfoFile) {
    std::optional<CgroupMemory> tightest;
    for (const CgroupHierarchy& hierarchy :
         cgroupHierarchies("memory", cgroupFile, mountInfoFile)) {
        std::optional<CgroupMemory> level = tightestLevel(hierarchy);
        if (level && (!tightest || level->limit - level->held < tightest->limit - tightest->held))
            tightest = level;
    }
    return tightest;
}

MemoryLimits currentMemoryLimits() {
    MemoryLimits limits;
    rlimit addressSpace{};
    if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY &&
        addressSpace.rlim_cur < static_cast<rlim_t>(noLimit))
        limits.addressSpace = static_cast<int64_t>(addressSpace.rlim_cur);
    limits.cgroup = cgroupMemory();
    const ProcessMemory process = processMemory();
    limits.residentAnonymous = process.residentAnonymous;
    limits.mappedBeyondResident =
        std::max<int64_t>(0, process.mapped - process.resident) + workerStacks();
    return limits;
}

std::string memoryProblem(const MemoryNeed& need, const MemoryLimits& limits) {
    const std::string needed = "Memoria insuficiente: este mosaico precisa de cerca de " +
                               megabytes(need.resident, true) + " de memoria";
    const int64_t mapped = addressSpaceNeed(need, limits);
    if (limits.addressSpace && mapped > *limits.addressSpace)
        return needed + " (" + megabytes(mapped, true) +
               " de espaco de enderecamento, com as bibliotecas) e o limite de espaco de "
               "enderecamento (ulimit -v) e de " +
               megabytes(*limits.addressSpace, false) + "." + whatHelps;
    if (limits.cgroup && need.resident > cgroupRoom(*limits.cgroup, limits)) {
        const int64_t room = std::max<int64_t>(0, cgroupRoom(*limits.cgroup, limits));
        return needed + " e o cgroup de memoria deixa " + megabytes(room, false) + " (limite de " +
               megabytes(limits.cgroup->limit, false) + ", " +
               megabytes(limits.cgroup->limit - room, true) + " ja em uso)." + whatHelps;
    }
    return "";
}

std::string memoryProblemFor(const Options& options, const PictureHeader& header,
                             double stoneSize) {
    const char* skip = std::getenv("TESSELMAR_SKIP_MEMORY_CHECK");
    if (skip != nullptr && std::strcmp(skip, "1") == 0) return "";
    return memoryProblem(memoryNeed(options, header, stoneSize), currentMemoryLimits());
}

// Memory that runs out at any one allocation of a whole run, sqlite's way: the program
// runs with an allocator preloaded (faultInjection/failAllocation.cpp) that fails
// allocation N, once or from N on, for N sampled over a clean run's count, for every
// output kind. Each run ends with status 1 and the memory message alone, or with
// status 0 and the clean run's files; never a signal, another status or text, a wrong
// file, or a temporary file left. bench/failAllocations.sh tries every N.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "childProcess.h"
#include "limitedMemory.h"
#include "pavementFiles.h"

namespace {

#ifdef TESSELMAR_FAIL_ALLOCATION
const char* const failingAllocator = TESSELMAR_FAIL_ALLOCATION;
#else
const char* const failingAllocator = nullptr;
#endif

// Each mode tries this many N, one in each equal stretch of the clean run's count.
constexpr int samplesPerMode = 16;
// A run takes a fraction of a second; one that takes this long hangs.
constexpr double runTimeout = 60.0;

// An output option and the file it names in the run's folder.
struct Output {
    const char* option;
    const char* file;
};

struct OutputKind {
    const char* name;
    std::vector<Output> outputs;
    std::vector<std::string> options;
    const char* picture;  // in examples/
};

const OutputKind outputKinds[] = {
    {"Svg", {{"-o", "p.svg"}}, {}, "border.png"},
    {"Png", {{"-o", "p.png"}}, {}, "border.png"},
    {"Pdf", {{"-o", "p.pdf"}}, {}, "border.png"},
    {"Dxf", {{"-o", "p.dxf"}}, {"--pavement-width", "5m"}, "border.png"},
    {"StonesCsv", {{"--stones", "s.csv"}}, {}, "border.png"},
    {"OrderCsv", {{"--order", "o.csv"}}, {"--pavement-width", "5m"}, "border.png"},
    {"Templates", {{"--templates", "t.pdf"}}, {"--pavement-width", "5m"}, "border.png"},
    {"Colours", {{"-o", "p.png"}, {"-o", "p.svg"}}, {"--colors", "3"}, "colours.png"},
    {"Palette",
     {{"--stones", "s.csv"}, {"-o", "p.pdf"}},
     {"--palette", "preto,branco,vermelho"},
     "colours.png"},
};

// Where a library, as an allocation of its own fails, crashes or ends the run in a way
// of its own before the program hears of it, and nothing of ours can prevent it; the
// crash handler still removes the temporary files. By the file whose allocation failed
// first, as the allocator reports it, and the outcome.
struct KnownFailure {
    const char* library;
    const char* outcome;
    const char* reason;
};

const KnownFailure knownFailures[] = {
    {"libcairo.so.2", "signal 11",
     "cairo 1.16 uses what it could not allocate in its fills and its surfaces' ends"},
    {"libfontconfig.so.1", "signal 11",
     "fontconfig uses what it could not allocate while it reads its configuration"},
    {"libexpat.so.1", "signal 11", "fontconfig's parser goes on after expat ran out"},
    {"libpng16.so.16", "signal 11",
     "GraphicsMagick's PNG reader uses the libpng structure libpng could not allocate"},
    {"libGraphicsMagick-Q16.so.3", "signal 6",
     "GraphicsMagick asserts that an allocation of its start-up succeeded"},
    {"libGraphicsMagick++-Q16.so.12", "signal 6",
     "GraphicsMagick++ asserts that an image's options could be allocated"},
    {"libGraphicsMagick-Q16.so.3", "status 190",
     "GraphicsMagick's start-up ends a failure with its own handler and text: ours can "
     "only be set once it has started"},
    {"libgomp.so.1", "status 1, other text",
     "the OpenMP runtime of GraphicsMagick ends the run with its own English line"},
};

struct FailedRun {
    std::string outcome;  // "memory message", "success", "signal N", "status N", "hang"
    std::string library;  // whose allocation failed first
    std::string problem;  // empty when the run ended as it may
};

std::string knownReason(const FailedRun& run) {
    for (const KnownFailure& known : knownFailures)
        if (run.library == known.library && run.outcome == known.outcome) return known.reason;
    return "";
}

// "allocations COUNT failed FAILED in LIBRARY" from the allocator's report.
void readReport(const std::string& path, long& count, std::string& library) {
    std::smatch said;
    const std::string report = fileBytes(path);
    count = std::regex_search(report, said, std::regex("allocations ([0-9]+)")) ? std::stol(said[1])
                                                                                : -1;
    library = std::regex_search(report, said, std::regex(" in ([^ \n]+)")) ? said[1].str() : "";
}

// The memory message alone: one line of text, and the blank line that ends it.
bool onlyTheMemoryMessage(const std::string& err) {
    return err.rfind("Memoria insuficiente:", 0) == 0 &&
           err.find_first_not_of('\n', err.find('\n')) == std::string::npos;
}

bool sameFile(const std::string& path, const std::string& clean) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) {
        const PngPixels a = readPng(path), b = readPng(clean);
        return a.width == b.width && a.height == b.height && a.rgb == b.rgb && !a.rgb.empty();
    }
    return fileBytes(path) == fileBytes(clean);
}

class AllocationFailure : public testing::TestWithParam<OutputKind> {
protected:
    ScratchFolder folder;

    std::vector<std::string> arguments(const std::string& runFolder) const {
        const OutputKind& kind = GetParam();
        std::vector<std::string> args = {"--seed", "1", "--backend", "cpu"};
        args.insert(args.end(), kind.options.begin(), kind.options.end());
        for (const Output& output : kind.outputs) {
            args.push_back(output.option);
            args.push_back(runFolder + "/" + output.file);
        }
        args.push_back(std::string(TESSELMAR_EXAMPLES) + "/" + kind.picture);
        return args;
    }

    // One run in a folder of its own; failAt 0 fails nothing.
    ChildProcess& start(ChildProcess& child, const std::string& name, long failAt,
                        const char* mode) {
        std::filesystem::create_directory(folder / name);
        startChild(
            child, TESSELMAR_PROGRAM, arguments(folder / name), {"DISPLAY", "WAYLAND_DISPLAY"},
            {std::string("LD_PRELOAD=") + failingAllocator,
             "TESSELMAR_FAIL_AT=" + std::to_string(failAt),
             std::string("TESSELMAR_FAIL_MODE=") + mode,
             "TESSELMAR_ALLOCATION_REPORT=" + folder / (name + ".report"), "TESSELMAR_THREADS=2"});
        return child;
    }

    FailedRun judge(ChildProcess& child, const std::string& name) const {
        FailedRun run;
        waitForExit(child, runTimeout);
        long count = 0;
        readReport(folder / (name + ".report"), count, run.library);
        const std::string runFolder = folder / name;
        const int status = child.exitStatus.value_or(-1);
        if (!child.exitStatus) {
            run.outcome = "hang";
        } else if (status >= 128 && status < 160) {
            run.outcome = "signal " + std::to_string(status - 128);
        } else if (status == 1) {
            run.outcome =
                onlyTheMemoryMessage(child.err) ? "memory message" : "status 1, other text";
        } else if (status == 0) {
            run.outcome = child.err.empty() ? "success" : "status 0, other text";
        } else {
            run.outcome = "status " + std::to_string(status);
        }
        // Whatever a run leaves is whole: a file of the clean run's, never a hidden one.
        for (const auto& entry : std::filesystem::directory_iterator(runFolder)) {
            const std::string left = entry.path().filename().string();
            if (left[0] == '.')
                run.problem += " left " + left + ";";
            else if (!sameFile(runFolder + "/" + left, folder / ("clean/" + left)))
                run.problem += " wrote a wrong " + left + ";";
        }
        if (run.outcome == "success") {
            for (const Output& output : GetParam().outputs)
                if (!std::filesystem::exists(runFolder + "/" + output.file))
                    run.problem += std::string(" did not write ") + output.file + ";";
        } else if (run.outcome != "memory message" && knownReason(run).empty()) {
            run.problem += " ended: " + run.outcome + ";";
        }
        if (!run.problem.empty())
            run.problem += " first failed allocation in " + run.library + "\n" + child.output();
        return run;
    }
};

TEST_P(AllocationFailure, EndsWithTheMemoryMessageOrTheCleanRunsFiles) {
    if (failingAllocator == nullptr || TESSELMAR_UNDER_ASAN)
        GTEST_SKIP() << "AddressSanitizer's allocator takes the preloaded one's place";
    ChildProcess clean;
    start(clean, "clean", 0, "once");
    ASSERT_EQ(waitForExit(clean, runTimeout), 0) << clean.output();
    long count = 0;
    std::string library;
    readReport(folder / "clean.report", count, library);
    ASSERT_GT(count, samplesPerMode) << fileBytes(folder / "clean.report");

    // The same N every time, so that a failure is seen again by running the test again.
    std::minstd_rand draw(static_cast<unsigned>(std::hash<std::string>{}(GetParam().name)));
    std::vector<long> samples;
    for (int i = 0; i < samplesPerMode; ++i) {
        const long from = 1 + i * count / samplesPerMode, to = (i + 1) * count / samplesPerMode;
        samples.push_back(std::uniform_int_distribution<long>(from, std::max(from, to))(draw));
    }
    int known = 0;
    for (const char* mode : {"once", "on"})
        for (long n : samples) {
            const std::string name = std::string(mode) + "-" + std::to_string(n);
            ChildProcess child;
            FailedRun run = judge(start(child, name, n, mode), name);
            EXPECT_EQ(run.problem, "")
                << "allocation " << n << " failing " << mode << ": " << run.outcome;
            known += !knownReason(run).empty();
        }
    RecordProperty("knownLibraryFailures", known);
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, AllocationFailure, testing::ValuesIn(outputKinds),
                         [](const testing::TestParamInfo<OutputKind>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

// The program short of memory, as an operator on a shared machine would run it:
// under an address-space limit (ulimit -v) and in a memory cgroup. A run that cannot
// fit is refused up front with the memory it needs and the limit; one that runs out
// anyway ends with the memory message and status 1; never a signal, an abort or a
// temporary file left, and every file written before is whole.
#include <Magick++.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "childProcess.h"
#include "limitedMemory.h"
#include "pavementFiles.h"

namespace {

namespace fs = std::filesystem;

const std::string program = TESSELMAR_PROGRAM;
const std::vector<std::string> outputs = {"a.png", "a.svg", "a.pdf", "a.csv"};

// A black disc on white, side pixels a side: strokes and open ground.
void drawDisc(const std::string& path, int side) {
    Magick::InitializeMagick(nullptr);
    Magick::Image picture(Magick::Geometry(side, side), Magick::Color("white"));
    picture.fillColor("black");
    picture.draw(Magick::DrawableCircle(side / 2, side / 2, side / 2, side / 5));
    picture.write(path);
}

// Every writer and every stage, at stone size 1.
std::vector<std::string> runArgs(const ScratchFolder& folder, const std::string& picture,
                                 const std::string& backend = "cpu") {
    return {"--seed",       "1",
            "--backend",    backend,
            "--stone-size", "1",
            "-o",           folder / "a.png",
            "-o",           folder / "a.svg",
            "-o",           folder / "a.pdf",
            "--stones",     folder / "a.csv",
            picture};
}

struct Outcome {
    std::optional<int> status;  // 128 + the signal when one ended it
    std::string output;
};

Outcome runUnder(long kibibytes, const std::vector<std::string>& args) {
    ChildProcess child;
    Outcome run;
    if (!startChild(child, "/bin/sh", underAddressLimit(kibibytes, program, args),
                    {"DISPLAY", "WAYLAND_DISPLAY"}))
        return run;
    waitForExit(child, 240);
    run.status = child.exitStatus;
    run.output = child.output();
    return run;
}

// Sets an environment variable for the children of one test.
struct ScopedVariable {
    std::string name;
    ScopedVariable(const char* n, const char* value) : name(n) { setenv(n, value, 1); }
    ~ScopedVariable() { unsetenv(name.c_str()); }
};

// The number before `unit` in the refusal, in MB.
long megabytesBefore(const std::string& output, const std::string& unit) {
    std::smatch found;
    if (!std::regex_search(output, found, std::regex("(\\d+) MB " + unit))) return -1;
    return std::stol(found[1]);
}

const char* const memoryMessage = "Memoria insuficiente";

// What each run must leave: no temporary file, and each target absent or whole.
void expectTargetsWholeOrAbsent(const ScratchFolder& folder, const ScratchFolder& reference,
                                const std::string& context) {
    for (const std::string& name : folder.names()) {
        if (name[0] == '.') {
            ADD_FAILURE() << context << ": " << name << " left behind";
            continue;
        }
        EXPECT_EQ(fileBytes(folder / name), fileBytes(reference / name))
            << context << ": " << name << " is not whole";
    }
}

class AddressSpaceLimit : public testing::Test {
protected:
    void SetUp() override {
        if (TESSELMAR_UNDER_ASAN)
            GTEST_SKIP() << "AddressSanitizer runs under no address-space limit";
        // 147,456 stones: the run's need lies well above what the program takes
        // before it reads the header.
        drawDisc(picture, 768);
        ChildProcess child;
        ASSERT_TRUE(startChild(child, program, runArgs(reference, picture), {"DISPLAY"}));
        ASSERT_EQ(waitForExit(child, 240), 0) << child.output();
        // Below some limit the loader cannot even map the libraries (status 127, its
        // own words); just above it memory may run out before the header is read; then
        // the run is refused with what it needs.
        for (long megabytes = 64; megabytes <= 512 && needed < 0; megabytes += 4) {
            Outcome run = runUnder(megabytes * 1024, runArgs(scratch, picture));
            if (run.status == 127) continue;
            if (floor == 0) floor = megabytes;
            ASSERT_EQ(run.status, 1) << run.output;
            ASSERT_NE(run.output.find(memoryMessage), std::string::npos) << run.output;
            needed = megabytesBefore(run.output, "de espaco de enderecamento");
            if (needed >= 0) {
                ASSERT_GT(needed, megabytes) << run.output;
            }
        }
        ASSERT_GT(needed, 0);
    }

    ScratchFolder pictures, reference, scratch;
    const std::string picture = pictures / "disc.png";
    long floor = 0;    // the lowest limit tried at which the program starts
    long needed = -1;  // the address space the refusal names, MB
};

// The need counts what the process has mapped and not yet touched when it checks, which
// moves by a megabyte or so from run to run: the test stays that far from it.
constexpr long needJitter = 2;

TEST_F(AddressSpaceLimit, RefusedUpFrontBelowTheNeedItNamesAndWholeAtIt) {
    {
        ScratchFolder folder;
        Outcome refused = runUnder((needed - needJitter) * 1024, runArgs(folder, picture));
        EXPECT_EQ(refused.status, 1) << refused.output;
        EXPECT_NE(refused.output.find(memoryMessage), std::string::npos) << refused.output;
        EXPECT_NE(refused.output.find("ulimit -v"), std::string::npos) << refused.output;
        EXPECT_EQ(folder.names(), std::vector<std::string>{}) << "refused, yet wrote";
    }
    // At the need it names, the estimate covers the run.
    ScratchFolder folder;
    Outcome run = runUnder((needed + needJitter) * 1024, runArgs(folder, picture));
    EXPECT_EQ(run.status, 0) << run.output;
    expectTargetsWholeOrAbsent(folder, reference, "at the need");
    EXPECT_EQ(folder.names().size(), outputs.size());
}

// With the check switched off, memory runs out wherever the limit falls: in reading,
// in any stage, in any writer, on any thread.
TEST_F(AddressSpaceLimit, RunningOutAnywhereEndsWithTheMessageAndStatusOne) {
    ScopedVariable skip("TESSELMAR_SKIP_MEMORY_CHECK", "1");
    int ranOut = 0;
    // The range grows with the thread stacks a machine's processors add: a fixed
    // number of limits spread over it keeps the test's time the same on any machine.
    constexpr long limitsTried = 24;
    const long step = std::max(1L, (needed - floor) / limitsTried);
    for (long megabytes = floor; megabytes <= needed; megabytes += step) {
        ScratchFolder folder;
        Outcome run = runUnder(megabytes * 1024, runArgs(folder, picture));
        const std::string context = std::to_string(megabytes) + " MB";
        ASSERT_TRUE(run.status == 0 || run.status == 1) << context << ":\n" << run.output;
        expectTargetsWholeOrAbsent(folder, reference, context);
        EXPECT_EQ(run.output.find("terminate"), std::string::npos) << context << run.output;
        if (run.status == 0) continue;
        ++ranOut;
        EXPECT_NE(run.output.find(memoryMessage), std::string::npos) << context << run.output;
        EXPECT_EQ(run.output.find("Imagem grande demais"), std::string::npos) << context;
    }
    EXPECT_GT(ranOut, 0) << "no limit between " << floor << " and " << needed << " MB ran out";
}

// A graphics driver crashes when it runs out of memory: without room for one, the
// automatic choice takes the CPU renderer without loading it.
TEST_F(AddressSpaceLimit, NoDriverIsLoadedWithoutRoomForIt) {
    for (long extra : {60, 200}) {
        ScratchFolder folder;
        Outcome run = runUnder((needed + extra) * 1024, runArgs(folder, picture, "auto"));
        EXPECT_EQ(run.status, 0) << extra << " MB over:\n" << run.output;
        EXPECT_EQ(run.output.find("MESA"), std::string::npos) << run.output;
        expectTargetsWholeOrAbsent(folder, reference, "automatic backend");
    }
}

// A v1 or v2 memory hierarchy the test can make a cgroup in, as root.
struct MemoryHierarchy {
    fs::path root;
    bool v1 = false;
};

std::optional<MemoryHierarchy> memoryHierarchy() {
    std::ifstream in("/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        std::size_t dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        std::istringstream head(line.substr(0, dash)), tail(line.substr(dash + 3));
        std::string skip, mountPoint, type, source, options;
        head >> skip >> skip >> skip >> skip >> mountPoint;
        tail >> type >> source >> options;
        if (type == "cgroup" && ("," + options + ",").find(",memory,") != std::string::npos)
            return MemoryHierarchy{mountPoint, true};
        if (type == "cgroup2" &&
            fileBytes(mountPoint + "/cgroup.subtree_control").find("memory") != std::string::npos)
            return MemoryHierarchy{mountPoint, false};
    }
    return std::nullopt;
}

// A cgroup of its own with a memory limit, removed once its processes are gone.
struct LimitedCgroup {
    fs::path folder;
    bool made = false;
    LimitedCgroup(const MemoryHierarchy& hierarchy, int64_t bytes) {
        folder = hierarchy.root / ("tesselmar-test-" + std::to_string(getpid()));
        if (mkdir(folder.c_str(), 0755) != 0) return;
        made = true;
        std::ofstream(folder / (hierarchy.v1 ? "memory.limit_in_bytes" : "memory.max")) << bytes;
    }
    ~LimitedCgroup() {
        if (made) rmdir(folder.c_str());
    }
};

Outcome runInCgroup(const LimitedCgroup& cgroup, const std::vector<std::string>& args) {
    std::vector<std::string> all = {
        "-c",
        "echo $$ > \"" + (cgroup.folder / "cgroup.procs").string() + "\" && exec \"$0\" \"$@\"",
        program};
    all.insert(all.end(), args.begin(), args.end());
    ChildProcess child;
    Outcome run;
    if (!startChild(child, "/bin/sh", all, {"DISPLAY", "WAYLAND_DISPLAY"})) return run;
    waitForExit(child, 240);
    run.status = child.exitStatus;
    run.output = child.output();
    return run;
}

TEST(CgroupLimit, RefusedUpFrontInsteadOfKilledAndWholeAtTheNeed) {
    if (geteuid() != 0) GTEST_SKIP() << "making a cgroup takes root";
    if (TESSELMAR_UNDER_ASAN)
        GTEST_SKIP() << "AddressSanitizer's shadow memory is no part of the estimate";
    std::optional<MemoryHierarchy> hierarchy = memoryHierarchy();
    if (!hierarchy) GTEST_SKIP() << "no memory cgroup controller is mounted";
    // A picture of a million pixels at stone size 1 needs some 60 MB: far above what
    // the program holds before it reads the header.
    ScratchFolder folder;
    const std::string picture = folder / "picture.png";
    drawDisc(picture, 1024);
    auto args = [&picture](const ScratchFolder& out) {
        return std::vector<std::string>{"--seed", "1",  "--backend",   "cpu",  "--stone-size",
                                        "1",      "-o", out / "a.png", picture};
    };
    constexpr int64_t mebibyte = 1 << 20;
    long needed = -1;
    {
        LimitedCgroup cgroup(*hierarchy, 40 * mebibyte);
        if (!cgroup.made) GTEST_SKIP() << "the kernel refused a cgroup in " << hierarchy->root;
        ScratchFolder out;
        Outcome refused = runInCgroup(cgroup, args(out));
        ASSERT_EQ(refused.status, 1) << refused.output;
        EXPECT_NE(refused.output.find(memoryMessage), std::string::npos) << refused.output;
        EXPECT_NE(refused.output.find("cgroup de memoria"), std::string::npos) << refused.output;
        EXPECT_NE(refused.output.find("limite de 40 MB"), std::string::npos) << refused.output;
        EXPECT_TRUE(out.names().empty());
        needed = megabytesBefore(refused.output, "de memoria");
        ASSERT_GT(needed, 40) << refused.output;
    }
    // The need it names is enough: the run is not killed at it. A few MB beside it
    // are for what else the kernel charges the cgroup (its own bookkeeping, the shell).
    LimitedCgroup cgroup(*hierarchy, (needed + 4) * mebibyte);
    ASSERT_TRUE(cgroup.made);
    ScratchFolder out;
    Outcome run = runInCgroup(cgroup, args(out));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(out.names(), std::vector<std::string>{"a.png"});
}

}  // namespace

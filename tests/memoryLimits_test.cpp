// The limits a run is held to: the memory cgroup found through /proc's files as the
// kernel lays them out (v1 and v2, nested, namespaced, unlimited), read here from
// small trees of files made to look like them; and the refusal's message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/memory.h"
#include "pavementFiles.h"
#include "threads/usableCpus.h"

namespace {

namespace fs = std::filesystem;
// The products below are taken in 64 bits because this is an int64_t, so 900 mebibytes and more
// cannot overflow an int.
constexpr int64_t mebibyte = 1 << 20;

// Makes the parent folders first, since an ofstream creates none, and replaces a file already
// there. The stream is a temporary: it is closed when the statement ends, so the text is on disk
// before anything reads it.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A v1 level: its limit, usage and reclaimable file cache.
void v1Level(const fs::path& folder, const std::string& limit, int64_t usage, int64_t cache) {
    writeFile(folder / "memory.limit_in_bytes", limit + "\n");
    writeFile(folder / "memory.usage_in_bytes", std::to_string(usage) + "\n");
    // The cache is split over the active and inactive lists; taking the second as a remainder
    // keeps their sum exactly `cache` when it is odd.
    writeFile(folder / "memory.stat", "cache " + std::to_string(cache) + "\nrss 0\n" +
                                          "total_active_file " + std::to_string(cache / 2) +
                                          "\ntotal_inactive_file " +
                                          std::to_string(cache - cache / 2) + "\n");
}

// The v2 counterpart, with v2's file names. The limit is text because "max" stands for none;
// `file` is a part of `current` and must not exceed it, as the rest is written as anon.
void v2Level(const fs::path& folder, const std::string& max, int64_t current, int64_t file) {
    writeFile(folder / "memory.max", max + "\n");
    writeFile(folder / "memory.current", std::to_string(current) + "\n");
    writeFile(folder / "memory.stat", "anon " + std::to_string(current - file) + "\nfile " +
                                          std::to_string(file) + "\nactive_file " +
                                          std::to_string(file / 2) + "\ninactive_file " +
                                          std::to_string(file - file / 2) + "\nshmem 0\n");
}

// A mountinfo line of a v1 memory hierarchy; the controller is named only in the last field.
// `root` is the cgroup that appears at the mount point: with root /docker/box and a process in
// /docker/box, the process's level is the mount point itself, not a docker/box folder below it.
std::string v1Mount(const fs::path& at, const std::string& root = "/") {
    return "36 32 0:33 " + root + " " + at.string() +
           " rw,nosuid,nodev,noexec,relatime shared:14 - cgroup cgroup rw,memory\n";
}

// One v2 hierarchy serves all controllers, so its line names none and is known by the type
// cgroup2; the matching line in the cgroup file begins with "0::".
std::string v2Mount(const fs::path& at) {
    return "42 32 0:39 / " + at.string() + " rw,relatime shared:9 - cgroup2 cgroup2 rw\n";
}

// The largest int64_t rounded down to a 4096-byte page, 2^63 - 4096, which v1 shows where no limit
// is set. It parses as an ordinary number, so it has to be recognised as no limit.
const std::string unlimitedV1 = "9223372036854771712";

// A fresh tree of one case: its cgroup folders, then the process's mountinfo and
// cgroup files, as /proc/self would hold them.
void makeCgroupTree(const fs::path& tree, const std::string& mountInfo, const std::string& cgroup,
                    const std::function<void()>& makeFolders) {
    // Cases share one tree, so a level left by the case before could supply a limit this one does
    // not have. The folders are made by a callback because they must come after this wipe.
    fs::remove_all(tree);
    fs::create_directories(tree);
    makeFolders();
    writeFile(tree / "mountinfo", mountInfo);
    writeFile(tree / "cgroup", cgroup);
}

// The limit expected is the lowest on the path from the mount to the process's cgroup, and `held`
// is the usage less the file cache at that same level.
TEST(CgroupMemory, TheTightestLevelOfTheProcessCgroupDecides) {
    ScratchFolder folder;
    const fs::path tree = folder.path;
    // Mounts to be passed over: a disk, and a v1 hierarchy that has the cpu controller but not
    // memory.
    const std::string otherMounts =
        "25 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
        "33 32 0:30 / " +
        (tree / "cpu").string() + " rw - cgroup cgroup rw,cpu\n";
    struct Case {
        const char* name;
        std::string mountInfo;
        std::string cgroup;
        std::function<void()> makeTree;
        std::optional<CgroupMemory> expected;
    } cases[] = {
        {"v1, a parent's limit is tighter than the process's own",
         otherMounts + v1Mount(tree / "v1"), "4:memory:/jobs/run\n1:cpu:/\n",
         [&] {
             // Of no limit, 100 and 200 MiB the middle level's 100 decides, and its own figures
             // count: 60 used - 20 cache = 40 held, not the 30 of the process's cgroup.
             v1Level(tree / "v1", unlimitedV1, 900 * mebibyte, 0);
             v1Level(tree / "v1/jobs", std::to_string(100 * mebibyte), 60 * mebibyte,
                     20 * mebibyte);
             v1Level(tree / "v1/jobs/run", std::to_string(200 * mebibyte), 30 * mebibyte, 0);
         },
         CgroupMemory{100 * mebibyte, 40 * mebibyte}},
        {"v1 without a limit anywhere", v1Mount(tree / "v1"), "4:memory:/free\n",
         [&] {
             v1Level(tree / "v1", unlimitedV1, 900 * mebibyte, 0);
             v1Level(tree / "v1/free", unlimitedV1, 10 * mebibyte, 0);
         },
         std::nullopt},
        {"v1 in a cgroup namespace: the mount is the process's cgroup",
         v1Mount(tree / "ns", "/docker/box"), "4:memory:/docker/box\n",
         [&] { v1Level(tree / "ns", std::to_string(64 * mebibyte), 8 * mebibyte, 0); },
         CgroupMemory{64 * mebibyte, 8 * mebibyte}},
        {"v2 with memory.max", otherMounts + v2Mount(tree / "v2"), "0::/user/job\n",
         [&] {
             // The mount's top folder gets no files, as v2's root cgroup has no memory.max. The
             // job's 10 - 2 = 8 MiB are held.
             v2Level(tree / "v2/user", "max", 500 * mebibyte, 0);
             v2Level(tree / "v2/user/job", std::to_string(50 * mebibyte), 10 * mebibyte,
                     2 * mebibyte);
         },
         CgroupMemory{50 * mebibyte, 8 * mebibyte}},
        {"v2 at max", v2Mount(tree / "v2"), "0::/user\n",
         [&] { v2Level(tree / "v2/user", "max", 500 * mebibyte, 0); }, std::nullopt},
        {"no memory controller mounted", otherMounts, "1:cpu:/\n0::/\n", [] {}, std::nullopt},
    };
    for (const Case& c : cases) {
        makeCgroupTree(tree, c.mountInfo, c.cgroup, c.makeTree);
        std::optional<CgroupMemory> found =
            cgroupMemory((tree / "cgroup").string(), (tree / "mountinfo").string());
        // Must stop the test on a mismatch: past it, a value found means one is expected, so both
        // may be dereferenced.
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.name;
        if (!found) continue;
        EXPECT_EQ(found->limit, c.expected->limit) << c.name;
        EXPECT_EQ(found->held, c.expected->held) << c.name;
    }
}

// The work is shared over the processors a cgroup's quota grants, the tightest
// level deciding, rounded up to whole processors.
TEST(CpuQuota, TheTightestLevelGrantsWholeProcessors) {
    ScratchFolder folder;
    const fs::path tree = folder.path;
    // Two controllers share this mount, so cpu has to be found within a comma-separated list, here
    // and in the cgroup file.
    const std::string v1Cpu =
        "33 32 0:30 / " + (tree / "v1").string() + " rw - cgroup cgroup rw,cpu,cpuacct\n";
    // Hides the memory helper of the same name within this test. Both values are in microseconds,
    // and a quota of -1 means none.
    auto v1Level = [](const fs::path& at, const std::string& quota, const std::string& period) {
        writeFile(at / "cpu.cfs_quota_us", quota + "\n");
        writeFile(at / "cpu.cfs_period_us", period + "\n");
    };
    struct Case {
        const char* name;
        std::string mountInfo;
        std::string cgroup;
        std::function<void()> makeTree;
        // Processors granted; 0 where no quota applies.
        int expected;
    } cases[] = {
        {"v2, one and a half processors", v2Mount(tree / "v2"), "0::/job\n",
         [&] { writeFile(tree / "v2/job/cpu.max", "150000 100000\n"); }, 2},
        {"v2, a parent's quota is tighter", v2Mount(tree / "v2"), "0::/user/job\n",
         [&] {
             // 100000 / 100000 grants one processor, though the job's own level sets no quota. In
             // the case above, 150000 / 100000 = 1.5 rounds up to 2.
             writeFile(tree / "v2/user/cpu.max", "100000 100000\n");
             writeFile(tree / "v2/user/job/cpu.max", "max 100000\n");
         },
         1},
        {"v2 without a quota", v2Mount(tree / "v2"), "0::/job\n",
         [&] { writeFile(tree / "v2/job/cpu.max", "max 100000\n"); }, 0},
        {"v1, four processors", v1Cpu, "3:cpu,cpuacct:/box\n",
         [&] {
             v1Level(tree / "v1", "-1", "100000");
             v1Level(tree / "v1/box", "400000", "100000");
         },
         4},
        {"v1 without a quota", v1Cpu, "3:cpu,cpuacct:/box\n",
         [&] { v1Level(tree / "v1/box", "-1", "100000"); }, 0},
        {"no cpu controller", v1Mount(tree / "mem"), "4:memory:/\n", [] {}, 0},
    };
    for (const Case& c : cases) {
        makeCgroupTree(tree, c.mountInfo, c.cgroup, c.makeTree);
        EXPECT_EQ(cpuQuota((tree / "cgroup").string(), (tree / "mountinfo").string()), c.expected)
            << c.name;
    }
}

// Each limit is tried from both sides, with a need that breaks it and one that fits.
TEST(MemoryProblem, NamesTheNeedTheLimitAndWhatHelps) {
    // What is already mapped adds to the need: 60 + 50 = 110 MiB breaks the limit of 100, and 40 +
    // 50 = 90 fits. A driver's 20 on top of that 90 makes 110 again.
    MemoryLimits addressSpace;
    addressSpace.addressSpace = 100 * mebibyte;
    addressSpace.mappedBeyondResident = 50 * mebibyte;
    // Others hold 70 - 20 = 50 MiB of the 100, which leaves 50: a need of 60 is refused, and one
    // of exactly 50 is still allowed.
    MemoryLimits cgroup;
    cgroup.cgroup = CgroupMemory{100 * mebibyte, 70 * mebibyte};
    cgroup.residentAnonymous = 20 * mebibyte;  // the process's own, not another's
    struct Case {
        const char* name;
        MemoryNeed need;
        MemoryLimits limits;
        std::vector<std::string> said;  // empty: no problem
    } cases[] = {
        {"beyond the address-space limit",
         {60 * mebibyte, 0},
         addressSpace,
         {"precisa de cerca de 60 MB de memoria", "110 MB de espaco de enderecamento", "ulimit -v",
          "e de 100 MB", "--stone-size", "--scale"}},
        {"a driver's mapping counts",
         {40 * mebibyte, 20 * mebibyte},
         addressSpace,
         {"110 MB de espaco de enderecamento"}},
        {"within the address-space limit", {40 * mebibyte, 0}, addressSpace, {}},
        {"beyond the room the cgroup leaves",
         {60 * mebibyte, 0},
         cgroup,
         {"precisa de cerca de 60 MB", "cgroup de memoria deixa 50 MB", "limite de 100 MB",
          "50 MB ja em uso", "--stone-size"}},
        {"within it", {50 * mebibyte, 0}, cgroup, {}},
        {"no limit at all", {1LL << 40, 0}, MemoryLimits{}, {}},
    };
    for (const Case& c : cases) {
        std::string message = memoryProblem(c.need, c.limits);
        // Checked both ways: a case with nothing to say must give an empty message, which the loop
        // over its parts would not notice.
        EXPECT_EQ(message.empty(), c.said.empty()) << c.name << ": " << message;
        for (const std::string& part : c.said)
            EXPECT_NE(message.find(part), std::string::npos) << c.name << ": " << message;
        // Holds for an empty message too. Testing both ends rejects bytes above 127 whether char
        // is signed, where they are negative, or unsigned.
        EXPECT_TRUE(
            std::all_of(message.begin(), message.end(), [](char ch) { return ch > 0 && ch < 127; }))
            << "plain ASCII: " << message;
    }
}

}  // namespace

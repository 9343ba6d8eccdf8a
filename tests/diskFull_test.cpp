// A disk that fills up while a file is written: each format in turn is the one that
// does not fit on a small file system (a size-limited tmpfs, mounted in a mount
// namespace of the test's own, which takes root). Each time: the message and status
// 1, no temporary file left, and the targets written before it whole.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "childProcess.h"
#include "pavementFiles.h"

namespace {

namespace fs = std::filesystem;

const std::string example = std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png";
const std::vector<std::string> targets = {"a.svg", "a.png", "a.pdf", "a.csv"};

// Every target, with `last` written last: a run stops at the first file that fails.
// Stones of 4 pixels make every file some hundred kilobytes, many pages to fill.
std::vector<std::string> argsWritingLast(const std::string& folder, const std::string& last) {
    std::vector<std::string> args = {"--seed",       "2", "--backend", "cpu",
                                     "--stone-size", "4", "--scale",   "2"};
    auto add = [&](const std::string& name) {
        bool csv = fs::path(name).extension() == ".csv";
        args.insert(args.end(), {csv ? "--stones" : "-o", folder + "/" + name});
    };
    for (const std::string& name : targets)
        if (name != last && name != "a.csv") add(name);
    if (last != "a.csv") add(last);
    add("a.csv");  // the summary's data comes after every pavement file
    args.push_back(example);
    return args;
}

// The pages a file takes on tmpfs.
int64_t pagesOf(const std::string& path) {
    const int64_t page = sysconf(_SC_PAGESIZE);
    return (static_cast<int64_t>(fs::file_size(path)) + page - 1) / page;
}

// A tmpfs of the given size at folder, in a mount namespace of this process's own, so
// that nothing outside the test sees it and it goes with the process.
std::string mountSmallDisk(const fs::path& folder, int64_t bytes) {
    static bool unshared = false;
    if (!unshared) {
        if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("private mounts: ") + std::strerror(errno);
        unshared = true;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("mount: ") + std::strerror(errno);
    return "";
}

TEST(DiskFull, EachFormatFailsCleanlyAndLeavesTheEarlierFilesWhole) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system takes root";
    ScratchFolder reference;
    {
        ChildProcess child;
        ASSERT_TRUE(startChild(child, TESSELMAR_PROGRAM,
                               argsWritingLast(reference.path.string(), "a.csv"), {"DISPLAY"}));
        ASSERT_EQ(waitForExit(child, 240), 0) << child.output();
    }
    const int64_t page = sysconf(_SC_PAGESIZE);
    for (const std::string& last : targets) {
        SCOPED_TRACE(last);
        ASSERT_GE(pagesOf(reference / last), 4) << "too small to fill a disk with";
        // Room for the files written before it, and half of it: the pavement files
        // come first, the stones' data after them.
        std::vector<std::string> earlier;
        for (const std::string& name : targets)
            if (name != last && name != "a.csv") earlier.push_back(name);
        int64_t pages = pagesOf(reference / last) / 2;
        for (const std::string& name : earlier) pages += pagesOf(reference / name);
        ScratchFolder mountPoint;
        std::string problem = mountSmallDisk(mountPoint.path, pages * page);
        if (!problem.empty()) GTEST_SKIP() << "the kernel refused a small disk: " << problem;
        ChildProcess child;
        ASSERT_TRUE(startChild(child, TESSELMAR_PROGRAM,
                               argsWritingLast(mountPoint.path.string(), last), {"DISPLAY"}));
        EXPECT_EQ(waitForExit(child, 240), 1) << child.output();
        EXPECT_NE(child.output().find("Erro na gravacao do arquivo " + (mountPoint / last) +
                                      ": o disco esta cheio."),
                  std::string::npos)
            << child.output();
        std::vector<std::string> left = mountPoint.names();
        std::sort(left.begin(), left.end());
        std::sort(earlier.begin(), earlier.end());
        EXPECT_EQ(left, earlier) << "a temporary file, or a target written after the failure";
        for (const std::string& name : earlier)
            EXPECT_EQ(fileBytes(mountPoint / name), fileBytes(reference / name))
                << name << " is not whole";
        umount2(mountPoint.path.c_str(), MNT_DETACH);
    }
}

}  // namespace

// The reader never starts a program, and the program creates no file but its own
// outputs and opens none but the system's, its picture and its outputs: every hostile
// or odd file of the corpus goes through the real program under strace, and its
// system calls are read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "childProcess.h"

namespace fs = std::filesystem;

namespace {

const char* const strace = "/usr/bin/strace";

struct TracedRun {
    std::optional<int> status;
    std::string output;
    std::vector<std::string> trace;  // one system call a line
};

// The program's own choice of renderer, left to it.
const std::vector<std::string> cpuBackend = {"--backend", "cpu"};

TracedRun runTraced(const std::string& picture, const fs::path& outDir,
                    const std::vector<std::string>& options = {},
                    const std::vector<std::string>& backend = cpuBackend,
                    const std::string& home = "") {
    fs::path log = outDir.parent_path() / (outDir.filename().string() + ".strace");
    ChildProcess child;
    TracedRun run;
    // The leak sanitizer cannot work in a traced process and ends it with an error
    // of its own: its check is off for the traced program alone (the later option wins).
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    std::string noLeakCheck =
        "ASAN_OPTIONS=" + std::string(sanitizerOptions ? sanitizerOptions : "") + ":detect_leaks=0";
    const char* const tracedCalls =
        "trace=process,creat,open,openat,mkdir,mkdirat,link,linkat,symlink,symlinkat,rename,"
        "renameat,renameat2,mknod,mknodat";
    std::vector<std::string> args = {"-f", "-qq", "-o", log.string(), "-E", noLeakCheck};
    if (!home.empty()) args.insert(args.end(), {"-E", "HOME=" + home});
    args.insert(args.end(), {"-e", tracedCalls, TESSELMAR_PROGRAM, picture, "-o",
                             (outDir / "pavement.svg").string(), "--seed", "1"});
    args.insert(args.end(), backend.begin(), backend.end());
    args.insert(args.end(), options.begin(), options.end());
    bool started = startChild(child, strace, args);
    if (!started) return run;
    run.status = waitForExit(child, 240);
    run.output = child.output();
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) run.trace.push_back(line);
    fs::remove(log);
    return run;
}

// The system's folders, which every run reads: libraries and the loader's cache,
// locales, fonts, the imaging library's configuration (under /usr and /etc), and
// what the kernel tells of the process and the machine (its status, its cgroup, the
// processors), and the system's font cache, which fontconfig reads when a drawing sets
// text in fonts of the system's; /proc/filesystems, which libselinux (linked by GLib,
// which the drawings' renderers stand on) reads as it is loaded. Nothing of a user's.
bool isSystemPath(const std::string& path) {
    for (const char* folder : {"/etc/", "/lib/", "/lib64/", "/usr/", "/proc/self/",
                               "/proc/thread-self/", "/sys/", "/var/cache/fontconfig/"})
        if (path.rfind(folder, 0) == 0) return true;
    return path == "/dev/null" || path == "/proc/filesystems";
}

// The files the traced process opened, successfully: an open the kernel answered
// later, when another thread's call came between, is matched by its thread's id.
std::vector<std::pair<std::string, std::string>> filesOpened(
    const std::vector<std::string>& trace) {
    static const std::regex call(R"re(^(\d+)\s+(open|openat|creat)\((?:AT_FDCWD, )?"([^"]*)")re");
    static const std::regex resumed(R"(^(\d+)\s+<\.\.\. (open|openat|creat) resumed>)");
    static const std::regex succeeded(R"(\) = \d+)");
    std::map<std::string, std::string> pending;  // thread id -> path asked for
    std::vector<std::pair<std::string, std::string>> opened;
    for (const std::string& line : trace) {
        std::smatch found;
        std::string path;
        if (std::regex_search(line, found, call)) {
            path = found[3];
            if (line.find("<unfinished ...>") != std::string::npos) {
                pending[found[1]] = path;
                continue;
            }
        } else if (std::regex_search(line, found, resumed)) {
            path = pending[found[1]];
            pending.erase(found[1]);
        } else {
            continue;
        }
        if (std::regex_search(line, succeeded)) opened.push_back({path, line});
    }
    return opened;
}

// What the trace shows the program doing beyond reading its picture and the system's
// files and writing into outDir: programs started, processes forked, files made or
// opened elsewhere.
std::vector<std::string> outsideAccess(const TracedRun& run, const std::string& picture,
                                       const fs::path& outDir) {
    static const std::regex newProcess(R"(\b(fork|vfork)\(|\bclone3?\()");
    static const std::regex creation(
        R"(\b(creat|mkdir|mkdirat|link|linkat|symlink|symlinkat|rename|renameat|renameat2|mknod|mknodat)\(|O_CREAT)");
    static const std::regex firstPath(R"re("([^"]*)")re");
    const std::string inOutDir = outDir.string() + "/";
    std::vector<std::string> found;
    int programsStarted = 0;
    for (const std::string& line : run.trace) {
        if (line.find("execve(") != std::string::npos && ++programsStarted > 1)
            found.push_back(line);
        if (std::regex_search(line, newProcess) && line.find("CLONE_THREAD") == std::string::npos)
            found.push_back(line);
        std::smatch path;
        if (std::regex_search(line, creation) && std::regex_search(line, path, firstPath) &&
            path[1].str().rfind(inOutDir, 0) != 0)
            found.push_back(line);
    }
    for (const auto& [path, line] : filesOpened(run.trace))
        if (!isSystemPath(path) && path != picture && path.rfind(inOutDir, 0) != 0)
            found.push_back(line);
    return found;
}

struct Hostile {
    std::string name;
    fs::path path;
};

void PrintTo(const Hostile& file, std::ostream* out) {
    *out << file.path;
}

std::vector<Hostile> corpusFiles() {
    std::vector<Hostile> files;
    for (const auto& entry : fs::directory_iterator(TESSELMAR_TEST_DATA "/corpus"))
        files.push_back({entry.path().filename().string(), entry.path()});
    std::sort(files.begin(), files.end(),
              [](const Hostile& a, const Hostile& b) { return a.name < b.name; });
    return files;
}

class NoOutsideAccess : public testing::TestWithParam<Hostile> {};

TEST_P(NoOutsideAccess, StartsNoProgramAndCreatesOrOpensNoFileElsewhere) {
    ASSERT_TRUE(fs::exists(strace)) << "strace is missing: scripts/install-deps.sh installs it";
    fs::path outDir = fs::temp_directory_path() /
                      ("tesselmar-confined-" + std::to_string(getpid()) + "-" + GetParam().name);
    fs::remove_all(outDir);
    fs::create_directories(outDir);
    TracedRun run = runTraced(GetParam().path.string(), outDir);
    fs::remove_all(outDir);

    ASSERT_TRUE(run.status.has_value()) << "did not end by itself:\n" << run.output;
    ASSERT_FALSE(run.trace.empty()) << "no trace was written:\n" << run.output;
    for (const std::string& line : outsideAccess(run, GetParam().path.string(), outDir))
        ADD_FAILURE() << line;
    // The library's own messages never reach the user.
    EXPECT_EQ(run.output.find("Magick:"), std::string::npos) << run.output;
}

// The colour reduction hands the library pixels in memory only: quantiser and colour
// map alike ask for no file and start no program either.
TEST(NoOutsideAccessInColour, ColourReductionStartsNoProgramAndTouchesNoFileElsewhere) {
    ASSERT_TRUE(fs::exists(strace)) << "strace is missing: scripts/install-deps.sh installs it";
    const std::string picture = TESSELMAR_EXAMPLES "/colours.png";
    const std::vector<std::vector<std::string>> colourOptions = {
        {"--colors", "4"}, {"--palette", "branco,preto,azul,amarelo", "--colors", "3"}};
    for (const std::vector<std::string>& options : colourOptions) {
        SCOPED_TRACE(options.front());
        fs::path outDir = fs::temp_directory_path() /
                          ("tesselmar-confined-" + std::to_string(getpid()) + "-colour");
        fs::remove_all(outDir);
        fs::create_directories(outDir);
        TracedRun run = runTraced(picture, outDir, options);
        fs::remove_all(outDir);

        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_FALSE(run.trace.empty()) << "no trace was written:\n" << run.output;
        for (const std::string& line : outsideAccess(run, picture, outDir)) ADD_FAILURE() << line;
        EXPECT_EQ(run.output.find("Magick:"), std::string::npos) << run.output;
    }
}

// A file run with the renderer left to the program loads no graphics driver, so it
// neither writes a shader cache nor reads the user's driver settings: nothing under
// the home folder is opened or made, which the trace would show as outside access.
// A drawing with text looks for its fonts through fontconfig, which reads the system's
// cache and makes nothing at home either.
TEST(NoOutsideAccessAtHome, AFileRunTouchesNothingInTheHomeFolder) {
    ASSERT_TRUE(fs::exists(strace)) << "strace is missing: scripts/install-deps.sh installs it";
    for (const std::string& picture :
         {std::string(TESSELMAR_EXAMPLES "/tesselmar.png"),
          std::string(TESSELMAR_TEST_DATA "/corpus/svg-external-references.svg")}) {
        SCOPED_TRACE(picture);
        const fs::path base = fs::temp_directory_path() /
                              ("tesselmar-confined-" + std::to_string(getpid()) + "-home");
        fs::remove_all(base);
        fs::create_directories(base / "home");
        fs::create_directories(base / "out");
        TracedRun run = runTraced(picture, base / "out", {}, {}, (base / "home").string());
        const bool homeEmpty = fs::is_empty(base / "home");
        fs::remove_all(base);

        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_FALSE(run.trace.empty()) << "no trace was written:\n" << run.output;
        for (const std::string& line : outsideAccess(run, picture, base / "out"))
            ADD_FAILURE() << line;
        EXPECT_TRUE(homeEmpty);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, NoOutsideAccess, testing::ValuesIn(corpusFiles()),
                         [](const testing::TestParamInfo<Hostile>& info) {
                             std::string name;
                             for (char c : info.param.name) name += std::isalnum(c) ? c : '_';
                             return name;
                         });

}  // namespace

// Written files as a careful tool writes them: a file replaced keeps its permissions,
// and a failure says which file and the system's reason.
#include "output/outputFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/runChecks.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path path;
    Folder() {
        char pattern[] = "/tmp/tesselmar-output-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Folder() { fs::remove_all(path); }
};

bool writeHello(std::FILE* file) {
    return std::fputs("hello\n", file) >= 0;
}

TEST(OutputFile, AFileReplacedKeepsItsPermissions) {
    Folder folder;
    const std::string path = (folder.path / "kept.csv").string();
    for (mode_t mode : {0640, 0600, 0664}) {
        std::ofstream(path) << "old\n";
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(writeFileAtomically(path, writeHello));
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, mode);
    }
}

TEST(OutputFile, AFailureSaysWhichFileAndWhy) {
    Folder folder;
    const std::string tooLong = (folder.path / (std::string(300, 'n') + ".csv")).string();
    EXPECT_FALSE(writeFileAtomically(tooLong, writeHello));
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(cannotWriteMessage("a.csv", ENAMETOOLONG),
              "Erro na gravacao do arquivo a.csv: o nome do arquivo e longo demais.\n");
    // A failure of the writer's own, with no reason from the system, names the file alone.
    EXPECT_FALSE(
        writeFileAtomically((folder.path / "b.csv").string(), [](std::FILE*) { return false; }));
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(cannotWriteMessage("b.csv", 0), "Erro na gravacao do arquivo b.csv\n");
    EXPECT_TRUE(fs::is_empty(folder.path)) << "a temporary file was left";
}

}  // namespace

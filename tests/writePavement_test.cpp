// The pavement files read back: the SVG's elements, the PNG's pixels, the PDF's
// page; and the paths that cannot take a pavement, with nothing left behind.
#include "output/writePavement.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <regex>

#include "pavementFiles.h"

namespace {

std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    std::regex number(R"(-?[0-9]+(\.[0-9]+)?(e-?[0-9]+)?)");
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
        numbers.push_back(std::stof(it->str()));
    return numbers;
}

class WrittenPavement : public ::testing::Test {
protected:
    Pavement pavement = twoStonePavement();
    ScratchFolder folder;
};

TEST_F(WrittenPavement, SvgHasGroundAndOneFilledPathPerStoneUpright) {
    std::string path = folder / "pavement.svg";
    ASSERT_TRUE(writePavement(pavement, path, 3.0));  // scale applies to PNG and PDF only
    std::vector<XmlElement> elements = xmlElements(fileBytes(path));

    std::vector<XmlElement> svg = elementsNamed(elements, "svg");
    ASSERT_EQ(svg.size(), 1u);
    EXPECT_EQ(svg[0].attributes["viewBox"], "0 0 16 8");
    std::vector<XmlElement> rects = elementsNamed(elements, "rect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(svgFill(rects[0]), "#b3b3b3");

    // Two polygons: the two-point region is no stone, as in the window.
    std::vector<XmlElement> paths = elementsNamed(elements, "path");
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(svgFill(paths[0]), "#000000");
    EXPECT_EQ(svgFill(paths[1]), "#ffffff");
    std::string d = paths[1].attributes["d"];
    EXPECT_NE(d.find('Z'), std::string::npos) << d;
    // The white stone spans y 1..3 upward, so 5..7 downward.
    std::vector<float> xy = numbersIn(d.substr(0, d.find('Z')));
    ASSERT_EQ(xy.size(), 8u) << d;
    for (std::size_t k = 0; k < xy.size(); k += 2) {
        EXPECT_TRUE(xy[k] == 9 || xy[k] == 14) << d;
        EXPECT_TRUE(xy[k + 1] == 5 || xy[k + 1] == 7) << d;
    }
}

TEST_F(WrittenPavement, PngIsScaledUprightAndShowsTheThreeColours) {
    std::string path = folder / "pavement.png";
    ASSERT_TRUE(writePavement(pavement, path, 2.0));
    PngPixels png = readPng(path);
    ASSERT_EQ(png.width, 32);
    ASSERT_EQ(png.height, 16);
    // Points given in picture pixels, y up; sampled at pixel centres away from edges.
    auto at = [&](float x, float y) { return png.at(int(2 * x), int(2 * (8 - y))); };
    EXPECT_EQ(at(3.5f, 3.5f), pngBlack);
    EXPECT_EQ(at(11.5f, 2.0f), pngWhite);
    EXPECT_EQ(at(11.5f, 5.0f), pngGrey);  // above the white stone
    EXPECT_EQ(at(8.0f, 7.5f), pngGrey);   // the two-point region
    EXPECT_EQ(at(0.5f, 0.5f), pngGrey);
}

TEST_F(WrittenPavement, PdfIsOnePageOfThePictureSizeTimesScale) {
    std::string path = folder / "pavement.pdf";
    ASSERT_TRUE(writePavement(pavement, path, 2.5));
    std::string pdf = fileBytes(path);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 40 20 ]"), std::string::npos);
    EXPECT_EQ(pdf.find("/CreationDate"), std::string::npos);
}

TEST_F(WrittenPavement, SamePavementGivesSameBytesInEveryFormat) {
    for (const char* name : {"a.svg", "a.png", "a.pdf"}) {
        std::string first = folder / (std::string("1") + name);
        std::string second = folder / (std::string("2") + name);
        ASSERT_TRUE(writePavement(pavement, first, 1.0));
        ASSERT_TRUE(writePavement(pavement, second, 1.0));
        EXPECT_EQ(fileBytes(first), fileBytes(second)) << name;
    }
}

TEST_F(WrittenPavement, ReplacesAnOldFileAndKeepsNoTemporaryOne) {
    std::string path = folder / "pavement.svg";
    { std::ofstream(path) << "old"; }
    ASSERT_TRUE(writePavement(pavement, path, 1.0));
    EXPECT_NE(fileBytes(path), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"pavement.svg"});
}

TEST_F(WrittenPavement, FailureLeavesNothingBehind) {
    std::filesystem::create_directory(folder / "taken.png");
    EXPECT_FALSE(writePavement(pavement, folder / "taken.png", 1.0));  // a folder of that name
    EXPECT_FALSE(writePavement(pavement, folder / "missing/pavement.svg", 1.0));
    EXPECT_FALSE(writePavement(pavement, folder / "pavement.txt", 1.0));
    EXPECT_FALSE(writePavement(pavement, folder / "huge.png", 4096.0));  // beyond the PNG budget
    EXPECT_EQ(folder.names(), std::vector<std::string>{"taken.png"});
}

TEST(OutputPath, ProblemsAreFoundBeforeAnyWork) {
    ScratchFolder folder;
    { std::ofstream(folder / "plain.txt") << "x"; }
    std::filesystem::create_directory(folder / "sub.svg");
    struct Case {
        const char* name;
        std::string path;
        bool fine;
    } cases[] = {
        {"svg", folder / "a.svg", true},
        {"upper-case extension", folder / "a.PNG", true},
        {"pdf in a subfolder", folder / "sub.svg/a.pdf", true},
        {"relative, current folder", "a.svg", true},
        {"extension we do not write", folder / "a.jpg", false},
        {"no extension", folder / "svg", false},
        {"folder missing", folder / "none/a.svg", false},
        {"folder is a file", folder / "plain.txt/a.svg", false},
        {"target is a folder", folder / "sub.svg", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputPathProblem(c.path).empty(), c.fine)
            << c.name << ": " << outputPathProblem(c.path);
}

// Runs check in a child process after prepare, so that what prepare changes (the
// user, the mounts) stays there; the child's status, or -1 when prepare failed.
int inChild(const std::function<bool()>& prepare, const std::function<bool()>& check) {
    pid_t pid = fork();
    if (pid == 0) _exit(!prepare() ? 2 : check() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) return -1;
    return WEXITSTATUS(status);
}

// Permissions do not bind the superuser, so as root the check runs as another user
// (nobody) too; and a folder on a read-only mount binds everyone, root included.
TEST(OutputPath, UnwritableFolderIsRefused) {
    ScratchFolder folder;
    chmod(folder.path.c_str(), 0755);
    std::filesystem::create_directory(folder / "locked");
    chmod((folder / "locked").c_str(), 0555);
    std::filesystem::create_directory(folder / "readOnly");
    const std::string locked = folder / "locked/a.svg", readOnly = folder / "readOnly/a.svg";
    auto refused = [](const std::string& path, const char* why) {
        return [path, why] { return outputPathProblem(path).find(why) != std::string::npos; };
    };
    auto asNobody = [] {
        return geteuid() != 0 ||
               (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0);
    };
    auto readOnlyMount = [&folder] {
        const std::string at = folder / "readOnly";
        return unshare(CLONE_NEWNS) == 0 &&
               mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount(at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    };
    EXPECT_EQ(inChild(asNobody, refused(locked, "Sem permissao para gravar na pasta")), 0);
    int status = inChild(readOnlyMount, refused(readOnly, "Sem permissao para gravar na pasta"));
    if (status < 0 && geteuid() != 0) GTEST_SKIP() << "a read-only mount takes root";
    EXPECT_EQ(status, 0) << "the kernel refused a read-only mount, or the path was accepted";
    EXPECT_EQ(outputPathProblem(readOnly), "") << "the mount stayed in the child";
    chmod((folder / "locked").c_str(), 0755);
}

TEST(PngSize, ScaledAndBudgeted) {
    PixelSize size = scaledSize(512, 256, 1.5);
    EXPECT_EQ(size.width, 768);
    EXPECT_EQ(size.height, 384);
    EXPECT_EQ(scaledSize(8, 8, 0.01).width, 1);  // never an empty image
    EXPECT_TRUE(pngSizeAllowed(scaledSize(2048, 2048, 4.0)));
    EXPECT_FALSE(pngSizeAllowed(scaledSize(4096, 4096, 16.0)));
    EXPECT_FALSE(pngSizeAllowed(scaledSize(40000, 4, 1.0)));  // one side beyond cairo's limit
}

}  // namespace

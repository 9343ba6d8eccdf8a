// The program's console phase, run as a user would: standard input from /dev/null, its
// two output streams read apart. Every way of giving up before the windows: the text,
// where it goes, and the exit status.
#include <Magick++.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "childProcess.h"

namespace {

namespace fs = std::filesystem;

const std::string title = "Tesselmar - Criacao de moisaco de pedras portuguesas\n";
const std::string creating = "\nMosaico sendo criado. Aguarde...\n\n";
const std::string pausePrompt = "Pressione uma tecla para continuar...\n";
const std::string usage =
    "Arraste um arquivo de imagem preto e branco sobre o programa.\n"
    "O arquivo de imagem pode estar no formato jpg, png, tiff ou bmp.\n\n";

class ProgramConsole : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tesselmar-console-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        Magick::InitializeMagick(nullptr);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string writeBytes(const std::string& name, const std::string& bytes) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string writePicture(const std::string& name, int width, int height) {
        Magick::Image image(Magick::Geometry(width, height), Magick::Color("white"));
        image.write(dir + "/" + name);
        return dir + "/" + name;
    }
    std::string dir;
};

// The banner (title, three credit lines, an empty line) opens standard output, and the
// pause's prompt ends it: the wait came after everything else and returned at end of input.
void expectBannerAndPause(const ProgramRun& run) {
    EXPECT_EQ(run.out.rfind(title, 0), 0u) << run.out;
    std::size_t bannerEnd = run.out.find("\n\n");
    ASSERT_NE(bannerEnd, std::string::npos);
    EXPECT_EQ(std::count(run.out.begin(), run.out.begin() + bannerEnd + 1, '\n'), 4);
    ASSERT_GE(run.out.size(), pausePrompt.size());
    EXPECT_EQ(run.out.substr(run.out.size() - pausePrompt.size()), pausePrompt);
}

}  // namespace

TEST_F(ProgramConsole, WrongArgumentCountPrintsUsageAndExitsZero) {
    for (const auto& args :
         {std::vector<std::string>{}, std::vector<std::string>{"a.png", "b.png"}}) {
        ProgramRun run = runProgram(args, 60.0);
        EXPECT_EQ(run.status, 0) << args.size() << " arguments";
        EXPECT_EQ(run.err, usage) << args.size() << " arguments";
        expectBannerAndPause(run);
        EXPECT_EQ(run.out.find(creating), std::string::npos);
    }
}

TEST_F(ProgramConsole, FailuresGiveTheirMessageAndStatusOne) {
    // Noise, so that most of the file is pixel data and a cut at half lands in it.
    std::string png;
    {
        Magick::Image image(Magick::Geometry(64, 48), Magick::Color("white"));
        for (int i = 0; i < 64 * 48; ++i)
            image.pixelColor(i % 64, i / 64, Magick::ColorGray((i * 7919 % 256) / 255.0));
        Magick::Blob blob;
        image.magick("PNG");
        image.write(&blob);
        png.assign(static_cast<const char*>(blob.data()), blob.length());
    }
    struct Case {
        const char* name;
        std::string path;
        std::string message;
        std::vector<std::string> options = {};
    };
    const Case cases[] = {
        {"missing file", dir + "/missing.png", "Erro no abertura do arquivo\n"},
        {"text file", writeBytes("text.png", "not a picture\n"), "Erro no abertura do arquivo\n"},
        {"unreadable header", writeBytes("header.bmp", "BM" + std::string(40, 'x')),
         "Erro na leitura do arquivo\n"},
        {"width 642", writePicture("wide.png", 642, 100),
         "Largura da imagem deve ser multiplo de 4.\n"},
        {"truncated PNG", writeBytes("cut.png", png.substr(0, png.size() / 2)),
         "Erro na leitura da imagem\n"},
        {"enormous header", writeBytes("huge.ppm", "P6\n80000 80000\n255\n"),
         "Imagem grande demais para ser lida: o maximo e 16384 pixels de lado, 64 megapixels "
         "e 512 MB de arquivo.\n"},
        {"no room for a stone", writePicture("tiny.png", 4, 15),
         "Imagem pequena demais: nela nao cabe nenhuma pedra.\n"},
        // Only a header: the stone ceiling is checked from it, before any pixel is read.
        {"more stones than the ceiling",
         writeBytes("ceiling.ppm", "P6\n4096 4096\n255\n"),
         "Imagem grande demais: o mosaico teria 67108864 pedras e o maximo e 16000000 (cerca de "
         "2 GB de memoria); use pedras maiores (--stone-size).\n",
         {"--stone-size", "0.25"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(c.path);
        ProgramRun run = runProgram(args, 60.0);
        EXPECT_EQ(run.status, 1) << c.name;
        // The message, then the empty line that "%s\n" adds, and nothing else.
        EXPECT_EQ(run.err, c.message + "\n") << c.name;
        expectBannerAndPause(run);
        EXPECT_NE(run.out.find(creating), std::string::npos) << c.name;
    }
}

// A run that writes files is a batch job: its failures end at once, without the
// windowed program's prompt, even with a standard input that stays open and silent.
TEST_F(ProgramConsole, BatchFailuresNeverWaitForAKey) {
    const std::string missing = dir + "/missing.png";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{missing, "-o", dir + "/p.svg"},
          std::vector<std::string>{missing, "--stones", dir + "/p.csv"}}) {
        ChildProcess child;
        ASSERT_TRUE(startChild(child, TESSELMAR_PROGRAM, args, {}, {}, true));
        EXPECT_EQ(waitForExit(child, 60), 1) << child.output();
        EXPECT_EQ(child.err, "Erro no abertura do arquivo\n\n");
        EXPECT_EQ(child.out.find("Pressione"), std::string::npos) << child.out;
    }
}

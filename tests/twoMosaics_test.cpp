// Mosaics built one after the other in one process: each must come out as if it
// had been built in a process of its own, byte for byte in every file, so that
// nothing of one pavement (junctions, noise, label targets) leaks into the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "childProcess.h"
#include "image/edgeDistance.h"
#include "image/loadImage.h"
#include "inProcessPavement.h"
#include "output/stoneData.h"
#include "output/writePavement.h"
#include "pavementFiles.h"

namespace {

struct PavementCase {
    std::string picture;  // in examples/
    unsigned seed;
};

const std::vector<std::string> extensions = {".svg", ".png", ".pdf"};

void writeAll(const Pavement& pavement, const std::string& stem) {
    for (const std::string& extension : extensions)
        ASSERT_TRUE(writePavement(pavement, stem + extension, 1.0)) << stem + extension;
    ASSERT_TRUE(writeStonesCsv(pavement, stem + ".csv"));
}

TEST(TwoMosaics, OneAfterTheOtherInOneProcessGiveTheBytesOfFreshProcesses) {
    // Two sizes, and the first picture again after the second.
    const std::vector<PavementCase> cases = {
        {"border.png", 7}, {"tesselmar.png", 5}, {"border.png", 7}};
    ScratchFolder folder;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        LoadResult picture =
            readImageFile(std::string(TESSELMAR_EXAMPLES) + "/" + cases[k].picture);
        ASSERT_EQ(picture.failure, LoadFailure::none);
        Pavement pavement = cpuPavement(picture.image, cases[k].seed);
        writeAll(pavement, folder / ("inProcess" + std::to_string(k)));
    }
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].picture + ", mosaic " + std::to_string(k));
        std::string stem = folder / ("fresh" + std::to_string(k));
        ProgramRun run =
            runProgram({"--seed", std::to_string(cases[k].seed), "--backend", "cpu", "-o",
                        stem + ".svg", "-o", stem + ".png", "-o", stem + ".pdf", "--stones",
                        stem + ".csv", std::string(TESSELMAR_EXAMPLES) + "/" + cases[k].picture},
                       240.0, {"DISPLAY", "WAYLAND_DISPLAY"});
        ASSERT_EQ(run.status, 0) << run.output();
        for (std::string extension : {".svg", ".png", ".pdf", ".csv"}) {
            std::string inProcess = folder / ("inProcess" + std::to_string(k) + extension);
            EXPECT_TRUE(fileBytes(inProcess) == fileBytes(stem + extension))
                << extension << " differs";
        }
    }
}

}  // namespace

// The whole pipeline on the example picture, CPU renderer and a fixed seed, summed
// up as text and compared with the summary checked in beside the tests: any change
// to a stage's result shows up in a diff, to be confirmed or undone.
// TESSELMAR_UPDATE_SUMMARY=1 rewrites the file, and fails the test so that a run
// with the variable set can never pass unnoticed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>

#include "image/loadImage.h"
#include "inProcessPavement.h"

namespace {

// FNV-1a over the bytes of every finished polygon, in stone order.
uint64_t hashPolygons(const Pavement& pavement) {
    uint64_t hash = 1469598103934665603ull;
    for (int32_t r = 0; r < stoneCount(pavement); ++r) {
        std::span<const Point2> points = stonePolygon(pavement, r);
        const auto* bytes = reinterpret_cast<const unsigned char*>(points.data());
        std::size_t size = points.size_bytes();
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

std::string summarize(const Pavement& pavement) {
    std::map<int, int> histogram;
    int white = 0;
    for (const PavementStone& stone : pavement.stones) {
        ++histogram[stone.pointCount];
        white += stone.colour == 1 ? 1 : 0;
    }
    const int stones = stoneCount(pavement);
    std::ostringstream text;
    text << "stones " << stones << "\nwhite " << white << "\nblack " << stones - white
         << "\npolygon points:\n";
    for (auto [points, count] : histogram) text << "  " << points << ": " << count << "\n";
    text << "polygon hash " << std::hex << hashPolygons(pavement) << "\n";
    return text.str();
}

TEST(PavementSummary, ExampleWithFixedSeedMatchesTheCheckedInSummary) {
    LoadResult picture = readImageFile(std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png");
    ASSERT_EQ(picture.failure, LoadFailure::none);
    Pavement pavement = cpuPavement(picture.image, 2026);
    ASSERT_TRUE(pavement.blackAndWhite);

    std::string summary = summarize(pavement);
    std::string path = std::string(TESSELMAR_TEST_DATA) + "/pavement-summary.txt";
    const char* update = std::getenv("TESSELMAR_UPDATE_SUMMARY");
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        std::ofstream(path) << summary;
        FAIL() << "summary rewritten: " << path << "; run again without TESSELMAR_UPDATE_SUMMARY";
    }
    std::ifstream in(path);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(summary, expected.str()) << "rewrite with TESSELMAR_UPDATE_SUMMARY=1 if intended";
}

}  // namespace

// The whole pipeline on the example picture, CPU renderer and a fixed seed, summed
// up as text and compared with the summary checked in beside the tests: any change
// to a stage's result shows up in a diff, to be confirmed or undone.
// TESSELMAR_UPDATE_SUMMARY=1 rewrites the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>

#include "display/displayPavement.h"
#include "image/edgeDistance.h"
#include "image/loadImage.h"
#include "inProcessPavement.h"

namespace {

// FNV-1a over the bytes of every finished polygon, in stone order.
uint64_t hashPolygons(const Mosaic& mosaic) {
    uint64_t hash = 1469598103934665603ull;
    for (int32_t r = 0; r < mosaic.stoneCount; ++r) {
        std::span<const Point2> points = regionPoints(mosaic, r);
        const auto* bytes = reinterpret_cast<const unsigned char*>(points.data());
        std::size_t size = points.size_bytes();
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

std::string summarize(const Mosaic& mosaic) {
    std::map<int, int> histogram;
    int white = 0;
    for (int i = 0; i < mosaic.stoneCount; ++i) {
        ++histogram[mosaic.regions[i].pointCount];
        white += stoneIsWhite(mosaic, i) ? 1 : 0;
    }
    std::ostringstream text;
    text << "stones " << mosaic.stoneCount << "\nwhite " << white << "\nblack "
         << mosaic.stoneCount - white << "\npolygon points:\n";
    for (auto [points, stones] : histogram) text << "  " << points << ": " << stones << "\n";
    text << "polygon hash " << std::hex << hashPolygons(mosaic) << "\n";
    return text.str();
}

TEST(PavementSummary, ExampleWithFixedSeedMatchesTheCheckedInSummary) {
    LoadResult picture = readImageFile(std::string(TESSELMAR_EXAMPLES) + "/tesselmar.png");
    ASSERT_EQ(picture.failure, LoadFailure::none);
    FloatImage distance = makeEdgeDistance(picture.image);
    Mosaic mosaic = cpuPavement(picture.image, distance, 2026);

    std::string summary = summarize(mosaic);
    std::string path = std::string(TESSELMAR_TEST_DATA) + "/pavement-summary.txt";
    const char* update = std::getenv("TESSELMAR_UPDATE_SUMMARY");
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        std::ofstream(path) << summary;
        GTEST_SKIP() << "summary rewritten: " << path;
    }
    std::ifstream in(path);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(summary, expected.str()) << "rewrite with TESSELMAR_UPDATE_SUMMARY=1 if intended";
}

}  // namespace

// Stone colours and the finished record: a stone takes the colour of the pixel under
// its region's centroid, black or white by the red byte or its colour region's.
#include "outline/finishPavement.h"

#include <algorithm>
#include <utility>

#include "threads/workers.h"

namespace {

std::vector<StoneColour> paletteOf(const Mosaic& mosaic) {
    if (mosaic.colours != nullptr) return mosaic.colours->colours;
    return {plainStoneColour(false), plainStoneColour(true)};
}

// firstPoint and pointCount are copied as they stand, as offsets into the shared point pool, so
// the pool must reach the pavement whole and in the same order.
PavementStone finishedStone(const Mosaic& mosaic, int32_t i) {
    const Region& region = mosaic.regions[i];
    const Stone& stone = mosaic.stones[i];
    const Point2& centroid = region.centroid;
    PavementStone finished;
    finished.centre = mosaic.seeds[i];
    finished.turn = stoneTurn(stone);
    finished.aspect = stone.aspect;
    finished.firstPoint = region.first;
    finished.pointCount = region.pointCount;
    // The last column or row for a centroid on the right or top border line.
    finished.colour =
        static_cast<uint8_t>(colourIndexAt(*mosaic.source, mosaic.colours, centroid.x, centroid.y));
    return finished;
}

// The extent along y only, widened to double before the subtraction: corners at y 2, 7 and 4 give
// 5.
double heightOf(std::span<const Point2> points) {
    if (points.empty()) return 0.0;
    auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                           [](Point2 a, Point2 b) { return a.y < b.y; });
    return static_cast<double>(high->y) - static_cast<double>(low->y);
}

}  // namespace

Pavement finishPavement(Mosaic& mosaic) {
    Pavement pavement;
    pavement.width = mosaic.width;
    pavement.height = mosaic.height;
    pavement.palette = paletteOf(mosaic);
    pavement.blackAndWhite = mosaic.colours == nullptr;
    pavement.stones.resize(static_cast<std::size_t>(mosaic.stoneCount));
    // The list already has its full size, and each index writes its own slot alone, so the threads
    // need no lock.
    parallelFor(mosaic.stoneCount, 4096, [&mosaic, &pavement](int64_t i) {
        pavement.stones[i] = finishedStone(mosaic, static_cast<int32_t>(i));
    });
    // Only after the loop, which needs slot i to be stone i. The points of a dropped stone stay in
    // the pool, so the other offsets hold.
    std::erase_if(pavement.stones, [](const PavementStone& s) { return s.pointCount < 3; });
    pavement.points = std::move(mosaic.pointPool);
    // A moved-from container has no promised contents; the assignment makes it empty for certain.
    mosaic.pointPool = {};
    for (int32_t i = 0; i < stoneCount(pavement); ++i)
        pavement.tallestStone =
            std::max(pavement.tallestStone, heightOf(stonePolygon(pavement, i)));
    return pavement;
}

void returnToPictureFrame(Pavement& pavement, int factor) {
    if (factor == 1) return;
    const float k = static_cast<float>(factor);
    auto shrink = [k](Point2& p) { p = Point2{p.x / k, p.y / k}; };
    for (Point2& p : pavement.points) shrink(p);
    // Turn and aspect stay as they are, since an even scaling changes neither.
    for (PavementStone& stone : pavement.stones) shrink(stone.centre);
    pavement.width /= factor;
    pavement.height /= factor;
    pavement.tallestStone /= factor;
    for (std::vector<Zone>* zones : {&pavement.zones, &pavement.droppedZones})
        for (Zone& zone : *zones) {
            for (std::vector<Point2>& ring : zone.rings)
                for (Point2& p : ring) shrink(p);
            shrink(zone.reference);
            // The cast comes first so that the square is worked in double and cannot overflow an
            // int. At factor 2 an area of 400 becomes 100, a perimeter of 80 becomes 40.
            zone.area /= static_cast<double>(factor) * factor;
            zone.perimeter /= factor;
        }
}

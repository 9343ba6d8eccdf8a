// fill_order [tesselmar options] PICTURE: the program's pipeline as the options ask
// for it, its wall time, and how the stones follow the fill: the median angle and
// the row order of the open-area stones and the median angle of the stones near
// outlines, from the stones' centres (as the stones CSV gives them) and from the
// centroids of their polygons (as the pavement shows them), with the spread of the
// polygons' areas. bench/fillOrder.sh runs it per fill.
#include <cmath>
#include <cstdio>
#include <vector>

#include "image/edgeDistance.h"
#include "layout/fillOrder.h"
#include "timedPipeline.h"

namespace {

struct Shape {
    Point2 centroid;
    double area;
};

Shape polygonShape(std::span<const Point2> polygon) {
    double area = 0, cx = 0, cy = 0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        Point2 a = polygon[k], b = polygon[(k + 1) % polygon.size()];
        double cross = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        area += cross, cx += (a.x + b.x) * cross, cy += (a.y + b.y) * cross;
    }
    if (std::fabs(area) < 1e-9) return {polygon.empty() ? Point2{} : polygon[0], 0.0};
    return {{static_cast<float>(cx / (3 * area)), static_cast<float>(cy / (3 * area))},
            std::fabs(area) / 2};
}

void print(const char* what, const FillOrder& order) {
    std::printf("%-9s open %5lld  angle %5.2f  R %.3f   near %5lld  angle %5.2f\n", what,
                static_cast<long long>(order.openStones), order.openMedianGap, order.rowOrder,
                static_cast<long long>(order.nearStones), order.nearMedianGap);
}

}  // namespace

int main(int argc, char** argv) {
    TimedPipeline timed;
    if (!runTimedPipeline(argc, argv, timed)) return 2;
    const RgbImage& picture = timed.picture;
    const std::unique_ptr<PipelineRun>& run = timed.run;
    const double seconds = timed.seconds;
    const Pavement& pavement = run->pavement;
    // The pipeline lets its field go once the outlines are snapped.
    const FloatImage field = makeEdgeDistance(picture, run->colours);
    const float spacing = stoneSpacing(run->mosaic);
    std::vector<Point2> centres, centroids;
    std::vector<float> turns;
    std::vector<double> areas;
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        Shape shape = polygonShape(stonePolygon(pavement, i));
        centres.push_back(pavement.stones[i].centre);
        turns.push_back(pavement.stones[i].turn);
        centroids.push_back(shape.centroid);
        areas.push_back(shape.area);
    }
    const FillPattern fill = run->mosaic.fill;
    print("centres", measureFillOrder(centres, turns, field, spacing, fill));
    print("polygons", measureFillOrder(centroids, turns, field, spacing, fill));
    double sum = 0, squares = 0;
    for (double a : areas) sum += a, squares += a * a;
    double mean = sum / areas.size();
    int slivers = 0;
    for (double a : areas) slivers += a < 0.35 * mean;
    std::printf("stones %d  area mean %.1f  spread %.3f  slivers %d  seconds %.3f\n",
                stoneCount(pavement), mean, std::sqrt(squares / areas.size() - mean * mean) / mean,
                slivers, seconds);
    return 0;
}

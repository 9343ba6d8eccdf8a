// What the label-render tests share: small mosaics built stone by stone, random
// layouts, how far each renderer may stray from exact distances, and the check of a
// render against the nearest shape measured in double.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "layout/renderLabels.h"
#include "shapeDistance.h"

inline const char* rendererName(LabelRenderer renderer) {
    return renderer == LabelRenderer::gl ? "gl" : "cpu";
}
inline void PrintTo(LabelRenderer renderer, std::ostream* out) {
    *out << rendererName(renderer);
}

// A rectangle of the default size (4 high, 4 x aspect long), turned by turn degrees.
inline Stone makeStone(float aspect, float turn, float reach = 200.0f) {
    Stone stone;
    stone.reach = reach;
    stone.aspect = aspect;
    stone.randomAngle = std::floor(turn);
    stone.angle = turn;
    const float h = 2.0f;
    stone.half = {aspect * h, h};
    return stone;
}

inline Mosaic emptyMosaic(int width, int height, LabelRenderer renderer) {
    Mosaic mosaic;
    mosaic.width = width;
    mosaic.height = height;
    mosaic.renderer = renderer;
    return mosaic;
}

inline void addStone(Mosaic& mosaic, Point2 seed, const Stone& stone) {
    mosaic.seeds.push_back(seed);
    mosaic.stones.push_back(stone);
    mosaic.pixelCounts.push_back(0);
    mosaic.stoneCount = static_cast<int32_t>(mosaic.seeds.size());
}

struct LayoutCase {
    std::string name;
    int width, height, stones;
    float margin;  // seeds up to this far outside the picture
    float reach;
    bool sharedSeeds;
};

inline void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

// Dense and sparse, cut by the border, twins on one seed, short reach, far apart.
inline std::vector<LayoutCase> randomLayouts() {
    return {LayoutCase{"dense", 64, 48, 48, 0, 200, false},
            LayoutCase{"oddSize", 61, 37, 40, 0, 200, false},
            LayoutCase{"seedsOutside", 48, 48, 40, 20, 200, false},
            LayoutCase{"sharedSeeds", 40, 40, 30, 0, 200, true},
            LayoutCase{"shortReach", 96, 64, 6, 0, 9, false},
            LayoutCase{"fewStonesFarApart", 200, 24, 3, 0, 200, false},
            LayoutCase{"crowded", 128, 128, 300, 0, 200, false}};
}

// Stones of every aspect the set-up gives, turned by whole degrees (as the first
// render) or by any angle (as relaxation leaves them).
inline Mosaic randomMosaic(const LayoutCase& c, unsigned seed, LabelRenderer renderer) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-c.margin, c.width + c.margin);
    std::uniform_real_distribution<float> y(-c.margin, c.height + c.margin);
    std::uniform_int_distribution<int> aspect(50, 199), turn(0, 359);
    Mosaic mosaic = emptyMosaic(c.width, c.height, renderer);
    for (int i = 0; i < c.stones; ++i) {
        Point2 seed{x(random), y(random)};
        if (c.sharedSeeds && i % 2 == 1) seed = mosaic.seeds.back();
        float angle = i % 3 == 0 ? turn(random) : turn(random) * 0.731f - 90.0f;
        addStone(mosaic, seed, makeStone(aspect(random) / 100.0f, angle, c.reach));
    }
    return mosaic;
}

// How far a renderer's labels may stray from the exact nearest shape. The CPU
// renderer measures in float, so only stones tied to within float rounding may
// swap a pixel. The OpenGL renderer draws cones as polygons whose facets fall short
// of the reach by up to 1 - cos(pi / 32) of it, and a pixel whose centre lies within
// a hair of a drawn edge or of a tie may go either way.
struct Tolerance {
    double distance;        // two stones this close at a pixel may swap it
    double reachShortfall;  // the part of the reach a shape may fall short by
    double differingShare;  // of the picture's pixels, the most that may differ
};

inline Tolerance toleranceOf(LabelRenderer renderer) {
    if (renderer == LabelRenderer::cpu) return {1e-4, 0.0, 0.001};
    return {0.5, 1.0 - std::cos(std::numbers::pi / 32), 0.01};
}

// Whether a pixel at distance d from a stone's shape must be the stone's, or must
// not be, whatever the other stones.
inline bool surelyWithinReach(double d, double reach, const Tolerance& tolerance) {
    return d < reach * (1.0 - tolerance.reachShortfall) - tolerance.distance;
}
inline bool surelyBeyondReach(double d, double reach, const Tolerance& tolerance) {
    return d > reach + tolerance.distance;
}

// Every pixel of a render against every stone measured in double: the nearest stone
// within its reach, the lower id on a tie, the background where none reaches. Where
// the render differs, the stone it names must lie within the tolerance of the nearest
// (or of its reach, against the background), and few pixels may differ at all.
inline void expectNearestShapes(const Mosaic& mosaic, LabelShape shape,
                                const Tolerance& tolerance) {
    SCOPED_TRACE(shapeName(shape));
    std::vector<ExactShape> shapes;
    for (int32_t id = 0; id < mosaic.stoneCount; ++id) shapes.push_back(exactShape(mosaic, id));
    int differing = 0;
    for (int row = 0; row < mosaic.height; ++row)
        for (int col = 0; col < mosaic.width; ++col) {
            int32_t want = backgroundId;
            double best = INFINITY;
            for (int32_t id = 0; id < mosaic.stoneCount; ++id) {
                double d = exactDistance(shapes[id], col + 0.5, row + 0.5, shape);
                if (d < best && d < shapes[id].reach) best = d, want = id;
            }
            int32_t got = labelAt(mosaic.labels, mosaic.width, col, row);
            if (got == want) continue;
            ++differing;
            ASSERT_TRUE(got == backgroundId || (got >= 0 && got < mosaic.stoneCount))
                << "pixel " << col << "," << row << " names no stone: " << got;
            if (got == backgroundId) {
                ASSERT_FALSE(surelyWithinReach(best, shapes[want].reach, tolerance))
                    << "pixel " << col << "," << row << " left empty at " << best << " from stone "
                    << want;
                continue;
            }
            double d = exactDistance(shapes[got], col + 0.5, row + 0.5, shape);
            if (want == backgroundId) {
                ASSERT_FALSE(surelyBeyondReach(d, shapes[got].reach, tolerance))
                    << "pixel " << col << "," << row << " given to stone " << got << " at " << d;
                continue;
            }
            ASSERT_LE(d - best, tolerance.distance)
                << "pixel " << col << "," << row << ": stone " << got << " at " << d
                << " against stone " << want << " at " << best;
        }
    EXPECT_LE(differing, tolerance.differingShare * mosaic.width * mosaic.height)
        << "too many pixels only near the nearest shape";
}

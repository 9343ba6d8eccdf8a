// Hand-made label images, pictures and regions shared by the outline tests.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "image/Image.h"
#include "layout/Mosaic.h"
#include "outline/junctions.h"

// Readable positions in failure messages.
inline void PrintTo(Point2 p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}

// A mosaic whose label image has the given ids, rows written as they look
// (top row first); stoneCount says which ids name a stone.
inline Mosaic labelMosaic(int width, int height, int32_t stoneCount,
                          const std::vector<int32_t>& idsTopRowFirst) {
    Mosaic mosaic;
    mosaic.width = width;
    mosaic.height = height;
    mosaic.stoneCount = stoneCount;
    mosaic.labels.resize(pixelIndex(width, 0, height));
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col)
            mosaic.labels[pixelIndex(width, col, row)] =
                idsTopRowFirst[pixelIndex(width, col, height - 1 - row)];
    }
    return mosaic;
}

inline RgbImage plainPicture(int width, int height, uint8_t red) {
    return RgbImage{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height), red)};
}

inline void setRed(RgbImage& picture, int col, int row, uint8_t red) {
    picture.data[3 * pixelIndex(picture.width, col, row)] = red;
}

// 64 columns, black below row 32 and white above: a straight outline across them.
inline RgbImage blackBelowRow32(int height = 64) {
    RgbImage picture = plainPicture(64, height, 255);
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 64; ++col) setRed(picture, col, row, 0);
    return picture;
}

// A mosaic to hold hand-made regions over a picture (and its distance field).
inline Mosaic outlineMosaic(const RgbImage& picture, const FloatImage* field = nullptr) {
    Mosaic mosaic;
    mosaic.source = &picture;
    mosaic.distance = field;
    mosaic.width = picture.width;
    mosaic.height = picture.height;
    return mosaic;
}

// A region over junctions appended at the given positions, in the given order,
// with its polygon copied from them (the state snapping leaves); returns its index.
inline int32_t addRegion(Mosaic& mosaic, const std::vector<Point2>& corners) {
    Region region;
    region.first = static_cast<int32_t>(mosaic.vertexPool.size());
    mosaic.pointPool.resize(mosaic.vertexPool.size());
    for (Point2 corner : corners) {
        mosaic.vertexPool.push_back(static_cast<int32_t>(mosaic.junctions.size()));
        mosaic.junctions.push_back(corner);
        mosaic.pointPool.push_back(corner);
    }
    region.vertexCount = region.pointCount = static_cast<int16_t>(corners.size());
    mosaic.regions.push_back(region);
    mosaic.stoneCount = static_cast<int32_t>(mosaic.regions.size());
    return mosaic.stoneCount - 1;
}

inline std::vector<Point2> vertexPositions(const Mosaic& mosaic, int32_t r) {
    std::vector<Point2> positions;
    for (int32_t index : regionVertices(mosaic, r)) positions.push_back(mosaic.junctions[index]);
    return positions;
}

inline std::vector<Point2> pointList(const Mosaic& mosaic, int32_t r) {
    std::span<const Point2> points = regionPoints(mosaic, r);
    return {points.begin(), points.end()};
}

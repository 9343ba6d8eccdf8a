// Hand-made label images, pictures and regions shared by the outline tests.
#pragma once

#include <cstdint>
#include <ostream>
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
    mosaic.regions.assign(stoneCount, Region{});
    return mosaic;
}

inline RgbImage plainPicture(int width, int height, uint8_t red) {
    return RgbImage{width, height, std::vector<uint8_t>(3 * pixelIndex(width, 0, height), red)};
}

inline void setRed(RgbImage& picture, int col, int row, uint8_t red) {
    picture.data[3 * pixelIndex(picture.width, col, row)] = red;
}

// A region over junctions appended at the given positions, in the given order,
// with its polygon copied from them (the state snapping leaves).
inline Region regionOver(std::vector<Point2>& junctions, const std::vector<Point2>& corners) {
    Region region;
    for (Point2 corner : corners) {
        region.vertices[region.vertexCount++] = static_cast<int32_t>(junctions.size());
        junctions.push_back(corner);
        region.points[region.pointCount++] = corner;
    }
    return region;
}

inline std::vector<Point2> vertexPositions(const Region& region,
                                           const std::vector<Point2>& junctions) {
    std::vector<Point2> positions;
    for (int32_t j = 0; j < region.vertexCount; ++j)
        positions.push_back(junctions[region.vertices[j]]);
    return positions;
}

inline std::vector<Point2> pointList(const Region& region) {
    return {region.points.begin(), region.points.begin() + region.pointCount};
}

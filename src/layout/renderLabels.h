// The label image: every pixel takes the id of the stone whose distance shape
// is nearest (a generalised Voronoi diagram), ties to the lower id, nothing
// beyond the stones' reach (backgroundId).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "layout/Mosaic.h"

// Fills mosaic.labels with the renderer the mosaic names.
void renderLabels(Mosaic& mosaic, LabelShape shape);

// What a render draws: stone k of seeds and stones takes the id firstId + k, and
// ties go to the lower id. The mosaic's renders start at 0; a later first id lets a
// few stones carry the widest ids without a mosaic of that many stones.
struct LabelStones {
    std::span<const Point2> seeds;
    std::span<const Stone> stones;
    int32_t firstId = 0;
};
inline LabelStones mosaicStones(const Mosaic& mosaic) {
    auto count = static_cast<std::size_t>(mosaic.stoneCount);
    return {std::span(mosaic.seeds).first(count), std::span(mosaic.stones).first(count), 0};
}

// Ids are colours in the OpenGL render. Ids below 65535 keep their first form:
// red and green the low byte, blue the next; white, the clear colour that nothing
// drawn changes, is the background. Wider ids skip white's code and carry their third
// byte in green, as its distance from red, so that every colour but white names a stone.
struct LabelColour {
    uint8_t red, green, blue;
};
constexpr int32_t whiteCode = 65535;
inline LabelColour labelColour(int32_t id) {
    int32_t code = id < whiteCode ? id : id + 1;
    auto low = static_cast<uint8_t>(code & 0xff);
    auto third = static_cast<uint8_t>(code >> 16);
    return {low, static_cast<uint8_t>(low + third), static_cast<uint8_t>(code >> 8 & 0xff)};
}
// The id that the three bytes of one label pixel name, backgroundId for white.
inline int32_t idOfColour(const uint8_t* pixel) {
    int32_t third = static_cast<uint8_t>(pixel[1] - pixel[0]);
    int32_t code = third << 16 | pixel[2] << 8 | pixel[0];
    if (code == whiteCode) return backgroundId;
    return code < whiteCode ? code : code - 1;
}

// The OpenGL render: draws in the current OpenGL context (the program's is the
// pavement window's or a headless one) into an off-screen framebuffer of the mosaic's
// size, which labelTargetProblem must have accepted in that context.
void renderLabelsGl(Mosaic& mosaic, LabelShape shape);
void renderLabelsGl(const LabelStones& stones, LabelShape shape, int32_t width, int32_t height,
                    std::vector<int32_t>& labels);
// Why the current context cannot render labels of this size ("" when it can): the
// picture exceeds its largest framebuffer, or the framebuffer cannot be completed.
std::string labelTargetProblem(int width, int height);
// Draws one stone's distance shape in its own frame (GL_MODELVIEW at its seed).
void drawStone(const Stone& stone, float height, LabelShape shape);

// The exact CPU render: the same labels with exact geometry instead of facets.
void renderLabelsCpu(Mosaic& mosaic, LabelShape shape);
void renderLabelsCpu(const LabelStones& stones, LabelShape shape, int32_t width, int32_t height,
                     std::vector<int32_t>& labels);
// The same into width x height labels at the start of a buffer that holds at least
// as many, whose ids there (any ids) are where the search starts.
void renderLabelsCpuOnto(const LabelStones& stones, LabelShape shape, int32_t width, int32_t height,
                         std::span<int32_t> labels);

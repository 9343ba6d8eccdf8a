// The stone look's tones, sand and layers, the same for every file that draws it: a
// stone's tone is a hash of the seed and its index (never the C library's generator,
// whose draws lay the stones), and its layers are its own polygon rounded, scaled
// about its centroid and moved toward or away from the light.
#include "output/stoneLook.h"

#include <algorithm>
#include <cmath>

namespace {

// ---- Tones

// splitmix64: a stone's draw from the seed and its index alone.
uint64_t mix(uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// A number from -1 to 1 out of 16 bits of a draw.
double signedShare(uint64_t bits) {
    return static_cast<double>(bits & 0xffff) / 32767.5 - 1.0;
}

// Of the reach, most goes to lightness (stones of one kind differ mostly in that) and
// the rest to a warmer or cooler tint, as limestone from two beds does.
constexpr double tintReach = tintLevels;
constexpr double lightnessReach = toneReach - tintReach;

constexpr auto rimShare = static_cast<float>(lookRimShare);
// The light comes from the top left of the picture (y up).
constexpr Point2 shadowDirection{0.70710678f, -0.70710678f};

double level(double channel) {
    return std::clamp(channel, 0.0, 255.0) / 255.0;
}

LookColour towardWhite(const LookColour& c, double share) {
    return {c.red + (1.0 - c.red) * share, c.green + (1.0 - c.green) * share,
            c.blue + (1.0 - c.blue) * share};
}

LookColour darker(const LookColour& c, double share) {
    return {c.red * share, c.green * share, c.blue * share};
}

// ---- Sand

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const LookColour& c) {
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// Sand from a joint deep in shadow to dry and pale; the joints look most like sand
// near dry sand, and move from it only as far as the stones' contrast asks.
constexpr LookColour darkSand{0.07, 0.06, 0.045}, paleSand{0.92, 0.87, 0.75};
constexpr double usualSand = 0.72;
constexpr int sandSteps = 128;

LookColour sandAt(double t) {
    return {darkSand.red + (paleSand.red - darkSand.red) * t,
            darkSand.green + (paleSand.green - darkSand.green) * t,
            darkSand.blue + (paleSand.blue - darkSand.blue) * t};
}

// The least contrast of a sand with the tones the palette's stones vary about.
double leastContrast(const LookColour& sand, std::span<const LookColour> centres) {
    double least = 21.0;
    for (const LookColour& c : centres) least = std::min(least, contrastRatio(sand, c));
    return least;
}

// The channels' differences added, from a colour moved by `move` on every channel (as
// a stone's lightness moves) to another.
double channelDistance(const LookColour& c, double move, const LookColour& other) {
    const auto channel = [move](double level) { return std::clamp(level + move, 0.0, 1.0); };
    return std::fabs(channel(c.red) - other.red) + std::fabs(channel(c.green) - other.green) +
           std::fabs(channel(c.blue) - other.blue);
}

// ---- Layers

// The polygon's centroid and area, by the shoelace formula about its first corner.
bool centroidOf(std::span<const Point2> p, Point2& centroid, double& area) {
    double sum = 0.0, cx = 0.0, cy = 0.0;
    const double x0 = p[0].x, y0 = p[0].y;
    for (std::size_t k = 1; k + 1 < p.size(); ++k) {
        const double ax = p[k].x - x0, ay = p[k].y - y0;
        const double bx = p[k + 1].x - x0, by = p[k + 1].y - y0;
        const double cross = ax * by - ay * bx;
        sum += cross;
        cx += cross * (ax + bx);
        cy += cross * (ay + by);
    }
    area = std::fabs(sum) / 2.0;
    if (!(area > 1e-9)) return false;
    centroid = {static_cast<float>(x0 + cx / (3.0 * sum)),
                static_cast<float>(y0 + cy / (3.0 * sum))};
    return true;
}

float lengthOf(Point2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Each corner cut back along both its edges by the radius, or by less than half an
// edge where the edge is short, so that two cuts never cross; the curve between the
// cuts is the quadratic through the corner, written as a cubic.
void roundCorners(std::span<const Point2> p, float radius, std::vector<RoundCorner>& out) {
    out.clear();
    const std::size_t n = p.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Point2 c = p[k], before = p[(k + n - 1) % n], after = p[(k + 1) % n];
        const float toBefore = lengthOf(before - c), toAfter = lengthOf(after - c);
        const float r = std::min({radius, 0.45f * toBefore, 0.45f * toAfter});
        const Point2 from = toBefore > 0.0f ? c + (r / toBefore) * (before - c) : c;
        const Point2 to = toAfter > 0.0f ? c + (r / toAfter) * (after - c) : c;
        constexpr float third = 2.0f / 3.0f;
        out.push_back(RoundCorner{from, from + third * (c - from), to + third * (c - to), to});
    }
}

Point2 moved(Point2 p, Point2 centre, float scale, Point2 shift) {
    return centre + scale * (p - centre) + shift;
}

void placeLayer(const std::vector<RoundCorner>& outline, Point2 centre, float scale, Point2 shift,
                LookLayer& layer) {
    layer.corners.resize(outline.size());
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const RoundCorner& c = outline[k];
        layer.corners[k] = {
            moved(c.from, centre, scale, shift), moved(c.control1, centre, scale, shift),
            moved(c.control2, centre, scale, shift), moved(c.to, centre, scale, shift)};
    }
}

}  // namespace

LookColour toneCentre(const StoneColour& colour) {
    const auto centre = [](uint8_t channel) {
        return level(toneReach + channel * (255.0 - 2.0 * toneReach) / 255.0);
    };
    return {centre(colour.red), centre(colour.green), centre(colour.blue)};
}

double contrastRatio(const LookColour& a, const LookColour& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

LookColour sandFor(std::span<const LookColour> centres) {
    double bestLeast = -1.0, bestT = usualSand, nearest = 2.0;
    bool enough = false;
    for (int step = 0; step <= sandSteps; ++step) {
        const double t = static_cast<double>(step) / sandSteps;
        const double least = leastContrast(sandAt(t), centres);
        const double distance = std::fabs(t - usualSand);
        if (least >= sandContrast) {
            if (!enough || distance < nearest) bestT = t, nearest = distance;
            enough = true;
        } else if (!enough && least > bestLeast) {
            bestLeast = least, bestT = t;
        }
    }
    return sandAt(bestT);
}

StoneLook makeStoneLook(const Pavement& pavement, uint32_t seed) {
    StoneLook look;
    look.pavement = &pavement;
    look.seed = seed;
    for (const StoneColour& colour : pavement.palette) look.centres.push_back(toneCentre(colour));
    look.sand = sandFor(look.centres);
    // The tint moves red and blue apart by less than the lightness reach, so the steps
    // of the lightness alone find the nearest tone within a level or two.
    look.sandGap = 3.0;
    for (const LookColour& c : look.centres)
        for (int step = -16; step <= 16; ++step)
            look.sandGap = std::min(look.sandGap,
                                    channelDistance(c, step * toneReach / (16 * 255.0), look.sand));
    double area = 0.0;
    int32_t counted = 0;
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        std::span<const Point2> corners = stonePolygon(pavement, i);
        Point2 centre;
        double stoneArea = 0.0;
        if (corners.size() >= 3 && centroidOf(corners, centre, stoneArea))
            area += stoneArea, ++counted;
    }
    look.side = counted > 0 ? std::sqrt(area / counted) : 0.0;
    return look;
}

LookColour stoneTone(const StoneLook& look, int32_t index) {
    const LookColour& centre = look.centres[look.pavement->stones[index].colour];
    const uint64_t draw =
        mix((static_cast<uint64_t>(look.seed) << 32) | static_cast<uint32_t>(index));
    const double light = lightnessReach / 255.0 * signedShare(draw);
    const double tint = tintReach / 255.0 * signedShare(draw >> 16);
    return {std::clamp(centre.red + light + tint, 0.0, 1.0),
            std::clamp(centre.green + light, 0.0, 1.0),
            std::clamp(centre.blue + light - tint, 0.0, 1.0)};
}

bool roundedOutline(std::span<const Point2> corners, std::vector<RoundCorner>& rounded) {
    Point2 centre;
    double area = 0.0;
    if (corners.size() < 3 || !centroidOf(corners, centre, area)) return false;
    roundCorners(corners, static_cast<float>(lookCornerShare * std::sqrt(area)), rounded);
    return true;
}

bool stoneLayers(const StoneLook& look, std::span<const Point2> corners, int32_t index,
                 StoneLayers& layers) {
    Point2 centre;
    double area = 0.0;
    if (corners.size() < 3 || !centroidOf(corners, centre, area)) return false;
    const auto side = static_cast<float>(std::sqrt(area));
    const float rim = rimShare * side;
    // Scaled about the centroid, an edge half a side away moves in by (1 - scale) / 2
    // sides: the shadow rim moves in half a rim and back out toward the shadow, so that
    // it meets the outline on the side away from the light; the face moves in a rim.
    const std::vector<RoundCorner>& outline = layers[0].corners;
    roundCorners(corners, static_cast<float>(lookCornerShare) * side, layers[0].corners);
    const LookColour tone = stoneTone(look, index);
    layers[0].colour = towardWhite(tone, lookHighlightShare);
    placeLayer(outline, centre, 1.0f - rimShare, 0.5f * rim * shadowDirection, layers[1]);
    layers[1].colour = darker(tone, lookShadowShare);
    placeLayer(outline, centre, 1.0f - 2.0f * rimShare, {}, layers[2]);
    layers[2].colour = tone;
    return true;
}

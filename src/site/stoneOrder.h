// The stone order of a pavement in real units: per colour, the area its zones take,
// its stones, their faces, volume and weight in tonnes, and the total; as the
// summary's lines and as a CSV table (--order).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/stoneColours.h"
#include "layout/Pavement.h"

// The deepest stone an order takes: setts are cut 4 to 12 cm deep, kerbs and slabs
// are not laid in a mosaic.
constexpr double maxStoneDepthMetres = 0.5;
// The largest allowance for breakage and cutting: past it, the order is a second
// pavement rather than a margin on the first.
constexpr double maxWastePercent = 100.0;

// The joint of a pavement in real units without --joint-width, as a share of the
// spacing: 3 mm between 5 cm stones, 6 mm between 10 cm setts, what a crew leaves
// between hand-cut stones of that size. The drawing's own pull toward each centre
// would open a joint of sqrt 2 / 8 of the spacing (8.8 mm at 5 cm), and an order of
// 30% too little stone.
constexpr double defaultJointShare = 0.06;

// The default joint for a spacing, in metres, to a tenth of a millimetre: the joint
// the summary prints is the one drawn, and a spacing that float arithmetic carried
// a hair off still gives the joint a user would type.
double defaultJointWidth(double spacingMetres);

// What the options ask of the order; what they leave out follows from the pavement.
struct OrderRequest {
    std::optional<double> jointWidth;  // metres; none: defaultJointWidth of the spacing
    std::optional<double> stoneDepth;  // metres; none: the spacing less the joint (cubes)
    double wastePercent = 0.0;
};

// One line of the order, its values rounded as they are printed, so that the total
// is the sum of the lines as a reader adds them up.
struct OrderLine {
    int32_t colour = -1;  // the palette index; -1 for the total
    int64_t stones = 0;
    double areaToPave = 0.0;  // m2, the zones of the colour, joints included
    double faces = 0.0;       // m2, the stones' faces
    double volume = 0.0;      // m3, faces x depth
    double tonnes = 0.0;      // volume x density, with the waste allowance
};

struct StoneOrder {
    double spacing = 0.0;     // metres, as the summary gives it
    double jointWidth = 0.0;  // metres
    double stoneDepth = 0.0;  // metres
    bool depthGiven = false;
    double wastePercent = 0.0;
    std::vector<OrderLine> lines;  // one per colour of the palette, in its order
    OrderLine total;
    // Zones smaller than a stone are not laid in their own colour: the stones around
    // cover them. They are counted in no line.
    int32_t droppedZones = 0;
    double droppedArea = 0.0;  // m2
};

// Decimals of the order's values, wherever they are printed.
constexpr int areaDecimals = 4, volumeDecimals = 4, tonneDecimals = 3;

// The order of a pavement with a real scale.
StoneOrder stoneOrder(const Pavement& pavement, const OrderRequest& request);

// What the stone of palette colour k is, for its density.
const StoneKind& orderStoneKind(const Pavement& pavement, int32_t colour);

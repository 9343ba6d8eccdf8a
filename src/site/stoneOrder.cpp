// The stone order: the zones give each colour's area to pave, the stones' polygons
// their faces; depth, density and the waste allowance turn faces into tonnes.
#include "site/stoneOrder.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "geometry/polygonArea.h"
#include "layout/stoneSizing.h"

namespace {

// Halves go away from zero: 1.23456 to 4 decimals becomes 12345.6, then 12346, then 1.2346.
double rounded(double value, int decimals) {
    const double unit = std::pow(10.0, decimals);
    return std::round(value * unit) / unit;
}

void addTo(OrderLine& total, const OrderLine& line) {
    total.stones += line.stones;
    total.areaToPave += line.areaToPave;
    total.faces += line.faces;
    total.volume += line.volume;
    total.tonnes += line.tonnes;
}

// The order's settings: the request, and what it leaves out from the spacing.
StoneOrder orderSettings(const RealScale& scale, const OrderRequest& request) {
    StoneOrder order;
    order.spacing =
        spacingPerStoneSize * static_cast<double>(scale.stoneSize) * scale.metresPerPixel;
    // The joint must be settled before the depth, whose default subtracts it: a spacing of 0.05
    // gives a joint of 0.003 and a depth of 0.047.
    order.jointWidth = request.jointWidth.value_or(defaultJointWidth(order.spacing));
    order.depthGiven = request.stoneDepth.has_value();
    order.stoneDepth = request.stoneDepth.value_or(order.spacing - order.jointWidth);
    order.wastePercent = request.wastePercent;
    return order;
}

}  // namespace

double defaultJointWidth(double spacingMetres) {
    // Scaling by 1e4 counts in tenths of a millimetre: a spacing of 0.0512 gives 30.72, rounded to
    // 31, so 0.0031.
    return std::round(defaultJointShare * spacingMetres * 1e4) / 1e4;
}

// The colour indexes the palette directly, so the total's -1 must not be passed.
const StoneKind& orderStoneKind(const Pavement& pavement, int32_t colour) {
    return stoneKind(pavement.palette[static_cast<std::size_t>(colour)]);
}

// Counts and pixel areas are gathered per colour, then each colour is turned into metres, volume
// and weight. The pavement must carry a real scale, as it is read without a fallback.
StoneOrder stoneOrder(const Pavement& pavement, const OrderRequest& request) {
    assert(pavement.realScale && "an order needs the pavement in real units");
    const double m = pavement.realScale->metresPerPixel, squareMetres = m * m;
    StoneOrder order = orderSettings(*pavement.realScale, request);

    // Sums in pixels first, per colour.
    std::vector<double> faces(pavement.palette.size()), zones(pavement.palette.size());
    std::vector<int64_t> stones(pavement.palette.size());
    for (int32_t i = 0; i < stoneCount(pavement); ++i) {
        ++stones[pavement.stones[i].colour];
        faces[pavement.stones[i].colour] += polygonArea(stonePolygon(pavement, i));
    }
    for (const Zone& zone : pavement.zones) {
        assert(zone.colour < zones.size() && "a zone of a colour the palette lacks");
        zones[zone.colour] += zone.area;
    }
    for (const Zone& zone : pavement.droppedZones) order.droppedArea += zone.area * squareMetres;
    order.droppedZones = static_cast<int32_t>(pavement.droppedZones.size());

    // A waste of 10 percent gives 1.1. It raises the tonnes only; faces and volume stay those of
    // the stones as laid.
    const double allowance = 1.0 + order.wastePercent / 100.0;
    // A colour without stones or zones still gets its line, which keeps lines[k] the line of
    // palette colour k.
    for (std::size_t k = 0; k < pavement.palette.size(); ++k) {
        OrderLine line;
        line.colour = static_cast<int32_t>(k);
        line.stones = stones[k];
        line.areaToPave = rounded(zones[k] * squareMetres, areaDecimals);
        // Volume and tonnes are worked out from unrounded values, so each printed figure is
        // rounded once and carries no error from another.
        const double faceArea = faces[k] * squareMetres, volume = faceArea * order.stoneDepth;
        line.faces = rounded(faceArea, areaDecimals);
        line.volume = rounded(volume, volumeDecimals);
        const double density = orderStoneKind(pavement, line.colour).density;
        line.tonnes = rounded(volume * density * allowance, tonneDecimals);
        order.lines.push_back(line);
        // The total takes the line after rounding, so it agrees with the printed lines.
        addTo(order.total, line);
    }
    return order;
}

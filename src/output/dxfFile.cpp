// The DXF drawing, written as plain text: the structure CAD programs require of a
// drawing of AutoCAD 2000 and later (the tables, the two block records, the root
// dictionary, a handle on every object), then the zones' fills, the stones through the
// drawing routine, the zones' outlines, the border and the zones' ids from the record.
// Entities take their layer's colour.
#include "output/dxfFile.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "image/stoneColours.h"
#include "output/drawPavement.h"
#include "site/templatePlan.h"

namespace {

// ---------------------------------------------------------------------------------
// AutoCAD's colour index: six plain colours, two greys, 24 hues in five shades at
// full and half saturation (10 to 249), and six more greys.

struct Rgb {
    int red, green, blue;
};

Rgb indexColour(int index) {
    static constexpr Rgb plain[10] = {
        {0, 0, 0},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
        {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    static constexpr int greys[6] = {51, 80, 105, 130, 190, 255};
    if (index < 10) return plain[index];
    if (index >= 250) return {greys[index - 250], greys[index - 250], greys[index - 250]};
    static constexpr double shades[5] = {255, 165, 127, 76, 38};
    const int hue = (index - 10) / 10, shade = (index - 10) % 10;
    const double value = shades[shade / 2], chroma = shade % 2 == 0 ? value : value / 2;
    const double sector = hue * 15.0 / 60.0;
    const double second = chroma * (1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0));
    const double low = value - chroma;
    double rgb[3] = {};
    const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    const int* place = order[static_cast<int>(sector)];
    rgb[place[0]] = chroma;
    rgb[place[1]] = second;
    auto channel = [low](double c) { return static_cast<int>(std::lround(c + low)); };
    return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
}

bool isGrey(int red, int green, int blue) {
    return std::max({red, green, blue}) - std::min({red, green, blue}) < 16;
}

// The greys of indices 251 and 254: the darkest and lightest a grey stone is drawn in.
constexpr int darkestGrey = 80, lightestGrey = 190;

int liftedGrey(int channel) {
    return darkestGrey +
           static_cast<int>(std::lround(channel * (lightestGrey - darkestGrey) / 255.0));
}

// ---------------------------------------------------------------------------------
// Tags: a group code on one line, its value on the next.

class DxfWriter {
public:
    DxfWriter(std::FILE* file, double unit, int decimals)
        : file_(file), unit_(unit), decimals_(decimals) {}

    void text(int code, const std::string& value) {
        std::fprintf(file_, "%3d\n%s\n", code, value.c_str());
    }
    void integer(int code, long long value) { std::fprintf(file_, "%3d\n%lld\n", code, value); }
    void handle(int code, uint32_t value) { std::fprintf(file_, "%3d\n%X\n", code, value); }
    void real(int code, double value) { text(code, number(value, 6)); }
    // A length of the pavement, given in pixels, in the drawing's unit.
    void length(int code, double pixels) { text(code, number(pixels * unit_, decimals_)); }
    void point(double x, double y) {
        length(10, x);
        length(20, y);
    }

private:
    static std::string number(double value, int decimals) {
        char digits[48];
        std::snprintf(digits, sizeof digits, "%.*f", decimals, value);
        std::string shown = digits;
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.back() == '.') shown.push_back('0');
        return shown == "-0.0" ? "0.0" : shown;
    }

    std::FILE* file_;
    double unit_;
    int decimals_;
};

// Every object's handle, given out in the order the file lists them; the entities
// come last, so the header can name the next free handle before they are written.
struct Handles {
    uint32_t rootDictionary = 1, groups = 2;
    uint32_t vportTable = 3, vport = 4;
    uint32_t ltypeTable = 5, byBlock = 6, byLayer = 7, continuous = 8;
    uint32_t layerTable = 9, layerZero = 10;  // the other layers follow it
    uint32_t styleTable, style, viewTable, ucsTable, appidTable, appid, dimstyleTable, dimstyle;
    uint32_t blockRecordTable, modelRecord, paperRecord;
    uint32_t modelBlock, modelEnd, paperBlock, paperEnd;
    uint32_t firstEntity, seed;

    Handles(std::size_t layers, int64_t entities) {
        uint32_t next = layerZero + static_cast<uint32_t>(layers);
        for (uint32_t* h :
             {&styleTable, &style, &viewTable, &ucsTable, &appidTable, &appid, &dimstyleTable,
              &dimstyle, &blockRecordTable, &modelRecord, &paperRecord, &modelBlock, &modelEnd,
              &paperBlock, &paperEnd, &firstEntity})
            *h = next++;
        seed = firstEntity + static_cast<uint32_t>(entities);
    }
};

struct Layer {
    std::string name;
    int colourIndex;
    int32_t trueColour;  // -1: none
};

// "0", the border and the zones' ids come first, then per kind a layer a colour: the
// zones' outlines, their fills (apart, so that hiding them shows the stones, drawn in
// the same colour, without losing the outlines), the stones.
enum class LayerKind { zones, fills, stones };
constexpr const char* layerPrefixes[] = {"zonas-", "preenchimento-", "pedras-"};
constexpr std::size_t firstColourLayer = 3;

const std::string& colourLayer(const std::vector<Layer>& layers, std::size_t colours,
                               LayerKind kind, std::size_t colour) {
    return layers[firstColourLayer + static_cast<std::size_t>(kind) * colours + colour].name;
}

struct Drawing {
    const Pavement& pavement;
    DxfWriter& out;
    Handles handles;
    std::vector<Layer> layers;  // as LayerKind says
    double width, height;       // in pixels
};

// ---------------------------------------------------------------------------------
// The sections before the entities

void writeHeader(Drawing& d, bool metres) {
    DxfWriter& out = d.out;
    out.text(999, std::string("Tesselmar ") + TESSELMAR_VERSION);
    out.text(0, "SECTION");
    out.text(2, "HEADER");
    auto variable = [&out](const char* name) { out.text(9, name); };
    variable("$ACADVER");
    out.text(1, "AC1018");
    variable("$DWGCODEPAGE");
    out.text(3, "ANSI_1252");
    variable("$INSBASE");
    out.point(0, 0);
    out.real(30, 0);
    variable("$EXTMIN");
    out.point(0, 0);
    out.real(30, 0);
    variable("$EXTMAX");
    out.point(d.width, d.height);
    out.real(30, 0);
    variable("$LIMMIN");
    out.point(0, 0);
    variable("$LIMMAX");
    out.point(d.width, d.height);
    variable("$LUNITS");
    out.integer(70, 2);  // decimal
    variable("$MEASUREMENT");
    out.integer(70, 1);  // metric
    variable("$INSUNITS");
    out.integer(70, metres ? 6 : 0);  // metres, or no unit for pixels
    variable("$HANDSEED");
    out.handle(5, d.handles.seed);
    out.text(0, "ENDSEC");
    out.text(0, "SECTION");
    out.text(2, "CLASSES");
    out.text(0, "ENDSEC");
}

void beginTable(DxfWriter& out, const char* name, uint32_t handle, int entries) {
    out.text(0, "TABLE");
    out.text(2, name);
    out.handle(5, handle);
    out.handle(330, 0);
    out.text(100, "AcDbSymbolTable");
    out.integer(70, entries);
}

void beginRecord(DxfWriter& out, const char* type, const char* subclass, uint32_t handle,
                 uint32_t table, const std::string& name, int handleCode = 5) {
    out.text(0, type);
    out.handle(handleCode, handle);
    out.handle(330, table);
    out.text(100, "AcDbSymbolTableRecord");
    out.text(100, subclass);
    out.text(2, name);
    out.integer(70, 0);
}

// The view a program opens the drawing with: the whole pavement and a margin.
void writeViewport(Drawing& d) {
    DxfWriter& out = d.out;
    beginTable(out, "VPORT", d.handles.vportTable, 1);
    beginRecord(out, "VPORT", "AcDbViewportTableRecord", d.handles.vport, d.handles.vportTable,
                "*Active");
    out.real(10, 0);
    out.real(20, 0);
    out.real(11, 1);
    out.real(21, 1);
    out.length(12, d.width / 2);
    out.length(22, d.height / 2);
    out.length(40, std::max(d.height, 1.0) * 1.1);
    out.real(41, std::max(d.width, 1.0) / std::max(d.height, 1.0));
    out.text(0, "ENDTAB");
}

void writeLineTypes(Drawing& d) {
    DxfWriter& out = d.out;
    beginTable(out, "LTYPE", d.handles.ltypeTable, 3);
    const std::pair<const char*, uint32_t> types[] = {{"ByBlock", d.handles.byBlock},
                                                      {"ByLayer", d.handles.byLayer},
                                                      {"Continuous", d.handles.continuous}};
    for (auto [name, handle] : types) {
        beginRecord(out, "LTYPE", "AcDbLinetypeTableRecord", handle, d.handles.ltypeTable, name);
        out.text(3, name == std::string("Continuous") ? "Solid line" : "");
        out.integer(72, 65);
        out.integer(73, 0);
        out.real(40, 0);
    }
    out.text(0, "ENDTAB");
}

void writeLayers(Drawing& d) {
    DxfWriter& out = d.out;
    beginTable(out, "LAYER", d.handles.layerTable, static_cast<int>(d.layers.size()));
    for (std::size_t k = 0; k < d.layers.size(); ++k) {
        const Layer& layer = d.layers[k];
        beginRecord(out, "LAYER", "AcDbLayerTableRecord",
                    d.handles.layerZero + static_cast<uint32_t>(k), d.handles.layerTable,
                    layer.name);
        out.integer(62, layer.colourIndex);
        if (layer.trueColour >= 0) out.integer(420, layer.trueColour);
        out.text(6, "Continuous");
        out.integer(370, -3);  // the default line weight
    }
    out.text(0, "ENDTAB");
}

void writeOtherTables(Drawing& d) {
    DxfWriter& out = d.out;
    const Handles& h = d.handles;
    beginTable(out, "STYLE", h.styleTable, 1);
    beginRecord(out, "STYLE", "AcDbTextStyleTableRecord", h.style, h.styleTable, "Standard");
    out.real(40, 0);
    out.real(41, 1);
    out.real(50, 0);
    out.integer(71, 0);
    out.real(42, 2.5);
    out.text(3, "txt");
    out.text(4, "");
    out.text(0, "ENDTAB");
    beginTable(out, "VIEW", h.viewTable, 0);
    out.text(0, "ENDTAB");
    beginTable(out, "UCS", h.ucsTable, 0);
    out.text(0, "ENDTAB");
    beginTable(out, "APPID", h.appidTable, 1);
    beginRecord(out, "APPID", "AcDbRegAppTableRecord", h.appid, h.appidTable, "ACAD");
    out.text(0, "ENDTAB");
    beginTable(out, "DIMSTYLE", h.dimstyleTable, 1);
    out.text(100, "AcDbDimStyleTable");
    beginRecord(out, "DIMSTYLE", "AcDbDimStyleTableRecord", h.dimstyle, h.dimstyleTable, "Standard",
                105);
    out.text(0, "ENDTAB");
    beginTable(out, "BLOCK_RECORD", h.blockRecordTable, 2);
    beginRecord(out, "BLOCK_RECORD", "AcDbBlockTableRecord", h.modelRecord, h.blockRecordTable,
                "*Model_Space");
    beginRecord(out, "BLOCK_RECORD", "AcDbBlockTableRecord", h.paperRecord, h.blockRecordTable,
                "*Paper_Space");
    out.text(0, "ENDTAB");
}

void writeBlock(DxfWriter& out, const std::string& name, uint32_t block, uint32_t end,
                uint32_t record) {
    out.text(0, "BLOCK");
    out.handle(5, block);
    out.handle(330, record);
    out.text(100, "AcDbEntity");
    out.text(8, "0");
    out.text(100, "AcDbBlockBegin");
    out.text(2, name);
    out.integer(70, 0);
    out.real(10, 0);
    out.real(20, 0);
    out.real(30, 0);
    out.text(3, name);
    out.text(1, "");
    out.text(0, "ENDBLK");
    out.handle(5, end);
    out.handle(330, record);
    out.text(100, "AcDbEntity");
    out.text(8, "0");
    out.text(100, "AcDbBlockEnd");
}

void writeStructure(Drawing& d, bool metres) {
    writeHeader(d, metres);
    d.out.text(0, "SECTION");
    d.out.text(2, "TABLES");
    writeViewport(d);
    writeLineTypes(d);
    writeLayers(d);
    writeOtherTables(d);
    d.out.text(0, "ENDSEC");
    d.out.text(0, "SECTION");
    d.out.text(2, "BLOCKS");
    writeBlock(d.out, "*Model_Space", d.handles.modelBlock, d.handles.modelEnd,
               d.handles.modelRecord);
    writeBlock(d.out, "*Paper_Space", d.handles.paperBlock, d.handles.paperEnd,
               d.handles.paperRecord);
    d.out.text(0, "ENDSEC");
}

void writeObjects(Drawing& d) {
    DxfWriter& out = d.out;
    out.text(0, "SECTION");
    out.text(2, "OBJECTS");
    out.text(0, "DICTIONARY");
    out.handle(5, d.handles.rootDictionary);
    out.handle(330, 0);
    out.text(100, "AcDbDictionary");
    out.integer(281, 1);
    out.text(3, "ACAD_GROUP");
    out.handle(350, d.handles.groups);
    out.text(0, "DICTIONARY");
    out.handle(5, d.handles.groups);
    out.handle(330, d.handles.rootDictionary);
    out.text(100, "AcDbDictionary");
    out.integer(281, 1);
    out.text(0, "ENDSEC");
}

// ---------------------------------------------------------------------------------
// The entities on the model space

struct EntityWriter {
    Drawing& d;
    uint32_t next;

    void begin(const char* type, const std::string& layer, const char* subclass) {
        DxfWriter& out = d.out;
        out.text(0, type);
        out.handle(5, next++);
        out.handle(330, d.handles.modelRecord);
        out.text(100, "AcDbEntity");
        out.text(8, layer);
        out.text(100, subclass);
    }

    void polyline(const std::string& layer, std::span<const Point2> points) {
        begin("LWPOLYLINE", layer, "AcDbPolyline");
        d.out.integer(90, static_cast<long long>(points.size()));
        d.out.integer(70, 1);  // closed
        for (Point2 p : points) d.out.point(p.x, p.y);
    }

    // A zone filled solid: its outline and its holes as the loops of one hatch, so
    // that a CAD program fills the zone and leaves the holes open whatever it does
    // with loose outlines, and an area query on the hatch gives the zone's area.
    void hatch(const std::string& layer, const std::vector<std::vector<Point2>>& rings) {
        DxfWriter& out = d.out;
        begin("HATCH", layer, "AcDbHatch");
        out.real(10, 0);
        out.real(20, 0);
        out.real(30, 0);
        out.real(210, 0);
        out.real(220, 0);
        out.real(230, 1);
        out.text(2, "SOLID");
        out.integer(70, 1);  // solid fill
        out.integer(71, 0);  // not tied to the outlines: they may be edited apart
        out.integer(91, static_cast<long long>(rings.size()));
        for (std::size_t k = 0; k < rings.size(); ++k) {
            // A polyline loop; the first is the zone's outline, outermost and external.
            out.integer(92, k == 0 ? 2 | 1 | 16 : 2);
            out.integer(72, 0);  // no arcs
            out.integer(73, 1);  // closed
            out.integer(93, static_cast<long long>(rings[k].size()));
            for (Point2 p : rings[k]) out.point(p.x, p.y);
            out.integer(97, 0);
        }
        out.integer(75, 0);  // odd parity: every hole left open
        out.integer(76, 1);
        out.integer(98, 0);
    }

    void point(const std::string& layer, Point2 at) {
        begin("POINT", layer, "AcDbPoint");
        d.out.point(at.x, at.y);
        d.out.real(30, 0);
    }

    // Beside its point, to the right and above, or where that would leave the
    // pavement, to the left or below: every label within the drawing's extent.
    void label(const std::string& layer, Point2 at, const std::string& text, double height) {
        DxfWriter& out = d.out;
        const bool left = at.x + height * (0.5 + text.size()) > d.width;
        const bool below = at.y + height * 1.5 > d.height;
        const double x = left ? at.x - 0.5 * height : at.x + 0.5 * height;
        const double y = below ? at.y - 1.5 * height : at.y + 0.5 * height;
        begin("TEXT", layer, "AcDbText");
        out.point(x, y);
        out.real(30, 0);
        out.length(40, height);
        out.text(1, text);
        if (left) {
            out.integer(72, 2);  // right-aligned on the second point
            out.length(11, x);
            out.length(21, y);
            out.real(31, 0);
        }
        out.text(100, "AcDbText");
    }
};

// The stones arrive from the drawing routine, each with its palette entry.
struct DxfStoneSink {
    EntityWriter& entities;
    const Pavement& pavement;
    const std::vector<Layer>& layers;

    void ground(double) {}  // no ground: a drawing shows lines
    void stone(std::span<const Point2> corners, const StoneColour& colour) {
        const std::size_t k = static_cast<std::size_t>(&colour - pavement.palette.data());
        assert(k < pavement.palette.size() && "stones are drawn in palette colours");
        entities.polyline(colourLayer(layers, pavement.palette.size(), LayerKind::stones, k),
                          corners);
    }
};

int64_t entityCount(const Pavement& pavement) {
    int64_t count = 1;  // the border
    for (const Zone& zone : pavement.zones)
        count += static_cast<int64_t>(zone.rings.size()) + !zone.rings.empty() + 2;
    for (const PavementStone& stone : pavement.stones) count += stone.pointCount >= 3;
    return count;
}

std::vector<Layer> layersOf(const Pavement& pavement) {
    // The border in the colour that flips with the background, as a drawing's lines
    // do; the ids in magenta, which stands out on either background, on every grey
    // and on the stones' reds, browns and blues.
    std::vector<Layer> layers = {{"0", 7, -1}, {"contorno", 7, -1}, {"referencias", 6, -1}};
    const std::vector<std::string> names = dxfColourNames(pavement);
    for (const char* kind : layerPrefixes)
        for (std::size_t k = 0; k < names.size(); ++k) {
            const DxfColour colour = dxfLayerColour(pavement.palette[k]);
            layers.push_back({kind + names[k], colour.index, colour.trueColour});
        }
    assert(layers.size() == firstColourLayer + std::size(layerPrefixes) * names.size());
    return layers;
}

}  // namespace

int nearestColourIndex(uint8_t red, uint8_t green, uint8_t blue) {
    const bool grey = isGrey(red, green, blue);
    int best = 0;
    long bestDistance = 0;
    for (int index = 1; index <= 255; ++index) {
        const Rgb c = indexColour(index);
        if (index == 7 || (grey && !isGrey(c.red, c.green, c.blue))) continue;
        const long distance = (c.red - red) * (c.red - red) +
                              (c.green - green) * (c.green - green) +
                              (c.blue - blue) * (c.blue - blue);
        if (best == 0 || distance < bestDistance) best = index, bestDistance = distance;
    }
    return best;
}

DxfColour dxfLayerColour(const StoneColour& colour) {
    int rgb[3] = {colour.red, colour.green, colour.blue};
    if (isGrey(rgb[0], rgb[1], rgb[2]))
        for (int& channel : rgb) channel = liftedGrey(channel);
    return {nearestColourIndex(static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                               static_cast<uint8_t>(rgb[2])),
            (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]};
}

std::vector<std::string> dxfColourNames(const Pavement& pavement) {
    std::vector<std::string> names;
    for (const StoneColour& colour : pavement.palette)
        // Older CAD programs take only letters, digits, '$', '-' and '_' in a layer's name.
        names.push_back(colour.name.empty() ? hexText(colour).substr(1) : colour.name);
    return names;
}

bool writeDxf(std::FILE* file, const Pavement& pavement) {
    const bool metres = pavement.realScale.has_value();
    DxfWriter out(file, metres ? pavement.realScale->metresPerPixel : 1.0, metres ? 6 : 3);
    std::vector<Layer> layers = layersOf(pavement);
    const Handles handles(layers.size(), entityCount(pavement));
    Drawing d{pavement,
              out,
              handles,
              std::move(layers),
              static_cast<double>(pavement.width),
              static_cast<double>(pavement.height)};
    writeStructure(d, metres);
    out.text(0, "SECTION");
    out.text(2, "ENTITIES");
    // Programs draw in the file's order: the fills under the lines, the ids on top.
    EntityWriter entities{d, d.handles.firstEntity};
    const std::size_t colours = pavement.palette.size();
    for (const Zone& zone : pavement.zones)
        if (!zone.rings.empty())
            entities.hatch(colourLayer(d.layers, colours, LayerKind::fills, zone.colour),
                           zone.rings);
    DxfStoneSink stones{entities, pavement, d.layers};
    drawPavement(pavement, stones);
    for (const Zone& zone : pavement.zones)
        for (const std::vector<Point2>& ring : zone.rings)
            entities.polyline(colourLayer(d.layers, colours, LayerKind::zones, zone.colour), ring);
    const float right = static_cast<float>(pavement.width),
                top = static_cast<float>(pavement.height);
    const Point2 frame[4] = {{0, 0}, {right, 0}, {right, top}, {0, top}};
    entities.polyline("contorno", frame);
    // A hundredth of the pavement's longer side: readable in the view the drawing
    // opens with, the whole pavement.
    const double labelHeight = std::max(d.width, d.height) / 100.0;
    for (const Zone& zone : pavement.zones) {
        entities.point("referencias", zone.reference);
        entities.label("referencias", zone.reference, zoneName(zone), labelHeight);
    }
    assert(entities.next == d.handles.seed);
    out.text(0, "ENDSEC");
    writeObjects(d);
    out.text(0, "EOF");
    return !std::ferror(file);
}

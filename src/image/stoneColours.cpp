// The stone table and palette lists. The sRGB values are those of the stones as
// they look laid and worn: warm white and black limestone, basalt-dark black,
// and the coloured limestones of the pavements' borders and emblems.
#include "image/stoneColours.h"

#include <cctype>
#include <cstdio>

namespace {

std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "#rrggbb" (already lower case) into a colour; false when it is not exactly that.
bool readHex(const std::string& text, StoneColour& colour) {
    if (text.size() != 7 || text[0] != '#') return false;
    uint8_t bytes[3];
    for (int k = 0; k < 3; ++k) {
        int high = hexDigit(text[1 + 2 * k]), low = hexDigit(text[2 + 2 * k]);
        if (high < 0 || low < 0) return false;
        bytes[k] = static_cast<uint8_t>(high * 16 + low);
    }
    colour = {bytes[0], bytes[1], bytes[2], tableName(bytes[0], bytes[1], bytes[2])};
    return true;
}

const std::string& tableNames() {
    static const std::string names = [] {
        std::string list;
        for (const StoneColour& stone : stoneTable())
            list += (list.empty() ? "" : ", ") + stone.name;
        return list;
    }();
    return names;
}

// One item of the list: a table name or a #rrggbb value.
std::string readItem(const std::string& item, StoneColour& colour) {
    const std::string shown = trimmed(item);
    std::string text = lowercase(shown);
    if (text.empty()) return "lista com uma cor vazia";
    if (text[0] == '#') {
        if (readHex(text, colour)) return "";
        return std::string("\"").append(shown).append("\" nao e uma cor #rrggbb");
    }
    for (const StoneColour& stone : stoneTable())
        if (stone.name == text) {
            colour = stone;
            return "";
        }
    return std::string("cor desconhecida \"")
        .append(shown)
        .append("\" (use ")
        .append(tableNames())
        .append(" ou #rrggbb)");
}

}  // namespace

const std::vector<StoneColour>& stoneTable() {
    static const std::vector<StoneColour> table = {
        {0xec, 0xe9, 0xe1, "branco"},   {0x2e, 0x2e, 0x30, "preto"},    {0x8d, 0x8c, 0x88, "cinza"},
        {0x9c, 0x3b, 0x2e, "vermelho"}, {0xd8, 0xa3, 0x96, "rosa"},     {0xe6, 0xd6, 0xb4, "creme"},
        {0xd4, 0xb0, 0x5c, "amarelo"},  {0x7a, 0x56, 0x38, "castanho"}, {0x6e, 0x7e, 0x8c, "azul"},
    };
    return table;
}

// Every stone of the table but black is a limestone. Black is ordered as basalt, the
// heavier of the two stones it may be: an order by weight then never falls short.
const StoneKind& stoneKind(const StoneColour& colour) {
    return colour.name == "preto" ? basalt : limestone;
}

const StoneColour& plainStoneColour(bool white) {
    static const StoneColour black{0, 0, 0, "preto"}, whiteStone{255, 255, 255, "branco"};
    return white ? whiteStone : black;
}

std::string tableName(uint8_t red, uint8_t green, uint8_t blue) {
    for (const StoneColour& stone : stoneTable())
        if (sameColour(stone, StoneColour{red, green, blue, ""})) return stone.name;
    return "";
}

PaletteReading readPalette(const std::string& list) {
    PaletteReading reading;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = list.find(',', start);
        StoneColour colour;
        std::string problem = readItem(list.substr(start, comma - start), colour);
        if (!problem.empty()) return {{}, problem};
        bool seen = false;
        for (const StoneColour& earlier : reading.colours)
            seen = seen || sameColour(earlier, colour);
        if (!seen) reading.colours.push_back(colour);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (reading.colours.size() < 2) return {{}, "sao precisas ao menos duas cores diferentes"};
    if (reading.colours.size() > maxPaletteColours)
        return {{}, "no maximo " + std::to_string(maxPaletteColours) + " cores"};
    return reading;
}

std::string hexText(const StoneColour& colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

std::string colourLabel(const StoneColour& colour) {
    return colour.name.empty() ? hexText(colour) : colour.name;
}

// Palette lists: table names and #rrggbb values in any case, each colour once, names
// found for hex values that are stones of the table; and the texts outputs print.
#include "image/stoneColours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReadPalette, NamesAndHexValuesEachColourOnce) {
    struct Case {
        std::string list;
        std::vector<std::string> labels;  // colourLabel of each colour read
    } cases[] = {
        {"branco,preto", {"branco", "preto"}},
        {" Vermelho , AZUL,creme", {"vermelho", "azul", "creme"}},
        {"#1a2B3c,#FFFFFF", {"#1a2b3c", "#ffffff"}},
        {"#2e2e30,branco", {"preto", "branco"}},  // the table's black, given by value
        {"preto,#2E2E30,amarelo,preto", {"preto", "amarelo"}},
    };
    for (const Case& c : cases) {
        PaletteReading reading = readPalette(c.list);
        ASSERT_EQ(reading.problem, "") << c.list;
        std::vector<std::string> labels;
        for (const StoneColour& colour : reading.colours) labels.push_back(colourLabel(colour));
        EXPECT_EQ(labels, c.labels) << c.list;
    }
}

TEST(ReadPalette, EveryTableStoneIsDistinctAndNamedInPortuguese) {
    std::string all;
    for (const StoneColour& stone : stoneTable()) all += (all.empty() ? "" : ",") + stone.name;
    EXPECT_EQ(all, "branco,preto,cinza,vermelho,rosa,creme,amarelo,castanho,azul");
    EXPECT_EQ(readPalette(all).colours.size(), stoneTable().size());
    EXPECT_EQ(hexText(StoneColour{10, 171, 255, ""}), "#0aabff");
    EXPECT_EQ(tableName(1, 2, 3), "");
}

TEST(ReadPalette, LongListsAreRefused) {
    std::string list;
    for (std::size_t k = 0; k <= maxPaletteColours; ++k) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%s#%06zx", list.empty() ? "" : ",", k);
        list += hex;
    }
    EXPECT_NE(readPalette(list).problem, "");
    EXPECT_EQ(readPalette(list.substr(0, list.rfind(','))).problem, "");
}

}  // namespace

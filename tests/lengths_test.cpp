// Real lengths as the options take them: a number, a decimal point or comma, a unit.
#include "app/lengths.h"

#include <gtest/gtest.h>

namespace {

TEST(Lengths, GoodLengthsInMetres) {
    struct Case {
        const char* text;
        double metres;
    } cases[] = {
        {"12m", 12.0}, {"850cm", 8.5},   {"40mm", 0.04},   {"2.5m", 2.5},
        {"2,5m", 2.5}, {"0,5cm", 0.005}, {".5m", 0.5},     {"007mm", 0.007},
        {"12M", 12.0}, {"3CM", 0.03},    {"100000m", 1e5}, {"0.001mm", 1e-6},
    };
    for (const Case& c : cases) {
        std::optional<double> metres = parseLength(c.text);
        // Stops here on a refusal, since the next line dereferences the optional.
        ASSERT_TRUE(metres) << c.text;
        // The tolerance scales with the expected length: 0.001mm may be off by only 1e-18 m, where
        // a fixed tolerance could hide a wrong unit.
        EXPECT_NEAR(*metres, c.metres, c.metres * 1e-12) << c.text;
    }
}

// Several texts sit just past an accepted one: 100001m against 100000m, "12.m" against ".5m",
// "1,5" against "2,5m". Zero is refused in whatever unit it comes.
TEST(Lengths, BadLengthsAreRefused) {
    for (const char* text :
         {"",      "m",    "12",   "12 m", " 12m",  "12m ", "12km",    "12in",
          "12mmm", "-3m",  "+3m",  "0m",   "0,0cm", "0mm",  "1.2.3m",  "1,2,3m",
          "12.m",  "1e3m", "infm", "nanm", "0x10m", "12m3", "100001m", "99999999999999999999999m",
          "1,5",   "cm5"})
        EXPECT_FALSE(parseLength(text)) << '"' << text << '"';
}

}  // namespace

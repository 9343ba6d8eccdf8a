// Numbers and real lengths as the options write them: "2.5", "2,5", and a number
// with its unit, "12m", "850cm", "40mm".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The longest length taken, in metres: well past any pavement, and far enough
// from the limits of a double that areas and counts stay finite.
constexpr double maxLengthMetres = 100000.0;

struct Decimal {
    double value;
    std::size_t length;  // characters of the text it took
    bool whole;          // written without a decimal mark
};

// The decimal number that text starts with: digits with at most one decimal point
// or decimal comma, at least one digit, the mark not last. Nothing when text starts
// with no such number, or with one whose mark is last ("12." is a slip, not 12).
std::optional<Decimal> readDecimal(std::string_view text);

// The length in metres; nothing when the text is not a positive length of at most
// maxLengthMetres. A decimal number as readDecimal reads it, then m, cm or mm.
std::optional<double> parseLength(const std::string& text);

// Numbers are read by hand: strtod would take signs, exponents, hexadecimal,
// spaces, "inf" and the locale's decimal mark, none of which an option's number has.
#include "app/lengths.h"

#include <cctype>
#include <charconv>

namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Metres per unit, or 0 for a text that names no unit.
double unitFactor(std::string_view unit) {
    std::string lower;
    for (char c : unit) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "m") return 1.0;
    if (lower == "cm") return 0.01;
    if (lower == "mm") return 0.001;
    return 0.0;
}

}  // namespace

std::optional<Decimal> readDecimal(std::string_view text) {
    std::string number;  // with a point for the mark, whatever the text used
    bool digits = false, mark = false;
    for (char c : text) {
        if (isDigit(c)) {
            digits = true;
            number += c;
        } else if ((c == '.' || c == ',') && !mark) {
            mark = true;
            number += '.';
        } else {
            break;
        }
    }
    if (!digits || number.back() == '.') return std::nullopt;
    // from_chars ignores the locale, and never reads more than the text offered.
    double value = 0.0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::fixed);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return Decimal{value, number.size(), !mark};
}

std::optional<double> parseLength(const std::string& text) {
    std::optional<Decimal> number = readDecimal(text);
    if (!number) return std::nullopt;
    double factor = unitFactor(std::string_view(text).substr(number->length));
    if (factor == 0.0) return std::nullopt;
    double metres = number->value * factor;
    if (!(metres > 0.0 && metres <= maxLengthMetres)) return std::nullopt;
    return metres;
}

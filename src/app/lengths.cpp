// Lengths are parsed by hand: strtod would take signs, exponents, hexadecimal and
// "inf", and the locale's decimal mark, none of which a length on a plan has.
#include "app/lengths.h"

#include <cctype>
#include <cstdlib>

namespace {

// Metres per unit, or 0 for a text that names no unit.
double unitFactor(std::string unit) {
    for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (unit == "m") return 1.0;
    if (unit == "cm") return 0.01;
    if (unit == "mm") return 0.001;
    return 0.0;
}

}  // namespace

std::optional<double> parseLength(const std::string& text) {
    std::string number;
    std::size_t i = 0;
    bool digits = false, separator = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
            number += c;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
            number += '.';
        } else {
            break;
        }
    }
    // A mark with no digit after it, as in "12.m", is a typing slip, not a length.
    if (!digits || number.back() == '.' || number.size() > 20) return std::nullopt;
    double factor = unitFactor(text.substr(i));
    if (factor == 0.0) return std::nullopt;
    double metres = std::strtod(number.c_str(), nullptr) * factor;
    if (!(metres > 0.0 && metres <= maxLengthMetres)) return std::nullopt;
    return metres;
}

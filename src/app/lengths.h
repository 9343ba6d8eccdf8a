// Real lengths on the command line: a number and a unit, "12m", "850cm", "40mm".
#pragma once

#include <optional>
#include <string>

// The longest length taken, in metres: well past any pavement, and far enough
// from the limits of a double that areas and counts stay finite.
constexpr double maxLengthMetres = 100000.0;

// The length in metres; nothing when the text is not a positive length of at most
// maxLengthMetres. Digits with one decimal point or decimal comma, then m, cm or mm.
std::optional<double> parseLength(const std::string& text);

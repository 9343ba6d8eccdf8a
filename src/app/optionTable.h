// The program's options, declared once: names, value, accepted values and help
// text. The parser, the checks of the values and --help are all made from this table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

// The rows of the table, in its order (which is the order of --help).
enum class OptionId {
    output,
    stones,
    seed,
    backend,
    stoneSize,
    pavementWidth,
    stoneSpacing,
    scale,
    colours,
    palette,
    jointWidth,
    stoneDepth,
    waste,
    order,
    fill,
    fillAngle,
    fanWidth,
    threshold,
    templates,
    paper,
    help,
    version
};

// What an option's value is, and so how the table checks it.
enum class ValueKind {
    flag,      // no value
    fileName,  // a path: any text but an empty one
    list,      // read by its own reader, which words its own complaint (--palette, --fan-width)
    word,      // one of `words`
    whole,     // digits only, from `lowest` to `highest`, or one of `words`
    number,    // a decimal number above `lowest` (or from it) and at most `highest`, or one of
               // `words`
    length,    // a decimal number and m, cm or mm: above `lowest` and at most `highest` metres
    percent,   // a decimal number, a % after it or not: from `lowest` to `highest`, both taken
};

struct OptionSpec {
    OptionId id;
    const char* names;      // as CLI11 takes them, the long one last: "-o,--output"
    const char* valueName;  // the value as --help shows it; "" for a flag
    ValueKind kind;
    double lowest = 0.0, highest = 0.0;
    bool lowestTaken = false;   // a number may be `lowest` itself (an angle of 0)
    const char* words = "";     // the words taken, separated by '|': "auto|gl|cpu"
    bool repeatable = false;    // every use counts; otherwise the last one does
    const char* expected = "";  // what a refused value should have been, for its message
    const char* help = "";      // its lines in --help, broken where they break there
};

std::span<const OptionSpec> optionTable();
const OptionSpec& optionSpec(OptionId id);

// "--output" for "-o,--output": the name messages use.
std::string longName(const OptionSpec& spec);
// Every name of the option: {"-o", "--output"}.
std::vector<std::string> allNames(const OptionSpec& spec);

// A value of a whole, number or length option, as the table takes it (a length in
// metres); nothing when the text is refused. The words of the option are not numbers.
std::optional<double> readNumberValue(const OptionSpec& spec, const std::string& text);
bool isWordOf(const OptionSpec& spec, const std::string& text);

// What -h and --help print.
std::string helpText();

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
    look,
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
    gridAbove,
    settingOut,
    studio,
    port,
    help,
    version,
    none  // no row: a rule that names no other option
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

// What an option asks of the others, and the message of its refusal when they do not
// give it. Needs: refused unless `other` is given, and where `words` are listed, unless
// its value (given or its default) is one of them. Excludes: refused when `other` or
// `alsoOther` is given.
struct OptionRule {
    OptionId other = OptionId::none;
    OptionId alsoOther = OptionId::none;
    const char* words = "";
    const char* message = "";  // "" for no rule
    bool afterName = false;    // the message follows the option's long name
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
    // The value taken when the option is not given, as the option is written ("" where
    // there is none, or where it follows from other values, as --help then says).
    const char* defaultValue = "";
    OptionRule needs = {};
    OptionRule excludes = {};
    const char* help = "";  // its lines in --help, broken where they break there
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
// Whether text is one of words, separated by '|'.
bool isOneOf(const char* words, const std::string& text);
// The default of a whole, number, length or percent option, read as its value would be;
// nothing for an option without one.
std::optional<double> defaultNumber(const OptionSpec& spec);
// The message a rule's refusal gives for the option of spec.
std::string ruleMessage(const OptionSpec& spec, const OptionRule& rule);

// What -h and --help print.
std::string helpText();

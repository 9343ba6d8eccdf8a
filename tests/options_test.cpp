// The command line: the one-argument form untouched, every option read into
// Options, every bad use refused with a message that names the option, one grammar
// for numbers, and --help and the README made from or checked against the table.
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/optionTable.h"

namespace {

// What one call of the parser leaves behind: the outcome it returned, the record it filled and the
// text it printed on each stream. The streams are kept apart so that a test can demand a message
// on one and silence on the other.
struct Parsed {
    ParseOutcome outcome;
    Options options;
    std::string out;
    std::string err;
};

// Runs the parser as main would, with its printed text caught. The list is taken by value because
// the program's name is put in front and the parser gets writable pointers into these very
// strings, which stay alive until the call is over.
Parsed parse(std::vector<std::string> arguments) {
    // The name goes in before any pointer is taken: inserting moves the strings, and pointers
    // collected earlier would be left dangling.
    arguments.insert(arguments.begin(), "tesselmar");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    // The language promises main a null pointer at argv[argc], so the same is given here. It is
    // not counted: for {"picture.png"} the parser gets a count of 2 and an array of 3.
    argv.push_back(nullptr);
    Parsed parsed;
    // Both captures start right before the call and end right after it. The framework allows one
    // capture of a stream at a time, so a return between start and end would break the next call
    // of parse.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    parsed.outcome = parseOptions(static_cast<int>(arguments.size()), argv.data(), parsed.options);
    parsed.out = testing::internal::GetCapturedStdout();
    parsed.err = testing::internal::GetCapturedStderr();
    return parsed;
}

TEST(Options, PlainFormRunsOnePictureAndOtherwiseShowsUsage) {
    Parsed one = parse({"picture.png"});
    EXPECT_EQ(one.outcome, ParseOutcome::run);
    EXPECT_EQ(one.options.picture, "picture.png");
    EXPECT_TRUE(one.options.outputs.empty());
    EXPECT_FALSE(one.options.seed);
    // No name, two names and three names, with no option among them, all end in the usage outcome.
    // Once an option is present the same surplus is a bad option instead: "-o a.svg p.png q.png"
    // is refused in BadUseIsRefusedNamingTheOption with a message about q.png. The first list
    // spells out its type because the others are bare braces, from which no type can be deduced.
    for (auto arguments : {std::vector<std::string>{}, {"a.png", "b.png"}, {"a", "b", "c"}}) {
        Parsed usage = parse(arguments);
        EXPECT_EQ(usage.outcome, ParseOutcome::usage) << arguments.size() << " arguments";
        // The usage text is the program's own, printed by main; the parser adds nothing.
        EXPECT_EQ(usage.out + usage.err, "");
    }
}

TEST(Options, EveryOptionIsRead) {
    // Three spellings of one option stand side by side: the short name, the long name with its
    // value next, and the long name joined to its value by an equals sign. The colour count of 3
    // has to agree with the three palette entries, for a count of 4 beside three colours is
    // refused.
    Parsed p = parse({"-o",
                      "a.svg",
                      "--output",
                      "b.png",
                      "--output=c.pdf",
                      "--stones",
                      "s.csv",
                      "--seed",
                      "4294967295",
                      "--backend",
                      "cpu",
                      "--stone-size",
                      "6.5",
                      "--scale",
                      "2",
                      "--colors",
                      "3",
                      "--palette",
                      "branco, #1A2b3c,preto",
                      "picture.png"});
    ASSERT_EQ(p.outcome, ParseOutcome::run) << p.err;
    EXPECT_EQ(p.options.picture, "picture.png");
    // Repeating the option adds an output and does not replace the one before; the order of the
    // command line is kept.
    EXPECT_EQ(p.options.outputs, (std::vector<std::string>{"a.svg", "b.png", "c.pdf"}));
    EXPECT_EQ(p.options.stonesCsv, "s.csv");
    // 4294967295 is the largest 32-bit unsigned number and the largest seed taken; one more is
    // refused in NumbersHaveOneGrammar.
    EXPECT_EQ(p.options.seed, 4294967295u);
    EXPECT_EQ(p.options.backend, BackendChoice::cpu);
    EXPECT_FLOAT_EQ(p.options.stoneSize, 6.5f);
    EXPECT_DOUBLE_EQ(p.options.scale, 2.0);
    EXPECT_EQ(p.options.colours.count, 3);
    ASSERT_EQ(p.options.colours.palette.size(), 3u);
    // Entry 1 is "#1A2b3c", typed with a space before it and with hex digits in both cases. Its
    // last two digits are the blue part, so 0x3c here shows that neither the space nor the mixed
    // case disturbed the reading. The size is asserted first because indexing a shorter palette
    // would be undefined.
    EXPECT_EQ(p.options.colours.palette[1].blue, 0x3c);

    Parsed defaults = parse({"picture.png", "--seed", "0"});
    ASSERT_EQ(defaults.outcome, ParseOutcome::run) << defaults.err;
    // The seed is optional, and an empty optional never equals a number. A parser that took 0 for
    // "no seed given" would fail here, although both could look alike in a plain integer.
    EXPECT_EQ(defaults.options.seed, 0u);
    EXPECT_EQ(defaults.options.backend, BackendChoice::automatic);
    EXPECT_FLOAT_EQ(defaults.options.stoneSize, 4.0f);
    EXPECT_DOUBLE_EQ(defaults.options.scale, 1.0);
    EXPECT_FALSE(wantsColours(defaults.options.colours));

    // After "--" a picture may start with a dash.
    Parsed dashed = parse({"--seed", "1", "--", "-odd.png"});
    // Without the "--" the last argument would be read as an option, as "-x" is in
    // BadUseIsRefusedNamingTheOption.
    ASSERT_EQ(dashed.outcome, ParseOutcome::run) << dashed.err;
    EXPECT_EQ(dashed.options.picture, "-odd.png");
}

TEST(Options, RealUnitsAndAutomaticStoneSizeAreRead) {
    Parsed both = parse({"--pavement-width", "12,5m", "--stone-spacing", "40mm", "p.png"});
    ASSERT_EQ(both.outcome, ParseOutcome::run) << both.err;
    // Lengths are held in metres whatever unit was typed: "12,5m" becomes 12.5, "40mm" becomes 40
    // / 1000 = 0.04, and "850cm" below becomes 8.5. Code that takes these fields needs no unit
    // beside them.
    EXPECT_DOUBLE_EQ(*both.options.pavementWidth, 12.5);
    EXPECT_DOUBLE_EQ(*both.options.stoneSpacing, 0.04);
    EXPECT_FALSE(both.options.autoStoneSize);

    Parsed sized = parse({"--pavement-width", "850cm", "--stone-size", "auto", "p.png"});
    ASSERT_EQ(sized.outcome, ParseOutcome::run) << sized.err;
    EXPECT_DOUBLE_EQ(*sized.options.pavementWidth, 8.5);
    EXPECT_FALSE(sized.options.stoneSpacing);
    EXPECT_TRUE(sized.options.autoStoneSize);
    // The word "auto" raises its own flag and leaves stoneSizeGiven down, so a size left to the
    // program can be told from one typed as a number. Setting both would make the two requests
    // look the same to later code.
    EXPECT_FALSE(sized.options.stoneSizeGiven);

    Parsed plain = parse({"--seed", "1", "p.png"});
    ASSERT_EQ(plain.outcome, ParseOutcome::run) << plain.err;
    // An empty optional counts as false in a condition, so this one line checks that neither a
    // width nor automatic sizing appears unasked.
    EXPECT_FALSE(plain.options.pavementWidth || plain.options.autoStoneSize);
}

TEST(Options, ThresholdIsRead) {
    // One row for each form the option takes: two words and a number. The level of the two word
    // rows is not compared, so the 128 written there promises nothing about what the parser stores
    // for them.
    struct Case {
        const char* text;
        ThresholdMode mode;
        int level;
    } cases[] = {{"auto", ThresholdMode::otsu, 128},
                 {"local", ThresholdMode::local, 128},
                 {"90", ThresholdMode::level, 90}};
    for (const Case& c : cases) {
        // The stone size rides along at 0.125, the smallest accepted value (0.124 is refused in
        // NumbersHaveOneGrammar), to show that it can be combined with each form of the threshold.
        Parsed p = parse({"--threshold", c.text, "--stone-size", "0.125", "p.png"});
        ASSERT_EQ(p.outcome, ParseOutcome::run) << c.text << ": " << p.err;
        // The threshold is optional and the next lines look inside it, so an empty one has to end
        // the test here; reading through it would be undefined.
        ASSERT_TRUE(p.options.threshold) << c.text;
        EXPECT_EQ(p.options.threshold->mode, c.mode) << c.text;
        if (c.mode == ThresholdMode::level) {
            EXPECT_EQ(p.options.threshold->level, c.level);
        }
        EXPECT_FLOAT_EQ(p.options.stoneSize, 0.125f);
    }
    // Without the option the field stays empty and does not hold the "auto" mode, so code can tell
    // a threshold that was asked for from one that was not.
    EXPECT_FALSE(parse({"--seed", "1", "p.png"}).options.threshold);
}

TEST(Options, HelpListsEveryOptionAndVersionNamesTheProgram) {
    for (const char* flag : {"-h", "--help"}) {
        Parsed help = parse({flag});
        EXPECT_EQ(help.outcome, ParseOutcome::exitNow);
        // These names are written out by hand and not taken from the table. HelpIsMadeFromTheTable
        // follows the table wherever it goes, so an option dropped from it by mistake would pass
        // there and fail here.
        for (const char* option :
             {"--output", "--stones", "--seed", "--backend", "--stone-size", "--scale", "--colors",
              "--palette", "--pavement-width", "--stone-spacing", "--joint-width", "--stone-depth",
              "--waste", "--order", "--threshold", "--templates", "--paper", "--help", "--version"})
            EXPECT_NE(help.out.find(option), std::string::npos) << flag << " lacks " << option;
    }
    // The expected line is joined from literals by the compiler, with the version coming from the
    // build's own definition; a new version number needs no change here.
    Parsed version = parse({"--version"});
    EXPECT_EQ(version.outcome, ParseOutcome::exitNow);
    EXPECT_EQ(version.out, "tesselmar " TESSELMAR_VERSION "\n");
}

// Every option that takes a value, by any of its names, given another option or
// nothing in its place, is said to lack it.
TEST(Options, EveryOptionWithAValueMissesIt) {
    for (const OptionSpec& spec : optionTable()) {
        // A flag takes no value and so cannot lack one.
        if (spec.kind == ValueKind::flag) continue;
        // The message gives the long name even when the short one was typed: "-o" with nothing
        // after it is reported as --output.
        std::string message = "Falta o valor de " + longName(spec) + ".\n";
        for (const std::string& name : allNames(spec)) {
            // The two ways for a value to be missing: another option stands in its place, or the
            // command line ends. In the first, the parser must not swallow "--seed" as, say, a
            // file name, which would make the following "1" look like a picture.
            for (auto arguments : {std::vector<std::string>{name, "--seed", "1", "p.png"},
                                   std::vector<std::string>{"p.png", name}}) {
                Parsed p = parse(arguments);
                EXPECT_EQ(p.outcome, ParseOutcome::badOption) << name;
                // Searching backwards from position 0 can match only at position 0, so this asks
                // whether the text begins with the message. What follows it, such as a hint about
                // --help, is left open. The same idiom is used for messages further down.
                EXPECT_EQ(p.err.rfind(message, 0), 0u) << name << " -> " << p.err;
            }
        }
    }
}

// Words only, commas as spaces: the entry's layout is --help's business, its words the table's.
std::string wordsOf(std::string_view text) {
    // Reduces a text to its words with single spaces between them, so that line breaks, indents
    // and column padding no longer count. "-o, --output" followed by a wrapped line "   text"
    // becomes "-o --output text". Both sides of a comparison have to pass through it, since commas
    // vanish as well, even those inside the help sentences.
    std::string words;
    std::istringstream in(std::regex_replace(std::string(text), std::regex(","), " "));
    for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
    return words;
}

TEST(Options, HelpIsMadeFromTheTable) {
    Parsed help = parse({"--help"});
    ASSERT_EQ(help.outcome, ParseOutcome::exitNow);
    EXPECT_EQ(help.err, "");
    // The usage lines are pinned from the first character of the output, so nothing may be printed
    // ahead of them.
    EXPECT_EQ(help.out.rfind("Uso: tesselmar IMAGEM\n     tesselmar [opcoes] IMAGEM\n", 0), 0u);
    EXPECT_NE(help.out.find("\nExemplos:\n  tesselmar imagem.png\n"), std::string::npos);
    EXPECT_TRUE(help.out.ends_with("\n\nManual completo: man tesselmar\n"));

    // The entries: from "Opcoes:" to the blank line, each from a line "  -" on.
    std::size_t begin = help.out.find("Opcoes:\n") + 8;
    // The start was placed 8 characters on, the length of "Opcoes:" and its line break, so the
    // heading itself is left out. The cut ends before the blank line; the last line thereby loses
    // its line break, which getline does not mind.
    std::istringstream lines(help.out.substr(begin, help.out.find("\n\n", begin) - begin));
    std::vector<std::string> entries, firstLines, furtherLines;
    for (std::string line; std::getline(lines, line);) {
        (line.starts_with("  -") ? firstLines : furtherLines).push_back(line);
        // A line starting with two spaces and a dash opens a new entry, and the lines after it are
        // added to that entry. The assertion comes before back() is used, because text ahead of
        // the first option would leave the list empty and back() on an empty list is undefined.
        if (line.starts_with("  -")) entries.emplace_back();
        ASSERT_FALSE(entries.empty()) << line;
        entries.back() += line + "\n";
    }
    // The entries are matched to the table by position, so the counts must agree before the loop
    // indexes the table. It also means that the help has to keep the table's order.
    ASSERT_EQ(entries.size(), optionTable().size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const OptionSpec& spec = optionTable()[i];
        // The parts are joined in the order the help prints them: names, the value's name, then
        // the text. An empty value's name only adds a space, which wordsOf removes again.
        std::string expected = spec.names + std::string(" ") + spec.valueName + " " + spec.help;
        EXPECT_EQ(wordsOf(entries[i]), wordsOf(expected)) << longName(spec);
    }
    // Every text starts in one column, two spaces at least after the longest name.
    ASSERT_FALSE(furtherLines.empty());
    // The column is measured on the first continuation line, which holds nothing but indent and
    // text, and the other lines are held to it. Where the texts begin is therefore free to change,
    // as long as they all change together.
    std::size_t column = furtherLines[0].find_first_not_of(' ');
    for (const std::string& line : furtherLines) EXPECT_EQ(line.find_first_not_of(' '), column);
    for (const std::string& line : firstLines) {
        // On an opening line the names stand to the left, so the column cannot be found by
        // skipping spaces. The two characters before it must be blank and the one at it must not:
        // a name that ran too far would fill the gap, and a text set too far right would leave a
        // space at the column.
        EXPECT_EQ(line.substr(column - 2, 2), "  ") << line;
        EXPECT_NE(line[column], ' ') << line;
    }
}

// A value each option takes, for the cases made from the table's rules.
std::string sampleValue(OptionId id) {
    switch (id) {
        case OptionId::stoneSpacing:
        case OptionId::stoneDepth:
            return "5cm";
        case OptionId::pavementWidth:
            return "3m";
        case OptionId::jointWidth:
            return "3mm";
        case OptionId::order:
            return "o.csv";
        case OptionId::templates:
            return "t.pdf";
        case OptionId::palette:
            return "branco,preto";
        case OptionId::fill:
            return "fan";
        case OptionId::paper:
            return "A3";
        default:
            return "3";
    }
}

// An option not given takes the table's default, and so does a record made without
// the parser, as the tests and the benchmarks make them.
TEST(Options, DefaultsAreTheTables) {
    const Parsed parsed = parse({"-o", "x.svg", "p.png"});
    ASSERT_EQ(parsed.outcome, ParseOutcome::run) << parsed.err;
    // The same checks run over a record that the parser filled and one merely constructed. The
    // defaults written in the type and those in the table are separate, and a change to one alone
    // fails on one of the two passes.
    for (const Options& options : {parsed.options, Options{}}) {
        // The result is dereferenced without a check, so this may be asked only for options whose
        // default is a number; those with a word for a default are compared as text below.
        const auto number = [](OptionId id) { return *defaultNumber(optionSpec(id)); };
        EXPECT_EQ(options.stoneSize, number(OptionId::stoneSize));
        EXPECT_EQ(options.scale, number(OptionId::scale));
        EXPECT_EQ(options.waste, number(OptionId::waste));
        EXPECT_EQ(options.fillAngle, number(OptionId::fillAngle));
        EXPECT_EQ(options.backend, BackendChoice::automatic);
        // A word cannot be compared with an enum value directly, so the two are pinned one after
        // the other: the record's value, then the table's word for it. Changing such a default
        // means changing both lines.
        EXPECT_STREQ(optionSpec(OptionId::backend).defaultValue, "auto");
        EXPECT_EQ(options.fill, FillKind::noise);
        EXPECT_STREQ(optionSpec(OptionId::fill).defaultValue, "noise");
        EXPECT_EQ(options.paper, Paper::a4);
        EXPECT_STREQ(optionSpec(OptionId::paper).defaultValue, "A4");
    }
    // Every default is a value its option takes.
    for (const OptionSpec& spec : optionTable()) {
        // An empty text in the table means that the option has no default.
        if (!*spec.defaultValue) continue;
        // The outcome is not checked, because an option given alone may be refused for a rule
        // about other options: "--paper A4" without --templates is one such case. What must not
        // appear is the message that the value itself is invalid.
        const Parsed given = parse({longName(spec), spec.defaultValue, "p.png"});
        EXPECT_NE(given.err.find("Valor invalido"), 0u) << longName(spec) << ": " << given.err;
        EXPECT_EQ(given.err.find("Valor invalido para " + longName(spec)), std::string::npos)
            << given.err;
    }
}

// Every rule of the table refuses with its message, and is met by what it asks.
TEST(Options, EveryRuleOfTheTableIsTheParsers) {
    // An option as given: its name, and its value unless it is a flag.
    const auto given = [](const OptionSpec& spec) {
        std::vector<std::string> args = {longName(spec)};
        if (spec.kind != ValueKind::flag) args.push_back(sampleValue(spec.id));
        return args;
    };
    // Builds the part of the command line common to the refused and the accepted case. The kind of
    // rule is recognised by its address, so the rule passed in must point into the same table
    // entry as spec; a copy of it would be taken for a need.
    const auto arguments = [&given](const OptionSpec& spec, const OptionRule* rule) {
        std::vector<std::string> args = given(spec);
        // What the option needs, so that only the exclusion under test can refuse.
        if (rule == &spec.excludes && spec.needs.other != OptionId::none) {
            const std::vector<std::string> needed = given(optionSpec(spec.needs.other));
            args.insert(args.end(), needed.begin(), needed.end());
        }
        return args;
    };
    // Counts the rules really tried. A table whose messages had all been emptied would skip the
    // whole body and pass with nothing checked, and the minimum at the end catches that.
    int rules = 0;
    for (const OptionSpec& spec : optionTable()) {
        for (const OptionRule* rule : {&spec.needs, &spec.excludes}) {
            // An empty message marks a place in the table where no rule is set.
            if (!*rule->message) continue;
            ++rules;
            SCOPED_TRACE(longName(spec) + ": " + rule->message);
            // Both command lines start out equal and then part by one thing. For an exclusion the
            // refused one gains the other option and the accepted one stays as it is; for a need
            // the accepted one gains it. The difference in outcome is thus down to the rule.
            std::vector<std::string> refused = arguments(spec, rule);
            std::vector<std::string> met = refused;
            const OptionSpec& other = optionSpec(rule->other);
            if (rule == &spec.excludes) {
                refused.insert(refused.end(), {longName(other), sampleValue(other.id)});
            } else {
                // A need of the other's words is met by the first of them.
                std::string word = *rule->words ? std::string(rule->words) : sampleValue(other.id);
                // The words of a rule are separated by bars, and the first is enough: "a|b" gives
                // "a". Without a bar the search finds nothing and substr keeps the whole text, so
                // a sample value passes through unchanged.
                word = word.substr(0, word.find('|'));
                // Where the rule asks for particular words, the refused line gives the other
                // option too, but with a word that does not satisfy it. That shows the parser
                // looking at the value and not only at whether the option is there.
                if (*rule->words) refused.insert(refused.end(), {longName(other), "noise"});
                if (other.kind == ValueKind::flag)
                    met.push_back(longName(other));
                else
                    met.insert(met.end(), {longName(other), word});
                // What the other option needs in turn.
                if (other.needs.other != OptionId::none && !*other.needs.words)
                    met.insert(met.end(), {longName(optionSpec(other.needs.other)),
                                           sampleValue(other.needs.other)});
            }
            // The picture is added last to both lines, so a missing picture cannot be the reason
            // for a refusal.
            for (auto* args : {&refused, &met}) args->push_back("p.png");
            const Parsed no = parse(refused);
            EXPECT_EQ(no.outcome, ParseOutcome::badOption);
            // The whole error text is compared and not just its beginning: the rule's message, the
            // hint and nothing more. A second complaint about the same command line would fail
            // here.
            EXPECT_EQ(no.err, ruleMessage(spec, *rule) + "\nUse --help para ver as opcoes.\n");
            const Parsed yes = parse(met);
            EXPECT_EQ(yes.outcome, ParseOutcome::run) << yes.err;
        }
    }
    // Raise this when rules are added if the guard is to stay close; it is a floor and does not
    // follow the table.
    EXPECT_GE(rules, 10);
}

// Whether text names token as a whole: not as part of a longer name or number.
bool names(const std::string& text, const std::string& token) {
    // The search goes on after a refused match, since the name may stand alone later in the text:
    // in "--paper-x, --paper" the first hit fails and the second counts.
    for (std::size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + 1)) {
        const auto part = [](char c) {
            // The documents may hold accented letters, whose bytes can be negative as plain char;
            // passing those to isalnum is undefined, hence the cast.
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
        };
        const bool before = at > 0 && part(text[at - 1]);
        const std::size_t end = at + token.size();
        // A decimal comma or point inside a number goes on with digits.
        const bool after =
            end < text.size() &&
            (part(text[end]) || ((text[end] == '.' || text[end] == ',') && end + 1 < text.size() &&
                                 std::isdigit(static_cast<unsigned char>(text[end + 1]))));
        if (!before && !after) return true;
    }
    return false;
}

// A file that cannot be opened gives an empty text and no error, so callers have to check for
// that; otherwise the searches that follow would fail with misleading messages.
std::string fileText(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The manual's entry of an option, its escapes undone: from its ".TP" to the next.
std::string manualEntry(const std::string& manual, const OptionSpec& spec) {
    std::string escaped;
    const std::string first = allNames(spec).front();
    // In the manual's source a dash is written with a backslash before it, so "--seed" has to be
    // looked for as "\-\-seed".
    for (char c : first) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    std::size_t at = std::string::npos;
    for (const char* opening : {"\n.TP\n.BI ", "\n.TP\n.BR ", "\n.TP\n.B "})
        at = std::min(at, manual.find(opening + escaped));
    if (at == std::string::npos) return "";
    // The entry itself begins with a line break and ".TP", so the search for the next one starts
    // one character later or it would find this one and give an empty entry. For the last entry
    // nothing is found, the length becomes huge, and substr stops at the end of the text.
    std::string entry = manual.substr(at, manual.find("\n.TP", at + 1) - at);
    // Removes the backslash and leaves the dash, so that names can be compared as a user types
    // them. Each pass takes away one match, which is what brings the loop to its end.
    for (std::size_t dash; (dash = entry.find("\\-")) != std::string::npos;) entry.erase(dash, 1);
    return entry;
}

// The README's row of an option in its table of options.
std::string readmeRow(const std::string& readme, const OptionSpec& spec) {
    std::istringstream rows(readme);
    for (std::string row; std::getline(rows, row);) {
        if (!row.starts_with("| `-")) continue;
        // Only the first column is searched, since other rows may mention the option in their
        // descriptions. The row begins with a bar and no space before it, so the first " | " is
        // the end of that column. The name must match whole, or a longer name sharing its
        // beginning could be taken for it.
        if (names(row.substr(0, row.find(" | ")), longName(spec))) return row;
    }
    return "";
}

// What the table says of each option's default and of the options it needs or
// excludes, in --help (made from the table's text), the manual and the README. A
// default or a rule changed in the table and not in the documents fails here.
TEST(Options, DocumentsGiveEachDefaultAndRuleOfTheTable) {
    const std::string manual = fileText(TESSELMAR_MANUAL), readme = fileText(TESSELMAR_README);
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(readme.empty());
    for (const OptionSpec& spec : optionTable()) {
        SCOPED_TRACE(longName(spec));
        const std::string help = spec.help;
        std::string value = spec.defaultValue, withComma = value;
        // The table writes decimals with a point and --help with a comma. Below, the help must
        // give the comma form, the manual may use either, and the README has to give it as the
        // table does. For a whole number or a word the two forms are the same.
        std::replace(withComma.begin(), withComma.end(), '.', ',');
        const std::string entry = manualEntry(manual, spec), row = readmeRow(readme, spec);
        ASSERT_FALSE(entry.empty()) << "no entry in the manual";
        ASSERT_FALSE(row.empty()) << "no row in the README";
        if (!value.empty()) {
            EXPECT_TRUE(names(help, withComma) && help.find("padrao") != std::string::npos) << help;
            EXPECT_TRUE(names(entry, value) || names(entry, withComma)) << entry;
            // The manual may open a sentence with the word for "default", so it is looked for in
            // lower case. The original entry is kept for the checks of names and values, where
            // case matters.
            std::string lower = entry;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            EXPECT_NE(lower.find("padrao"), std::string::npos) << entry;
            EXPECT_TRUE(names(row, value) && row.find("default") != std::string::npos) << row;
        }
        for (const OptionRule* rule : {&spec.needs, &spec.excludes}) {
            if (!*rule->message) continue;
            // A rule may name a second option besides the first, and the documents must mention
            // both; an unused place holds none and is passed over.
            for (OptionId other : {rule->other, rule->alsoOther}) {
                if (other == OptionId::none) continue;
                const std::string name = longName(optionSpec(other));
                // --help names the option a rule asks for; a need of its words is the
                // manual's and the README's to spell out.
                if (!*rule->words) {
                    EXPECT_TRUE(names(help, name)) << help;
                }
                EXPECT_TRUE(names(entry, name)) << entry;
                EXPECT_TRUE(names(row, name)) << row;
            }
            // A rule without words gives an empty stream and the loop does not run. Otherwise the
            // text is cut at the bars and both documents must give each word in full, not only the
            // one that the parser tests try.
            std::istringstream words(rule->words);
            for (std::string word; std::getline(words, word, '|');) {
                EXPECT_TRUE(names(entry, word)) << word << " in\n" << entry;
                EXPECT_TRUE(names(row, word)) << word << " in\n" << row;
            }
        }
    }
}

// Every long name anywhere in the README is an option, and the README's list of options
// names every option of the table and no other.
TEST(Options, ReadmeListsEveryOptionAndNoOther) {
    std::ifstream in(TESSELMAR_README);
    ASSERT_TRUE(in) << TESSELMAR_README;
    std::stringstream text;
    text << in.rdbuf();
    std::string readme = text.str();
    std::set<std::string> table;
    for (const OptionSpec& spec : optionTable())
        for (const std::string& name : allNames(spec)) table.insert(name);

    // The first group demands the start or a character that cannot belong to a name, so the tail
    // of a longer dashed word is not taken; the second group is the name. A letter is required
    // after the two dashes, which leaves out the "---" rules of the README's tables.
    const std::regex longOption("(^|[^A-Za-z0-9-])(--[a-z][a-z0-9-]*)");
    for (std::sregex_iterator it(readme.begin(), readme.end(), longOption), end; it != end; ++it)
        EXPECT_TRUE(table.count((*it)[2])) << "the README names " << (*it)[2];

    // The list: the first column of the table under "## Options".
    std::size_t section = readme.find("\n## Options\n");
    ASSERT_NE(section, std::string::npos);
    // The search for the next heading starts one character on, as the section's own heading would
    // match otherwise. If this is the last section, substr runs to the end of the file.
    std::string options = readme.substr(section, readme.find("\n## ", section + 1) - section);
    std::set<std::string> listed;
    std::istringstream rows(options);
    // One or two dashes right after a backtick, so short names are collected as well. The match
    // stops at the first character that cannot be part of a name: "`--stones FILE`" gives
    // "--stones".
    const std::regex name("`(--?[a-z][a-z0-9-]*)");
    for (std::string row; std::getline(rows, row);) {
        if (!row.starts_with("| `-")) continue;
        std::string first = row.substr(0, row.find(" | "));
        for (std::sregex_iterator it(first.begin(), first.end(), name), end; it != end; ++it)
            listed.insert((*it)[1]);
    }
    // Equal sets fail in both directions: for an option missing from the list and for a listed
    // name that the table lacks. Since the table's set holds all names, a short form left out of
    // the README fails too.
    EXPECT_EQ(listed, table);
}

// The manual's entry of each option, value by value against the table: every word it
// takes, and the largest number it takes where the table sets one. A limit changed in
// the table and not in the manual fails here.
TEST(Options, ManualGivesEachOptionsWordsAndLimit) {
    std::ifstream in(TESSELMAR_MANUAL);
    ASSERT_TRUE(in) << TESSELMAR_MANUAL;
    std::stringstream text;
    text << in.rdbuf();
    const std::string manual = text.str();
    for (const OptionSpec& spec : optionTable()) {
        std::string escaped;
        // By its first name, as the entry starts: "-o, --output".
        const std::string first = allNames(spec).front();
        // The same escaping as in manualEntry, but here the entry's own escapes stay in place, for
        // only words and numbers are looked up in it.
        for (char c : first) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        // The entry opens a paragraph: ".TP", then the name in bold.
        std::size_t at = std::string::npos;
        for (const char* opening : {"\n.TP\n.BI ", "\n.TP\n.BR ", "\n.TP\n.B "})
            at = std::min(at, manual.find(opening + escaped));
        ASSERT_NE(at, std::string::npos) << longName(spec) << " has no entry";
        // Not found for the last entry, in which case the length worked out on the next line is
        // cut by substr at the end of the manual.
        const std::size_t end = manual.find("\n.TP", at + 1);
        std::string entry = manual.substr(at, end - at);
        // Words are taken in either case where the table lists both (A4 and a4).
        std::transform(entry.begin(), entry.end(), entry.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::istringstream words(spec.words);
        for (std::string word; std::getline(words, word, '|');) {
            std::transform(word.begin(), word.end(), word.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            EXPECT_NE(entry.find(word), std::string::npos) << longName(spec) << ": " << word;
        }
        // Only plain numbers and percentages are held to the limit. Lengths are left out, as the
        // manual may state those in another unit than the table.
        const bool numeric = spec.kind == ValueKind::whole || spec.kind == ValueKind::number ||
                             spec.kind == ValueKind::percent;
        if (!numeric) continue;
        char highest[32];
        // Ten significant digits are needed for the largest seed: 4294967295 has exactly ten and
        // is printed in full, where the usual six would give 4.29497e+09, which no manual would
        // contain. Smaller limits come out short, as 64 or 16, without trailing zeros.
        std::snprintf(highest, sizeof highest, "%.10g", spec.highest);
        std::string withComma = highest;
        std::replace(withComma.begin(), withComma.end(), '.', ',');
        EXPECT_TRUE(entry.find(highest) != std::string::npos ||
                    entry.find(withComma) != std::string::npos)
            << longName(spec) << " takes up to " << highest << "; its entry:\n"
            << entry;
    }
}

// One grammar for every number: decimal digits, at most one decimal point or comma,
// a digit at least, the mark not last; whole numbers are digits only. Lengths add a
// unit. Whatever the grammar refuses gets the option's own message.
TEST(Options, NumbersHaveOneGrammar) {
    struct Case {
        const char* option;
        const char* text;
        bool accepted;
        double value = 0.0;  // as read into Options; metres for a length
    } cases[] = {
        {"--scale", "2", true, 2.0},
        {"--scale", "1,5", true, 1.5},
        {"--scale", "0.25", true, 0.25},
        {"--scale", ".5", true, 0.5},
        {"--scale", ",5", true, 0.5},
        {"--scale", "007", true, 7.0},
        {"--scale", "16", true, 16.0},
        {"--scale", "0x2", false},
        {"--scale", "1e0", false},
        {"--scale", "+3", false},
        {"--scale", "-1", false},
        {"--scale", " 4", false},
        {"--scale", "4 ", false},
        {"--scale", "inf", false},
        {"--scale", "nan", false},
        {"--scale", "4.", false},
        {"--scale", "4,", false},
        {"--scale", ".", false},
        {"--scale", "1.2.3", false},
        {"--scale", "1,2.3", false},
        {"--scale", "", false},
        {"--scale", "0", false},
        {"--scale", "0,0", false},
        {"--scale", "16.001", false},
        {"--scale", "2x", false},
        {"--stone-size", "6.5", true, 6.5},
        {"--stone-size", "1,5", true, 1.5},
        {"--stone-size", ".5", true, 0.5},
        {"--stone-size", "64", true, 64.0},
        {"--stone-size", "0x2", false},
        {"--stone-size", "1e0", false},
        {"--stone-size", "+3", false},
        {"--stone-size", "-1", false},
        {"--stone-size", " 4", false},
        {"--stone-size", "4 ", false},
        {"--stone-size", "inf", false},
        {"--stone-size", "nan", false},
        {"--stone-size", "4.", false},
        {"--stone-size", "1.2.3", false},
        {"--stone-size", "64.5", false},
        {"--stone-size", "4px", false},
        {"--stone-size", "auto ", false},
        {"--stone-size", "AUTO", false},
        {"--stone-size", "0.125", true, 0.125},
        {"--stone-size", "0,375", true, 0.375},
        {"--stone-size", "0.124", false},
        {"--stone-size", "0.1", false},
        {"--threshold", "0", true, 0.0},
        {"--threshold", "128", true, 128.0},
        {"--threshold", "255", true, 255.0},
        {"--threshold", "256", false},
        {"--threshold", "-1", false},
        {"--threshold", "12.5", false},
        {"--threshold", "0x80", false},
        {"--threshold", "", false},
        {"--pavement-width", "12m", true, 12.0},
        {"--pavement-width", "1,5m", true, 1.5},
        {"--pavement-width", ".5m", true, 0.5},
        {"--pavement-width", "850cm", true, 8.5},
        {"--pavement-width", "40MM", true, 0.04},
        {"--pavement-width", "0x2m", false},
        {"--pavement-width", "1e0m", false},
        {"--pavement-width", "+3m", false},
        {"--pavement-width", "-1m", false},
        {"--pavement-width", " 4m", false},
        {"--pavement-width", "4m ", false},
        {"--pavement-width", "4 m", false},
        {"--pavement-width", "infm", false},
        {"--pavement-width", "nanm", false},
        {"--pavement-width", "4.m", false},
        {"--pavement-width", "1.2.3m", false},
        {"--pavement-width", "1,5", false},
        {"--pavement-width", "m", false},
        {"--seed", "0", true, 0.0},
        {"--seed", "007", true, 7.0},
        {"--seed", "4294967295", true, 4294967295.0},
        {"--seed", "0x2", false},
        {"--seed", "1e0", false},
        {"--seed", "+3", false},
        {"--seed", "-1", false},
        {"--seed", " 4", false},
        {"--seed", "4 ", false},
        {"--seed", "inf", false},
        {"--seed", "nan", false},
        {"--seed", "1,5", false},
        {"--seed", "1.0", false},
        {"--seed", ".5", false},
        {"--seed", "4.", false},
        {"--seed", "", false},
        {"--seed", "4294967296", false},
        {"--seed", "99999999999999999999999", false},
        {"--colors", "2", true, 2.0},
        {"--colors", "8", true, 8.0},
        {"--colors", "03", true, 3.0},
        {"--colors", "0x2", false},
        {"--colors", "1e0", false},
        {"--colors", "+3", false},
        {"--colors", "-1", false},
        {"--colors", " 4", false},
        {"--colors", "4 ", false},
        {"--colors", "inf", false},
        {"--colors", "nan", false},
        {"--colors", "1,5", false},
        {"--colors", "3.0", false},
        {"--colors", ".5", false},
        {"--colors", "4.", false},
        {"--colors", "1", false},
        {"--colors", "9", false},
    };
    for (const Case& c : cases) {
        // The value is quoted so that a leading or trailing space, the whole point of some rows,
        // can be seen in a failure.
        std::string shown = std::string(c.option) + " \"" + c.text + "\"";
        Parsed p = parse({c.option, c.text, "p.png"});
        // Refused rows include numbers just past a limit (16.001, 256, 9) and one too long for any
        // built-in integer, which must be refused and not wrap round to a small seed.
        if (!c.accepted) {
            EXPECT_EQ(p.outcome, ParseOutcome::badOption) << shown;
            std::string message =
                "Valor invalido para " + std::string(c.option) + ": \"" + c.text + "\" (";
            // The option's name, the value exactly as typed and the opening bracket of the
            // explanation are fixed; the explanation may be reworded freely.
            EXPECT_EQ(p.err.rfind(message, 0), 0u) << shown << " -> " << p.err;
            continue;
        }
        ASSERT_EQ(p.outcome, ParseOutcome::run) << shown << " -> " << p.err;
        const Options& o = p.options;
        std::string_view option = c.option;
        double read = option == "--scale"            ? o.scale
                      : option == "--stone-size"     ? o.stoneSize
                      : option == "--pavement-width" ? o.pavementWidth.value_or(-1.0)
                      : option == "--seed"           ? o.seed.value_or(1u) * 1.0
                      : option == "--threshold"      ? o.threshold.value().level
                                                     : o.colours.count;
        // The tolerance is relative, so a row expecting 0 must match exactly. It is far finer than
        // a float can hold, which matters for the stone size: the rows use values such as 6.5 and
        // 0.375 that are exact in binary, while one like 0.3 would fail through rounding alone.
        EXPECT_NEAR(read, c.value, c.value * 1e-12) << shown;
    }
}

TEST(Options, BadUseIsRefusedNamingTheOption) {
    struct Case {
        std::vector<std::string> arguments;
        std::string named;  // what the message must mention
    } cases[] = {
        {{"--bogus", "p.png"}, "--bogus"},
        {{"-x", "p.png"}, "-x"},
        {{"p.png", "-o"}, "--output"},
        {{"-o", "--seed", "3", "p.png"}, "--output"},
        {{"--seed"}, "--seed"},
        {{"--stones", "--seed", "1", "p.png"}, "--stones"},
        {{"--seed", "-1", "p.png"}, "--seed"},
        {{"--seed", "4294967296", "p.png"}, "--seed"},
        {{"--seed", "12abc", "p.png"}, "--seed"},
        {{"--seed", "1.5", "p.png"}, "--seed"},
        {{"--backend", "vulkan", "p.png"}, "--backend"},
        {{"--backend", "CPU", "p.png"}, "--backend"},
        {{"--stone-size", "0", "p.png"}, "--stone-size"},
        {{"--stone-size", "65", "p.png"}, "--stone-size"},
        {{"--stone-size", "nan", "p.png"}, "--stone-size"},
        {{"--stone-size", "4px", "p.png"}, "--stone-size"},
        {{"--scale", "-2", "p.png"}, "--scale"},
        {{"--scale", "17", "p.png"}, "--scale"},
        {{"--scale", "inf", "p.png"}, "--scale"},
        {{"--scale", "", "p.png"}, "--scale"},
        {{"--stones", "", "p.png"}, "--stones"},
        {{"--colors", "1", "p.png"}, "--colors"},
        {{"--colors", "9", "p.png"}, "--colors"},
        {{"--colors", "3x", "p.png"}, "--colors"},
        {{"--colors", "--seed", "1", "p.png"}, "--colors"},
        {{"--palette", "branco,roxo", "p.png"}, "--palette"},
        {{"--palette", "branco,#12345", "p.png"}, "--palette"},
        {{"--palette", "branco,#gg0000", "p.png"}, "--palette"},
        {{"--palette", "branco,,preto", "p.png"}, "--palette"},
        {{"--palette", "", "p.png"}, "--palette"},
        {{"--palette", "preto", "p.png"}, "--palette"},
        {{"--palette", "preto,#2E2E30,PRETO", "p.png"}, "--palette"},  // one colour thrice
        {{"--colors", "4", "--palette", "branco,preto,azul", "p.png"}, "--colors"},
        {{"--stone-size", "automatic", "p.png"}, "--stone-size"},
        {{"--stone-size", "0.1", "p.png"}, "--stone-size"},
        {{"--threshold", "300", "p.png"}, "--threshold"},
        {{"--threshold", "otsu", "p.png"}, "--threshold"},
        {{"--threshold", "LOCAL", "p.png"}, "--threshold"},
        {{"--threshold", "local", "--colors", "3", "p.png"}, "--threshold"},
        {{"--palette", "branco,preto", "--threshold", "auto", "p.png"}, "--threshold"},
        {{"--pavement-width", "12", "p.png"}, "--pavement-width"},
        {{"--pavement-width", "0m", "p.png"}, "--pavement-width"},
        {{"--pavement-width", "-3m", "p.png"}, "--pavement-width"},
        {{"--pavement-width", "--seed", "1", "p.png"}, "--pavement-width"},
        {{"--pavement-width", "10m", "--stone-spacing", "0,0cm", "p.png"}, "--stone-spacing"},
        {{"--pavement-width", "10m", "--stone-spacing", "5 cm", "p.png"}, "--stone-spacing"},
        // The spacing turns into pixels only through the pavement's width, and sets
        // the stone size itself.
        {{"--stone-spacing", "5cm", "p.png"}, "--pavement-width"},
        {{"--pavement-width", "10m", "--stone-spacing", "5cm", "--stone-size", "2", "p.png"},
         "--stone-size"},
        {{"--pavement-width", "10m", "--stone-spacing", "5cm", "--stone-size", "auto", "p.png"},
         "--stone-size"},
        {{"-o", "a.svg"}, "imagem"},
        {{"-o", "a.svg", "p.png", "q.png"}, "q.png"},
        // The building site is measured on the ground: each of its options needs the width.
        {{"--joint-width", "3mm", "p.png"}, "--joint-width"},
        {{"--stone-depth", "5cm", "p.png"}, "--stone-depth"},
        {{"--waste", "5", "p.png"}, "--waste"},
        {{"--order", "o.csv", "--stones", "s.csv", "p.png"}, "--order"},
        {{"--pavement-width", "10m", "--order", "--seed", "1", "p.png"}, "--order"},
        // Moldes at full size need the ground's width; the paper is theirs alone.
        {{"--templates", "m.pdf", "p.png"}, "--templates"},
        {{"--templates", "m.pdf", "--paper", "A3", "p.png"}, "--templates"},
        {{"--pavement-width", "10m", "--paper", "A3", "p.png"}, "--paper"},
        {{"--pavement-width", "10m", "--templates", "m.pdf", "--paper", "A5", "p.png"}, "--paper"},
        {{"--pavement-width", "10m", "--templates", "m.pdf", "--paper", "letter", "p.png"},
         "--paper"},
        {{"--pavement-width", "10m", "--templates", "m.pdf", "--paper", "", "p.png"}, "--paper"},
    };
    // The text expected in the message is not always the option typed: a spacing given alone is
    // refused by naming the width it needs, and "-o" is reported by its long name. It is therefore
    // searched anywhere in the message. A refusal writes to the error stream alone, so the other
    // must stay empty.
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += a + " ";
        Parsed p = parse(c.arguments);
        EXPECT_EQ(p.outcome, ParseOutcome::badOption) << shown;
        EXPECT_NE(p.err.find(c.named), std::string::npos) << shown << "-> " << p.err;
        EXPECT_EQ(p.out, "") << shown;
    }
}

// Two outputs on one path would keep only the one written last: refused before any
// work, whatever their kinds and however the path is spelt.
TEST(Options, TwoOutputsOnOnePathAreRefused) {
    // The order list and the templates need the pavement's width, so it is given throughout.
    // Without it those rows would be refused for that reason and never reach the comparison of
    // paths.
    const std::vector<std::string> realUnits = {"--pavement-width", "10m"};
    struct Case {
        std::vector<std::string> arguments;
    } cases[] = {
        {{"--stones", "s.csv", "--order", "s.csv"}},
        {{"-o", "a.svg", "-o", "a.svg"}},
        {{"-o", "a.svg", "-o", "./a.svg"}},
        {{"-o", "t.pdf", "--templates", "t.pdf"}},
        {{"-o", "d/../a.png", "-o", "a.png"}},
        {{"--stones", "s.csv", "--order", "./x/../s.csv"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = realUnits;
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back("p.png");
        std::string shown;
        for (const std::string& a : arguments) shown += a + " ";
        Parsed p = parse(arguments);
        EXPECT_EQ(p.outcome, ParseOutcome::badOption) << shown;
        // The outcome alone would not show which check refused the line, so the message is looked
        // for too. Rows such as "d/../a.png" beside "a.png" require paths to be compared after
        // their dots are resolved, and not as typed text.
        EXPECT_NE(p.err.find("Duas saidas no mesmo arquivo"), std::string::npos) << shown << p.err;
    }
    // The counterpart: four kinds of output settings are not needed, three with different paths
    // are enough to show that giving several outputs is accepted in itself.
    EXPECT_EQ(parse({"--pavement-width", "10m", "--stones", "s.csv", "--order", "o.csv", "-o",
                     "s.svg", "p.png"})
                  .outcome,
              ParseOutcome::run);
}

// A refused value is echoed as typed, and no longer than a line can show.
TEST(Options, RefusedValuesAreEchoedAsTypedAndCut) {
    const std::string digits(5000, '7');
    Parsed p = parse({"--seed", digits, "p.png"});
    EXPECT_EQ(p.outcome, ParseOutcome::badOption);
    // The expected echo is a quote, the first 40 of the 5000 digits, three dots and the closing
    // quote, 45 characters in all. The bound on the whole message leaves room for the explanation
    // around it.
    std::string echoed = "\"";
    echoed += digits.substr(0, 40);
    echoed += "...\"";
    EXPECT_NE(p.err.find(echoed), std::string::npos) << p.err;
    EXPECT_LT(p.err.size(), 200u) << p.err;
    p = parse(
        {"--pavement-width", "10m", "--stone-spacing", "5cm", "--joint-width", "0,025m", "p.png"});
    // 0,025 m is exactly half of the 5 cm spacing and so just too wide for a joint. The echo has
    // to keep the comma and the unit typed, not show the metres the parser worked out.
    EXPECT_NE(p.err.find("\"0,025m\""), std::string::npos) << p.err;
    // A cut never splits a character.
    std::string accented(39, 'a');
    // The accented letter takes two bytes, the 40th and 41st, so a cut after 40 bytes would leave
    // half of it; the expected result stops at the 39 letters before it. The literal is split in
    // two because the b's are hex digits and would be read as part of the escape.
    accented +=
        "\xc3\xa9"
        "bbbb";
    EXPECT_EQ(shownAsTyped(accented), std::string(39, 'a') + "...");
}

TEST(Options, BuildingSiteOptionsAreRead) {
    Parsed p = parse({"--pavement-width", "10m", "--stone-spacing", "5cm", "--joint-width", "3mm",
                      "--stone-depth", "6cm", "--waste", "7,5%", "--order", "o.csv", "p.png"});
    ASSERT_EQ(p.outcome, ParseOutcome::run) << p.err;
    // Joint and depth are stored in metres like the other lengths, while the waste stays in per
    // cent: "7,5%" is kept as 7.5 and not as 0.075.
    EXPECT_DOUBLE_EQ(*p.options.jointWidth, 0.003);
    EXPECT_DOUBLE_EQ(*p.options.stoneDepth, 0.06);
    EXPECT_DOUBLE_EQ(p.options.waste, 7.5);
    EXPECT_EQ(p.options.orderCsv, "o.csv");

    Parsed none = parse({"--pavement-width", "10m", "p.png"});
    ASSERT_EQ(none.outcome, ParseOutcome::run) << none.err;
    // Absent lengths stay empty, whereas the waste has a true default of 0 and the file name is
    // just an empty text; code that uses them must test each in its own way.
    EXPECT_FALSE(none.options.jointWidth || none.options.stoneDepth);
    EXPECT_DOUBLE_EQ(none.options.waste, 0.0);
    EXPECT_EQ(none.options.orderCsv, "");
}

TEST(Options, TemplatesAndTheirPaperAreRead) {
    // The paper's word is taken in capitals or small letters, unlike the words of --backend and
    // --threshold. Only the first pair spells out its type, and the others take theirs from it.
    for (auto [word, paper] : {std::pair{"A4", Paper::a4},
                               {"a3", Paper::a3},
                               {"A2", Paper::a2},
                               {"A1", Paper::a1},
                               {"a0", Paper::a0}}) {
        Parsed p =
            parse({"--pavement-width", "10m", "--templates", "m.pdf", "--paper", word, "p.png"});
        ASSERT_EQ(p.outcome, ParseOutcome::run) << word << ": " << p.err;
        EXPECT_EQ(p.options.templatesPdf, "m.pdf");
        EXPECT_EQ(p.options.paper, paper) << word;
    }
    Parsed plain = parse({"--pavement-width", "10m", "--templates", "m.pdf", "p.png"});
    ASSERT_EQ(plain.outcome, ParseOutcome::run) << plain.err;
    // The paper is A4 when templates are asked for without one; giving the paper without templates
    // is refused.
    EXPECT_EQ(plain.options.paper, Paper::a4);
    EXPECT_EQ(parse({"--seed", "1", "p.png"}).options.templatesPdf, "");
}

// Joints, depths and allowances that no pavement has are refused with the option's
// own message, before anything is read; the ends of each range are taken.
TEST(Options, BuildingSiteValuesOutOfReachAreRefused) {
    struct Case {
        const char* option;
        const char* text;
        bool accepted;
        double value = 0.0;  // metres, or per cent for --waste
    } cases[] = {
        {"--waste", "0", true, 0.0},
        {"--waste", "100", true, 100.0},
        {"--waste", "2,5", true, 2.5},
        {"--waste", "10%", true, 10.0},
        {"--waste", "-1", false},
        {"--waste", "100.5", false},
        {"--waste", "5%%", false},
        {"--waste", "%", false},
        {"--waste", "5 %", false},
        {"--waste", "1e1", false},
        {"--waste", "cinco", false},
        {"--stone-depth", "50cm", true, 0.5},
        {"--stone-depth", "4,7cm", true, 0.047},
        {"--stone-depth", "0cm", false},
        {"--stone-depth", "-5cm", false},
        {"--stone-depth", "50.1cm", false},
        {"--stone-depth", "1m", false},
        {"--stone-depth", "5", false},
        {"--stone-depth", "5 cm", false},
        {"--joint-width", "3mm", true, 0.003},
        {"--joint-width", "2.4999cm", true, 0.024999},  // under half of 5 cm
        {"--joint-width", "2.5cm", false},              // half of it: the stones lose their face
        {"--joint-width", "4cm", false},
        {"--joint-width", "0mm", false},
        {"--joint-width", "-3mm", false},
        {"--joint-width", "3", false},
        {"--joint-width", "3 mm", false},
    };
    for (const Case& c : cases) {
        std::string shown = std::string(c.option) + " \"" + c.text + "\"";
        // Width and spacing are present in all rows, since these options need the ground's measure
        // and the limit of a joint hangs on the spacing: with stones 5 cm apart it must stay under
        // 2.5 cm. Changing the 5 cm here moves that limit and the joint rows with it.
        Parsed p =
            parse({"--pavement-width", "10m", "--stone-spacing", "5cm", c.option, c.text, "p.png"});
        if (!c.accepted) {
            EXPECT_EQ(p.outcome, ParseOutcome::badOption) << shown;
            std::string message =
                "Valor invalido para " + std::string(c.option) + ": \"" + c.text + "\" (";
            // Even the joint that is too wide for the spacing gets the message of an invalid
            // value, with the text as typed, and not that of a rule between options.
            EXPECT_EQ(p.err.rfind(message, 0), 0u) << shown << " -> " << p.err;
            EXPECT_EQ(p.out, "") << shown;
            continue;
        }
        ASSERT_EQ(p.outcome, ParseOutcome::run) << shown << " -> " << p.err;
        std::string_view option = c.option;
        // An empty depth or joint reads as -1, which no accepted row expects, so a value that was
        // parsed but never stored is caught by the comparison.
        double read = option == "--waste"         ? p.options.waste
                      : option == "--stone-depth" ? p.options.stoneDepth.value_or(-1.0)
                                                  : p.options.jointWidth.value_or(-1.0);
        EXPECT_NEAR(read, c.value, c.value * 1e-12) << shown;
    }
}

}  // namespace

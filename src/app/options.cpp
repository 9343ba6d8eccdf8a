// Command-line options, parsed with CLI11. Without any option the program keeps
// its one-argument form: one picture runs, any other count shows the usage text.
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include "app/lengths.h"
#include "app/optionTable.h"
#include "image/sniffDrawing.h"
#include "image/stoneColours.h"
#include "output/outputFile.h"

namespace fs = std::filesystem;

namespace {

// What CLI11 collects for one row of the table, all as text: the values are checked
// here, so that every message is ours and names its option.
struct GivenOption {
    std::vector<std::string> texts;  // every use, in order
    bool given = false;
    // The value that counts: the last use, as with any option given twice.
    const std::string& text() const { return texts.back(); }
};

struct RawOptions {
    std::vector<GivenOption> rows = std::vector<GivenOption>(optionTable().size());
    std::vector<std::string> pictures;
    // --stone-spacing without --pavement-width on a drawing: the width is to come from
    // the drawing, so whatever needs the width takes it as given.
    bool widthFromPicture = false;
    const GivenOption& operator[](OptionId id) const { return rows[static_cast<std::size_t>(id)]; }
};

bool looksLikeOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

// A value that is itself an option means the option before it got none; CLI11
// would take it as the value.
bool looksLikeOptionName(const std::string& value) {
    return value.size() > 1 && value[0] == '-' &&
           (value[1] == '-' || std::isalpha(static_cast<unsigned char>(value[1])));
}

// A refusal found anywhere in the checks, carried to parseWithOptions, which prints it
// or hands it to the front end that asked.
struct Refused {
    std::string message;
};

[[noreturn]] ParseOutcome refuse(const std::string& message) {
    throw Refused{message};
}

ParseOutcome refuseValue(const std::string& option, const std::string& value,
                         const std::string& expected) {
    return refuse("Valor invalido para " + option + ": \"" + shownAsTyped(value) + "\" (" +
                  expected + ").");
}

BackendChoice backendNamed(const std::string& word) {
    if (word == "gl") return BackendChoice::gl;
    if (word == "cpu") return BackendChoice::cpu;
    return BackendChoice::automatic;
}

void describeOptions(CLI::App& app, RawOptions& raw) {
    app.set_help_flag();  // our own, in Portuguese
    app.allow_extras();   // unknown options are collected and named in our message
    for (std::size_t i = 0; i < optionTable().size(); ++i) {
        const OptionSpec& spec = optionTable()[i];
        if (spec.kind == ValueKind::flag) {
            app.add_flag(spec.names);
            continue;
        }
        // One value a use; a repeatable option keeps every use, the others their last.
        app.add_option(spec.names, raw.rows[i].texts)
            ->allow_extra_args(false)
            ->expected(1)
            ->multi_option_policy(spec.repeatable ? CLI::MultiOptionPolicy::TakeAll
                                                  : CLI::MultiOptionPolicy::TakeLast);
    }
    app.add_option("picture", raw.pictures);
}

// CLI11's own messages are English; the option it complains about leads them.
ParseOutcome refuseParseError(const CLI::ParseError& error) {
    std::string what = error.what();
    std::string option = what.substr(0, what.find(':'));
    if (looksLikeOption(option) && error.get_name() == "ArgumentMismatch")
        return refuse("Falta o valor de " + option + ".");
    if (looksLikeOption(option)) return refuse("Uso invalido de " + option + ".");
    return refuse("Argumentos invalidos.");
}

// An option followed by another option, or by an empty file name, got no value.
ParseOutcome checkValuesPresent(const RawOptions& raw) {
    for (const OptionSpec& spec : optionTable()) {
        const GivenOption& option = raw[spec.id];
        if (!option.given || spec.kind == ValueKind::flag) continue;
        // Of an option given twice, only the last value counts, and so only it is checked.
        std::span<const std::string> texts = option.texts;
        if (!spec.repeatable) texts = texts.last(1);
        for (const std::string& text : texts)
            if (looksLikeOptionName(text) || (spec.kind == ValueKind::fileName && text.empty()))
                return refuse("Falta o valor de " + longName(spec) + ".");
    }
    return ParseOutcome::run;
}

// Every number and word against its row of the table, in the table's order.
ParseOutcome checkValues(const RawOptions& raw) {
    for (const OptionSpec& spec : optionTable()) {
        const GivenOption& option = raw[spec.id];
        bool checked = spec.kind == ValueKind::word || spec.kind == ValueKind::whole ||
                       spec.kind == ValueKind::number || spec.kind == ValueKind::length ||
                       spec.kind == ValueKind::percent;
        if (!option.given || !checked || isWordOf(spec, option.text())) continue;
        if (spec.kind == ValueKind::word || !readNumberValue(spec, option.text()))
            return refuseValue(longName(spec), option.text(), spec.expected);
    }
    return ParseOutcome::run;
}

// The value of a whole, number or length option that checkValues let through, or its
// default when it is not given; nothing for a word (auto) or an option without one.
std::optional<double> numberOf(const RawOptions& raw, OptionId id) {
    const GivenOption& option = raw[id];
    if (!option.given) return defaultNumber(optionSpec(id));
    if (isWordOf(optionSpec(id), option.text())) return std::nullopt;
    return readNumberValue(optionSpec(id), option.text());
}

// The word an option was given, or its default.
std::string wordOf(const RawOptions& raw, OptionId id) {
    return raw[id].given ? raw[id].text() : optionSpec(id).defaultValue;
}

bool given(const RawOptions& raw, OptionId id) {
    return id != OptionId::none && raw[id].given;
}
// Whether a rule's other options are there: for a need, `other`, with one of the rule's
// words when it lists any; for an exclusion, either.
bool needMet(const RawOptions& raw, const OptionRule& rule) {
    if (!*rule.message) return true;
    if (!*rule.words)
        return given(raw, rule.other) ||
               (rule.other == OptionId::pavementWidth && raw.widthFromPicture);
    return isOneOf(rule.words, wordOf(raw, rule.other));
}
bool excluded(const RawOptions& raw, const OptionRule& rule) {
    return *rule.message && (given(raw, rule.other) || given(raw, rule.alsoOther));
}

// A joint of half the spacing or more would leave the stones no face.
ParseOutcome checkJointAgainstSpacing(const RawOptions& raw) {
    std::optional<double> joint = numberOf(raw, OptionId::jointWidth);
    std::optional<double> spacing = numberOf(raw, OptionId::stoneSpacing);
    if (joint && spacing && *joint >= 0.5 * *spacing)
        return refuse(wideJointMessage(raw[OptionId::jointWidth].text(), *spacing));
    return ParseOutcome::run;
}

// What each option given needs of the others and excludes, in the table's order. A need
// of another option's words waits for the values it reads (convertFill).
ParseOutcome checkRules(const RawOptions& raw) {
    for (const OptionSpec& spec : optionTable()) {
        if (!raw[spec.id].given) continue;
        if (!*spec.needs.words && !needMet(raw, spec.needs))
            return refuse(ruleMessage(spec, spec.needs));
        if (excluded(raw, spec.excludes)) return refuse(ruleMessage(spec, spec.excludes));
        if (spec.id == OptionId::jointWidth) {
            ParseOutcome outcome = checkJointAgainstSpacing(raw);
            if (outcome != ParseOutcome::run) return outcome;
        }
    }
    return ParseOutcome::run;
}

ThresholdRequest thresholdNamed(const RawOptions& raw) {
    const std::string& text = raw[OptionId::threshold].text();
    if (text == "auto") return {ThresholdMode::otsu};
    if (text == "local") return {ThresholdMode::local};
    return {ThresholdMode::level, static_cast<int>(*numberOf(raw, OptionId::threshold))};
}

// --palette, read by its own reader, and that the --colors count fits it.
ParseOutcome convertColours(const RawOptions& raw, ColourRequest& colours) {
    if (std::optional<double> count = numberOf(raw, OptionId::colours))
        colours.count = static_cast<int>(*count);
    if (!raw[OptionId::palette].given) return ParseOutcome::run;
    PaletteReading reading = readPalette(raw[OptionId::palette].text());
    if (!reading.problem.empty())
        return refuse("Valor invalido para --palette: " + reading.problem + ".");
    colours.palette = reading.colours;
    if (colours.count > static_cast<int>(colours.palette.size()))
        return refuseValue("--colors", raw[OptionId::colours].text(),
                           "mais do que as " + std::to_string(colours.palette.size()) +
                               " cores diferentes de --palette");
    return ParseOutcome::run;
}

// A need of another option's words, once the values it reads are converted.
ParseOutcome checkWordNeed(const RawOptions& raw, OptionId id) {
    const OptionSpec& spec = optionSpec(id);
    if (raw[id].given && !needMet(raw, spec.needs)) return refuse(ruleMessage(spec, spec.needs));
    return ParseOutcome::run;
}

FillKind fillNamed(const std::string& word) {
    if (word == "rows") return FillKind::rows;
    if (word == "contour") return FillKind::contour;
    if (word == "fan") return FillKind::fan;
    return FillKind::noise;
}

// The widest fan taken in pixels: as wide as the widest picture, a hundred times over.
constexpr double widestFanPixels = 1638400.0;

// --fan-width: a real length with --pavement-width, pixels without it; only a fan
// has a width, and only the other fills have no use for an angle.
ParseOutcome convertFill(const RawOptions& raw, Options& options) {
    options.fill = fillNamed(wordOf(raw, OptionId::fill));
    options.fillAngle = *numberOf(raw, OptionId::fillAngle);
    const GivenOption& width = raw[OptionId::fanWidth];
    ParseOutcome outcome = checkWordNeed(raw, OptionId::fillAngle);
    if (outcome != ParseOutcome::run || !width.given) return outcome;
    if (options.pavementWidth || raw.widthFromPicture) {
        options.fanWidth = parseLength(width.text());
        if (!options.fanWidth)
            return refuseValue("--fan-width", width.text(),
                               "um comprimento maior que 0, como 1.5m ou 150cm, pois ha "
                               "--pavement-width");
    } else {
        std::optional<Decimal> number = readDecimal(width.text());
        if (number && number->length == width.text().size() && number->value > 0.0 &&
            number->value <= widestFanPixels)
            options.fanWidth = number->value;
        else
            return refuseValue("--fan-width", width.text(),
                               "um numero de pixels maior que 0 e ate 1638400; um comprimento "
                               "real precisa de --pavement-width");
    }
    return checkWordNeed(raw, OptionId::fanWidth);
}

// The stone look is drawn in the PNG and the PDF only: the SVG and the DXF are the
// drawing to edit and to build from, and the windows show the flat stones.
ParseOutcome convertLook(const RawOptions& raw, Options& options) {
    options.look = wordOf(raw, OptionId::look) == "stone" ? LookKind::stone : LookKind::flat;
    if (options.look == LookKind::flat) return ParseOutcome::run;
    for (const std::string& path : options.outputs) {
        const std::string extension = lowercaseExtension(path);
        if (extension == ".png" || extension == ".pdf") return ParseOutcome::run;
    }
    return refuse(
        "--look stone precisa de uma saida .png ou .pdf (-o): o SVG, o DXF e as janelas "
        "mostram sempre as pedras planas.");
}

// The values CLI11 collected, checked and converted; the first fault is reported.
ParseOutcome convertValues(const RawOptions& raw, Options& options) {
    ParseOutcome outcome = checkValues(raw);
    if (outcome == ParseOutcome::run) outcome = checkRules(raw);
    if (outcome != ParseOutcome::run) return outcome;
    options.outputs = raw[OptionId::output].texts;
    if (raw[OptionId::stones].given) options.stonesCsv = raw[OptionId::stones].text();
    if (std::optional<double> seed = numberOf(raw, OptionId::seed))
        options.seed = static_cast<uint32_t>(*seed);
    options.backend = backendNamed(wordOf(raw, OptionId::backend));
    const GivenOption& stoneSize = raw[OptionId::stoneSize];
    options.autoStoneSize = stoneSize.given && stoneSize.text() == "auto";
    options.stoneSizeGiven = stoneSize.given && !options.autoStoneSize;
    if (std::optional<double> size = numberOf(raw, OptionId::stoneSize))
        options.stoneSize = static_cast<float>(*size);
    options.scale = *numberOf(raw, OptionId::scale);
    options.pavementWidth = numberOf(raw, OptionId::pavementWidth);
    options.stoneSpacing = numberOf(raw, OptionId::stoneSpacing);
    options.jointWidth = numberOf(raw, OptionId::jointWidth);
    if (raw[OptionId::jointWidth].given) options.jointWidthText = raw[OptionId::jointWidth].text();
    options.stoneDepth = numberOf(raw, OptionId::stoneDepth);
    options.waste = *numberOf(raw, OptionId::waste);
    if (raw[OptionId::order].given) options.orderCsv = raw[OptionId::order].text();
    if (raw[OptionId::threshold].given) options.threshold = thresholdNamed(raw);
    if (raw[OptionId::templates].given) options.templatesPdf = raw[OptionId::templates].text();
    options.widthFromPicture = raw.widthFromPicture;
    options.paper = *paperNamed(wordOf(raw, OptionId::paper));
    options.gridArea = *numberOf(raw, OptionId::gridAbove);
    if (raw[OptionId::settingOut].given) options.settingOutCsv = raw[OptionId::settingOut].text();
    options.studio = raw[OptionId::studio].given;
    if (std::optional<double> port = numberOf(raw, OptionId::port))
        options.port = static_cast<int>(*port);
    outcome = convertColours(raw, options.colours);
    if (outcome == ParseOutcome::run) outcome = convertFill(raw, options);
    if (outcome == ParseOutcome::run) outcome = convertLook(raw, options);
    return outcome;
}

// Where a path leads, so that two spellings of one file ("a.csv", "./a.csv", a link
// to it) are told to be one.
std::string placeOf(const std::string& path) {
    std::error_code error;
    fs::path place = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? fs::path(path).lexically_normal().string() : place.string();
}

// Two outputs on one path would leave only the one written last, whatever their kinds.
ParseOutcome checkOutputsApart(const Options& options) {
    std::vector<std::string> paths = options.outputs;
    for (const std::string* path :
         {&options.stonesCsv, &options.orderCsv, &options.templatesPdf, &options.settingOutCsv})
        if (!path->empty()) paths.push_back(*path);
    for (std::size_t i = 0; i < paths.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (placeOf(paths[i]) == placeOf(paths[j]) || isSameFile(paths[i], paths[j]))
                return refuse("Duas saidas no mesmo arquivo: " + shownAsTyped(paths[j]) + " e " +
                              shownAsTyped(paths[i]) + "; cada saida precisa de um nome seu.");
    return ParseOutcome::run;
}

ParseOutcome checkPicture(const RawOptions& raw, Options& options) {
    // The studio opens a picture from its page when none is given.
    if (raw.pictures.empty() && options.studio) return ParseOutcome::run;
    if (raw.pictures.empty()) return refuse("Falta o arquivo de imagem.");
    if (raw.pictures.size() > 1)
        return refuse("Mais de um arquivo de imagem: " + raw.pictures[0] + ", " + raw.pictures[1] +
                      ".");
    options.picture = raw.pictures[0];
    return ParseOutcome::run;
}

ParseOutcome checkAll(int argc, char** argv, Options& options) {
    CLI::App app{"tesselmar"};
    RawOptions raw;
    describeOptions(app, raw);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return refuseParseError(error);
    }
    for (std::size_t i = 0; i < optionTable().size(); ++i)
        raw.rows[i].given = app.count(longName(optionTable()[i])) > 0;
    if (raw[OptionId::help].given || raw[OptionId::version].given) {
        std::fputs(
            raw[OptionId::help].given ? helpText().c_str() : "tesselmar " TESSELMAR_VERSION "\n",
            stdout);
        return ParseOutcome::exitNow;
    }
    for (const std::string& extra : app.remaining())
        if (extra != "--") return refuse("Opcao desconhecida: " + shownAsTyped(extra) + ".");
    // The picture's content moves one rule: the width --stone-spacing needs, which a
    // drawing in real units gives.
    raw.widthFromPicture = raw[OptionId::stoneSpacing].given &&
                           !raw[OptionId::pavementWidth].given && raw.pictures.size() == 1 &&
                           sniffDrawingFile(raw.pictures[0]) != DrawingFormat::none;
    ParseOutcome outcome = checkValuesPresent(raw);
    if (outcome == ParseOutcome::run) outcome = convertValues(raw, options);
    if (outcome == ParseOutcome::run) outcome = checkOutputsApart(options);
    if (outcome == ParseOutcome::run) outcome = checkPicture(raw, options);
    return outcome;
}

// refusal: where a refusal's message goes; none, printed with the pointer to --help.
ParseOutcome parseWithOptions(int argc, char** argv, Options& options, std::string* refusal) {
    try {
        return checkAll(argc, argv, options);
    } catch (const Refused& refused) {
        if (refusal) {
            *refusal = refused.message;
        } else {
            std::fprintf(stderr, "%s\nUse --help para ver as opcoes.\n", refused.message.c_str());
            std::fflush(stderr);
        }
        return ParseOutcome::badOption;
    }
}

}  // namespace

FillPattern fillPattern(const Options& options, int32_t pictureWidth) {
    FillPattern pattern;
    pattern.kind = options.fill;
    pattern.angle = options.fillAngle;
    if (options.fanWidth) {
        pattern.fanWidth = *options.fanWidth;
        if (options.pavementWidth)
            pattern.fanWidth *= static_cast<double>(pictureWidth) / *options.pavementWidth;
    }
    return pattern;
}

std::string shownAsTyped(const std::string& text) {
    constexpr std::size_t longest = 40;
    if (text.size() <= longest) return text;
    std::size_t cut = longest;
    // A UTF-8 continuation byte is 10xxxxxx: back up to the character's first byte.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

std::string drawingWidthMessage() {
    const OptionSpec& spec = optionSpec(OptionId::stoneSpacing);
    return ruleMessage(spec, spec.needs) + "\nUse --help para ver as opcoes.\n";
}

std::string wideJointMessage(const std::string& joint, double spacingMetres) {
    char half[32];
    std::snprintf(half, sizeof half, "%.2f", 50.0 * spacingMetres);
    return "Valor invalido para --joint-width: \"" + shownAsTyped(joint) +
           "\" (uma junta menor que metade do espacamento das pedras, " + half +
           " cm; com juntas maiores as pedras ficariam sem face).";
}

ParseOutcome parseOptions(int argc, char** argv, Options& options) {
    bool anyOption = false;
    for (int i = 1; i < argc; ++i) anyOption = anyOption || looksLikeOption(argv[i]);
    if (anyOption) return parseWithOptions(argc, argv, options, nullptr);
    // The plain program: exactly one picture, or the usage text.
    if (argc != 2) return ParseOutcome::usage;
    options.picture = argv[1];
    return ParseOutcome::run;
}

ParseOutcome parseArguments(const std::vector<std::string>& arguments, Options& options,
                            std::string& refusal) {
    std::vector<std::string> words = {"tesselmar"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    return parseWithOptions(static_cast<int>(argv.size()), argv.data(), options, &refusal);
}

// Command-line options, parsed with CLI11. Without any option the program keeps
// its one-argument form: one picture runs, any other count shows the usage text.
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/lengths.h"
#include "image/stoneColours.h"

namespace {

constexpr double maxStoneSize = 64.0;
constexpr double maxScale = 16.0;

const char* const helpText =
    "Uso: tesselmar IMAGEM\n"
    "     tesselmar [opcoes] IMAGEM\n"
    "\n"
    "Sem opcoes, mostra a imagem e o pavimento em duas janelas.\n"
    "\n"
    "Opcoes:\n"
    "  -o, --output ARQUIVO   grava o pavimento em ARQUIVO em vez de abrir janelas;\n"
    "                         o formato segue a extensao: .svg, .png ou .pdf;\n"
    "                         pode ser repetida\n"
    "  --stones ARQUIVO.csv   grava os dados das pedras, uma linha por pedra\n"
    "                         (tambem sem abrir janelas)\n"
    "  --seed N               semente do sorteio das pedras (0 a 4294967295) em vez\n"
    "                         do relogio: a mesma imagem e a mesma semente dao o\n"
    "                         mesmo pavimento\n"
    "  --backend auto|gl|cpu  quem calcula a imagem de rotulos: gl (OpenGL), cpu\n"
    "                         (o processador) ou auto (OpenGL com aceleracao, senao\n"
    "                         o processador); padrao auto\n"
    "  --stone-size S|auto    tamanho das pedras em pixels, maior que 0 e ate 64;\n"
    "                         padrao 4; auto: o tamanho que deixa o traco mais fino\n"
    "                         da imagem com ao menos dois espacamentos de pedra\n"
    "                         (nunca acima de 4 nem alem do maximo de pedras);\n"
    "                         tracos com menos de 2 pixels de largura e os de\n"
    "                         menos de 10 pixels de comprimento (pontos, pontas)\n"
    "                         sao ignorados\n"
    "  --pavement-width L     largura real do pavimento, como 12m, 850cm ou 40mm\n"
    "                         (ponto ou virgula decimal); o resumo e o CSV passam a\n"
    "                         trazer metros, m2 e pedras por m2\n"
    "  --stone-spacing L      espacamento real das pedras (uma pedra e sua junta);\n"
    "                         exige --pavement-width e decide o tamanho das pedras,\n"
    "                         por isso nao combina com --stone-size\n"
    "  --scale K              escala das saidas PNG e PDF, maior que 0 e ate 16;\n"
    "                         padrao 1\n"
    "  --colors N             pavimento em cores: a imagem reduzida a N cores, de 2\n"
    "                         a 8; sem --colors nem --palette, preto e branco\n"
    "  --palette LISTA        pavimento nas cores de pedra da LISTA, separadas por\n"
    "                         virgulas: branco, preto, cinza, vermelho, rosa, creme,\n"
    "                         amarelo, castanho, azul ou #rrggbb; com --colors N,\n"
    "                         as N cores da lista que melhor servem a imagem\n"
    "  -h, --help             mostra este texto\n"
    "  --version              mostra a versao\n"
    "\n"
    "Exemplos:\n"
    "  tesselmar imagem.png\n"
    "      mostra a imagem e o pavimento em duas janelas\n"
    "  tesselmar --seed 1 --backend cpu -o pavimento.svg -o pavimento.png imagem.png\n"
    "      grava um pavimento reproduzivel em SVG e PNG, sem janelas\n"
    "  tesselmar --palette branco,preto,vermelho,amarelo --colors 3 --pavement-width 12m\n"
    "            --stone-spacing 5cm -o praca.pdf logo.png\n"
    "      uma praca de 12 m em pedras de 5 cm, nas 3 cores da paleta que melhor\n"
    "      servem a imagem, com o resumo em metros quadrados\n"
    "\n"
    "Manual completo: man tesselmar\n";

// What CLI11 collects, all as text: the values are checked here, so that every
// message is ours and names its option.
struct RawOptions {
    std::vector<std::string> pictures;
    std::vector<std::string> outputs;
    std::string stones, seed, backend, stoneSize, scale, colourCount, palette, pavementWidth,
        stoneSpacing;
    bool stonesGiven = false, seedGiven = false, backendGiven = false, stoneSizeGiven = false,
         scaleGiven = false, colourCountGiven = false, paletteGiven = false,
         pavementWidthGiven = false, stoneSpacingGiven = false;
    bool help = false;
    bool version = false;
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

ParseOutcome refuse(const std::string& message) {
    std::fprintf(stderr, "%s\nUse --help para ver as opcoes.\n", message.c_str());
    std::fflush(stderr);
    return ParseOutcome::badOption;
}

ParseOutcome refuseValue(const std::string& option, const std::string& value,
                         const std::string& expected) {
    return refuse("Valor invalido para " + option + ": \"" + value + "\" (" + expected + ").");
}

bool parseSeed(const std::string& text, uint32_t& seed) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (value > UINT32_MAX) return false;
    seed = static_cast<uint32_t>(value);
    return true;
}

// A number above 0 and at most limit, written whole (no trailing text, no inf or nan).
bool parsePositive(const std::string& text, double limit, double& number) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return false;
    if (!(value > 0.0 && value <= limit)) return false;
    number = value;
    return true;
}

bool parseColourCount(const std::string& text, int& count) {
    if (text.empty() || text.size() > 2) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    int value = std::stoi(text);
    if (value < minColourCount || value > maxColourCount) return false;
    count = value;
    return true;
}

bool parseBackend(const std::string& text, BackendChoice& backend) {
    if (text == "auto")
        backend = BackendChoice::automatic;
    else if (text == "gl")
        backend = BackendChoice::gl;
    else if (text == "cpu")
        backend = BackendChoice::cpu;
    else
        return false;
    return true;
}

void describeOptions(CLI::App& app, RawOptions& raw) {
    app.set_help_flag();  // our own, in Portuguese
    app.allow_extras();   // unknown options are collected and named in our message
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("-o,--output", raw.outputs)
        ->allow_extra_args(false)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--stones", raw.stones);
    app.add_option("--seed", raw.seed);
    app.add_option("--backend", raw.backend);
    app.add_option("--stone-size", raw.stoneSize);
    app.add_option("--scale", raw.scale);
    app.add_option("--colors", raw.colourCount);
    app.add_option("--palette", raw.palette);
    app.add_option("--pavement-width", raw.pavementWidth);
    app.add_option("--stone-spacing", raw.stoneSpacing);
    app.add_flag("-h,--help", raw.help);
    app.add_flag("--version", raw.version);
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

// An option followed by another option, or by an empty text, got no value.
ParseOutcome checkValuesPresent(const RawOptions& raw) {
    for (const std::string& output : raw.outputs)
        if (looksLikeOptionName(output) || output.empty())
            return refuse("Falta o valor de --output.");
    if (raw.stonesGiven && raw.stones.empty()) return refuse("Falta o valor de --stones.");
    const std::pair<const char*, const std::string*> named[] = {
        {"--stones", &raw.stones},
        {"--seed", &raw.seed},
        {"--backend", &raw.backend},
        {"--stone-size", &raw.stoneSize},
        {"--scale", &raw.scale},
        {"--colors", &raw.colourCount},
        {"--palette", &raw.palette},
        {"--pavement-width", &raw.pavementWidth},
        {"--stone-spacing", &raw.stoneSpacing},
    };
    for (const auto& [option, value] : named)
        if (looksLikeOptionName(*value))
            return refuse(std::string("Falta o valor de ") + option + ".");
    return ParseOutcome::run;
}

// --colors and --palette, and that the count fits the palette.
ParseOutcome convertColours(const RawOptions& raw, ColourRequest& colours) {
    if (raw.colourCountGiven && !parseColourCount(raw.colourCount, colours.count))
        return refuseValue("--colors", raw.colourCount, "um inteiro de 2 a 8");
    if (!raw.paletteGiven) return ParseOutcome::run;
    PaletteReading reading = readPalette(raw.palette);
    if (!reading.problem.empty())
        return refuse("Valor invalido para --palette: " + reading.problem + ".");
    colours.palette = reading.colours;
    if (colours.count > static_cast<int>(colours.palette.size()))
        return refuseValue("--colors", raw.colourCount,
                           "mais do que as " + std::to_string(colours.palette.size()) +
                               " cores diferentes de --palette");
    return ParseOutcome::run;
}

// --pavement-width and --stone-spacing. The spacing sets the stone size, so it
// needs the width to turn into pixels and leaves no room for --stone-size.
ParseOutcome convertLengths(const RawOptions& raw, Options& options) {
    const char* expected = "um comprimento maior que 0, como 12m, 850cm ou 40mm";
    if (raw.pavementWidthGiven && !(options.pavementWidth = parseLength(raw.pavementWidth)))
        return refuseValue("--pavement-width", raw.pavementWidth, expected);
    if (raw.stoneSpacingGiven && !(options.stoneSpacing = parseLength(raw.stoneSpacing)))
        return refuseValue("--stone-spacing", raw.stoneSpacing, expected);
    if (raw.stoneSpacingGiven && !raw.pavementWidthGiven)
        return refuse(
            "--stone-spacing precisa de --pavement-width: sem a largura real do "
            "pavimento, o espacamento nao vira pixels.");
    if (raw.stoneSpacingGiven && raw.stoneSizeGiven)
        return refuse(
            "--stone-size nao combina com --stone-spacing: o tamanho das pedras "
            "vem do espacamento e da largura do pavimento.");
    return ParseOutcome::run;
}

// The values CLI11 collected, checked and converted; the first fault is reported.
ParseOutcome convertValues(const RawOptions& raw, Options& options) {
    options.outputs = raw.outputs;
    options.stonesCsv = raw.stones;
    uint32_t seed = 0;
    if (raw.seedGiven && !parseSeed(raw.seed, seed))
        return refuseValue("--seed", raw.seed, "um inteiro de 0 a 4294967295");
    if (raw.seedGiven) options.seed = seed;
    if (raw.backendGiven && !parseBackend(raw.backend, options.backend))
        return refuseValue("--backend", raw.backend, "auto, gl ou cpu");
    double stoneSize = options.stoneSize;
    options.autoStoneSize = raw.stoneSizeGiven && raw.stoneSize == "auto";
    options.stoneSizeGiven = raw.stoneSizeGiven && !options.autoStoneSize;
    if (options.stoneSizeGiven && !parsePositive(raw.stoneSize, maxStoneSize, stoneSize))
        return refuseValue("--stone-size", raw.stoneSize,
                           "um numero maior que 0 e ate 64, ou auto");
    options.stoneSize = static_cast<float>(stoneSize);
    if (raw.scaleGiven && !parsePositive(raw.scale, maxScale, options.scale))
        return refuseValue("--scale", raw.scale, "um numero maior que 0 e ate 16");
    ParseOutcome outcome = convertLengths(raw, options);
    return outcome == ParseOutcome::run ? convertColours(raw, options.colours) : outcome;
}

ParseOutcome checkPicture(const RawOptions& raw, Options& options) {
    if (raw.pictures.empty()) return refuse("Falta o arquivo de imagem.");
    if (raw.pictures.size() > 1)
        return refuse("Mais de um arquivo de imagem: " + raw.pictures[0] + ", " + raw.pictures[1] +
                      ".");
    options.picture = raw.pictures[0];
    return ParseOutcome::run;
}

ParseOutcome parseWithOptions(int argc, char** argv, Options& options) {
    CLI::App app{"tesselmar"};
    RawOptions raw;
    describeOptions(app, raw);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return refuseParseError(error);
    }
    if (raw.help || raw.version) {
        std::fputs(raw.help ? helpText : "tesselmar " TESSELMAR_VERSION "\n", stdout);
        return ParseOutcome::exitNow;
    }
    raw.stonesGiven = app.count("--stones") > 0;
    raw.seedGiven = app.count("--seed") > 0;
    raw.backendGiven = app.count("--backend") > 0;
    raw.stoneSizeGiven = app.count("--stone-size") > 0;
    raw.scaleGiven = app.count("--scale") > 0;
    raw.colourCountGiven = app.count("--colors") > 0;
    raw.paletteGiven = app.count("--palette") > 0;
    raw.pavementWidthGiven = app.count("--pavement-width") > 0;
    raw.stoneSpacingGiven = app.count("--stone-spacing") > 0;
    for (const std::string& extra : app.remaining())
        if (extra != "--") return refuse("Opcao desconhecida: " + extra + ".");
    ParseOutcome outcome = checkValuesPresent(raw);
    if (outcome == ParseOutcome::run) outcome = convertValues(raw, options);
    if (outcome == ParseOutcome::run) outcome = checkPicture(raw, options);
    return outcome;
}

}  // namespace

ParseOutcome parseOptions(int argc, char** argv, Options& options) {
    bool anyOption = false;
    for (int i = 1; i < argc; ++i) anyOption = anyOption || looksLikeOption(argv[i]);
    if (anyOption) return parseWithOptions(argc, argv, options);
    // The plain program: exactly one picture, or the usage text.
    if (argc != 2) return ParseOutcome::usage;
    options.picture = argv[1];
    return ParseOutcome::run;
}

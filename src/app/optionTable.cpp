// The table of options and what is made from it: the names messages use, the
// checks of numbers and words, and the --help text.
#include "app/optionTable.h"

#include <cassert>
#include <cstddef>
#include <string_view>

#include "app/lengths.h"
#include "image/reduceColours.h"
#include "image/resample.h"
#include "site/stoneOrder.h"

namespace {

// The joint, the depth, the allowance and the order are measured on the ground: without
// the pavement's width there is no ground.
constexpr OptionRule onTheGround = {
    .other = OptionId::pavementWidth,
    .message =
        " precisa de --pavement-width: juntas, alturas e encomenda se medem no "
        "pavimento em medidas reais.",
    .afterName = true};

// Each row holds what one option accepts and how it is described. The rows stand in OptionId's
// order, which is also the order of --help, so moving an option in the help means moving its
// enumerator too. names is split at commas without trimming, the long name last, as longName takes
// the last one. expected and help repeat the bounds and the words by hand: a changed limit or word
// must be changed in all of them. --fan-width is a list and not a length because its text may be a
// real length or a number of pixels.
constexpr OptionSpec table[] = {
    {.id = OptionId::output,
     .names = "-o,--output",
     .valueName = "ARQUIVO",
     .kind = ValueKind::fileName,
     .repeatable = true,
     .help = "grava o pavimento em ARQUIVO em vez de abrir janelas;\n"
             "o formato segue a extensao: .svg, .png, .pdf ou .dxf;\n"
             "pode ser repetida"},
    {.id = OptionId::stones,
     .names = "--stones",
     .valueName = "ARQUIVO.csv",
     .kind = ValueKind::fileName,
     .help = "grava os dados das pedras, uma linha por pedra\n"
             "(tambem sem abrir janelas)"},
    {.id = OptionId::seed,
     .names = "--seed",
     .valueName = "N",
     .kind = ValueKind::whole,
     .lowest = 0.0,
     .highest = 4294967295.0,
     .expected = "um inteiro de 0 a 4294967295",
     .help = "semente do sorteio das pedras (0 a 4294967295) em vez\n"
             "do relogio: a mesma imagem e a mesma semente dao o\n"
             "mesmo pavimento"},
    {.id = OptionId::backend,
     .names = "--backend",
     .valueName = "auto|gl|cpu",
     .kind = ValueKind::word,
     .words = "auto|gl|cpu",
     .expected = "auto, gl ou cpu",
     .defaultValue = "auto",
     .help = "quem calcula a imagem de rotulos: gl (OpenGL), cpu\n"
             "(o processador) ou auto (nas janelas OpenGL com\n"
             "aceleracao, senao o processador); padrao auto"},
    {.id = OptionId::stoneSize,
     .names = "--stone-size",
     .valueName = "S|auto",
     .kind = ValueKind::number,
     .lowest = finestStoneSize,
     .highest = largestStoneSize,
     .lowestTaken = true,
     .words = "auto",
     .expected = "um numero de 0,125 a 64, ou auto",
     .defaultValue = "4",
     .help = "tamanho das pedras em pixels, de 0,125 a 64; padrao\n"
             "4; abaixo de 0,5 o mosaico e feito sobre a imagem\n"
             "reamostrada 2, 3 ou 4 vezes; auto: o tamanho que\n"
             "deixa o traco mais fino da imagem com ao menos dois\n"
             "espacamentos de pedra (nunca acima de 4 nem alem do\n"
             "maximo de pedras); tracos com menos de 2 pixels de\n"
             "largura e os de menos de 10 pixels de comprimento\n"
             "(pontos, pontas) sao ignorados; com --threshold, um\n"
             "traco perto desse limite e medido de novo na imagem\n"
             "reamostrada 2 vezes"},
    {.id = OptionId::pavementWidth,
     .names = "--pavement-width",
     .valueName = "L",
     .kind = ValueKind::length,
     .lowest = 0.0,
     .highest = maxLengthMetres,
     .expected = "um comprimento maior que 0, como 12m, 850cm ou 40mm",
     .help = "largura real do pavimento, como 12m, 850cm ou 40mm\n"
             "(ponto ou virgula decimal); o resumo e o CSV passam a\n"
             "trazer metros, m2 e pedras por m2"},
    {.id = OptionId::stoneSpacing,
     .names = "--stone-spacing",
     .valueName = "L",
     .kind = ValueKind::length,
     .lowest = 0.0,
     .highest = maxLengthMetres,
     .expected = "um comprimento maior que 0, como 12m, 850cm ou 40mm",
     .needs = {.other = OptionId::pavementWidth,
               .message = "--stone-spacing precisa de --pavement-width: sem a largura real do "
                          "pavimento, o espacamento nao vira pixels."},
     .excludes = {.other = OptionId::stoneSize,
                  .message = "--stone-size nao combina com --stone-spacing: o tamanho das "
                             "pedras vem do espacamento e da largura do pavimento."},
     .help = "espacamento real das pedras (uma pedra e sua junta);\n"
             "exige --pavement-width (que um desenho SVG ou PDF em\n"
             "medidas reais da ele mesmo) e decide o tamanho das\n"
             "pedras, por isso nao combina com --stone-size"},
    {.id = OptionId::scale,
     .names = "--scale",
     .valueName = "K",
     .kind = ValueKind::number,
     .lowest = 0.0,
     .highest = 16.0,
     .expected = "um numero maior que 0 e ate 16",
     .defaultValue = "1",
     .help = "escala das saidas PNG e PDF, maior que 0 e ate 16;\n"
             "padrao 1"},
    {.id = OptionId::look,
     .names = "--look",
     .valueName = "flat|stone",
     .kind = ValueKind::word,
     .words = "flat|stone",
     .expected = "flat ou stone",
     .defaultValue = "flat",
     .help = "aspecto das saidas PNG e PDF: flat (cores planas, o\n"
             "padrao) ou stone (cada pedra num tom seu, cantos\n"
             "gastos, relevo leve, juntas de areia); o SVG e o DXF\n"
             "ficam planos; stone precisa de -o .png ou .pdf"},
    {.id = OptionId::colours,
     .names = "--colors",
     .valueName = "N",
     .kind = ValueKind::whole,
     .lowest = minColourCount,
     .highest = maxColourCount,
     .expected = "um inteiro de 2 a 8",
     .help = "pavimento em cores: a imagem reduzida a N cores, de 2\n"
             "a 8; sem --colors nem --palette, preto e branco"},
    {.id = OptionId::palette,
     .names = "--palette",
     .valueName = "LISTA",
     .kind = ValueKind::list,
     .help = "pavimento nas cores de pedra da LISTA, separadas por\n"
             "virgulas: branco, preto, cinza, vermelho, rosa, creme,\n"
             "amarelo, castanho, azul ou #rrggbb; com --colors N,\n"
             "as N cores da lista que melhor servem a imagem"},
    {.id = OptionId::jointWidth,
     .names = "--joint-width",
     .valueName = "L",
     .kind = ValueKind::length,
     .lowest = 0.0,
     .highest = maxLengthMetres,
     .expected = "um comprimento maior que 0, como 3mm ou 0,5cm",
     .needs = onTheGround,
     .help = "largura media das juntas entre as pedras, como 3mm:\n"
             "cada pedra recua metade dela em todo o contorno;\n"
             "menor que metade do espacamento; exige\n"
             "--pavement-width; padrao: 6% do espacamento (3mm\n"
             "entre pedras de 5cm)"},
    {.id = OptionId::stoneDepth,
     .names = "--stone-depth",
     .valueName = "L",
     .kind = ValueKind::length,
     .lowest = 0.0,
     .highest = maxStoneDepthMetres,
     .expected = "um comprimento maior que 0 e ate 50cm, como 5cm ou 60mm",
     .needs = onTheGround,
     .help = "altura das pedras, para o volume e o peso da\n"
             "encomenda, ate 50cm; padrao: o espacamento menos a\n"
             "junta (cubos); exige --pavement-width"},
    {.id = OptionId::waste,
     .names = "--waste",
     .valueName = "P",
     .kind = ValueKind::percent,
     .lowest = 0.0,
     .highest = maxWastePercent,
     .expected = "uma porcentagem de 0 a 100, como 5 ou 7,5%",
     .defaultValue = "0",
     .needs = onTheGround,
     .help = "perda por quebra e corte, de 0 a 100 por cento,\n"
             "somada as toneladas da encomenda; padrao 0; exige\n"
             "--pavement-width"},
    {.id = OptionId::order,
     .names = "--order",
     .valueName = "ARQUIVO.csv",
     .kind = ValueKind::fileName,
     .needs = onTheGround,
     .help = "grava a encomenda de pedra, uma linha por cor: pedras,\n"
             "area a pavimentar, faces, volume e toneladas, e o\n"
             "total; exige --pavement-width (tambem sem abrir\n"
             "janelas)"},
    {.id = OptionId::fill,
     .names = "--fill",
     .valueName = "PADRAO",
     .kind = ValueKind::word,
     .words = "noise|rows|contour|fan",
     .expected = "noise, rows, contour ou fan",
     .defaultValue = "noise",
     .help = "como se assentam as pedras longe dos contornos: noise\n"
             "(giradas por um ruido suave; o padrao), rows (fiadas\n"
             "retas), contour (fiadas paralelas ao contorno mais\n"
             "proximo) ou fan (leque: colunas de arcos)"},
    {.id = OptionId::fillAngle,
     .names = "--fill-angle",
     .valueName = "GRAUS",
     .kind = ValueKind::number,
     .lowest = 0.0,
     .highest = 360.0,
     .lowestTaken = true,
     .expected = "um numero de 0 a 360",
     .defaultValue = "0",
     .needs = {.other = OptionId::fill,
               .words = "rows|contour|fan",
               .message = "--fill-angle precisa de --fill rows, contour ou fan: o ruido nao tem "
                          "direcao."},
     .help = "giro das fiadas (rows) ou das colunas do leque (fan),\n"
             "em graus, de 0 a 360, no sentido anti-horario: 0 segue\n"
             "a largura da imagem, 45 e a diagonal; padrao 0"},
    {.id = OptionId::fanWidth,
     .names = "--fan-width",
     .valueName = "L",
     .kind = ValueKind::list,
     .needs = {.other = OptionId::fill,
               .words = "fan",
               .message = "--fan-width vale so para --fill fan."},
     .help = "largura de cada coluna do leque, a corda dos arcos:\n"
             "um comprimento real (como 1.5m) com --pavement-width,\n"
             "senao em pixels; padrao 30 espacamentos de pedra"},
    {.id = OptionId::threshold,
     .names = "--threshold",
     .valueName = "MODO",
     .kind = ValueKind::whole,
     .lowest = 0.0,
     .highest = 255.0,
     .words = "auto|local",
     .expected = "um inteiro de 0 a 255, auto ou local",
     .excludes = {.other = OptionId::colours,
                  .alsoOther = OptionId::palette,
                  .message = "--threshold nao combina com --colors nem --palette: o limiar faz "
                             "um pavimento preto e branco."},
     .help = "preto e branco pela luminancia (Rec. 601) em vez do\n"
             "byte vermelho: MODO N (0 a 255), branco acima de N;\n"
             "auto, o nivel de Otsu para a imagem toda; local, um\n"
             "nivel que segue a luz (a media de uma janela em\n"
             "volta de cada pixel), para fotografias; nao combina\n"
             "com --colors nem --palette"},
    {.id = OptionId::templates,
     .names = "--templates",
     .valueName = "ARQ.pdf",
     .kind = ValueKind::fileName,
     .needs = {.other = OptionId::pavementWidth,
               .message = "--templates precisa de --pavement-width: os moldes saem em tamanho "
                          "real, e sem a largura real do pavimento nao ha tamanho real."},
     .help = "grava a planta de locacao e os moldes em tamanho real\n"
             "das figuras, em folhas para imprimir a 100%; exige\n"
             "--pavement-width (tambem sem abrir janelas)"},
    {.id = OptionId::paper,
     .names = "--paper",
     .valueName = "PAPEL",
     .kind = ValueKind::word,
     .words = "A4|A3|A2|A1|A0|a4|a3|a2|a1|a0|roll-610|roll-914|roll-1067",
     .expected = "A4, A3, A2, A1, A0, roll-610, roll-914 ou roll-1067",
     .defaultValue = "A4",
     .needs = {.other = OptionId::templates,
               .message = "--paper escolhe o papel dos moldes: use-o com --templates."},
     .help = "papel dos moldes de --templates: A4, A3, A2, A1 ou A0,\n"
             "ou um rolo de plotter de 610, 914 ou 1067 mm de largura\n"
             "(roll-610, roll-914, roll-1067), cortado no comprimento\n"
             "que cada folha pede, ate 3 m; padrao A4"},
    {.id = OptionId::gridAbove,
     .names = "--grid-above",
     .valueName = "M2",
     .kind = ValueKind::number,
     .lowest = 0.0,
     .highest = 1e6,
     .lowestTaken = true,
     .expected = "uma area em metros quadrados, de 0 a 1000000",
     .defaultValue = "1",
     .needs = {.other = OptionId::templates,
               .message = "--grid-above escolhe as zonas da malha de locacao: use-o com "
                          "--templates."},
     .help = "zonas maiores que M2 metros quadrados saem na malha de\n"
             "locacao (a 1:10 ou 1:20, com os pontos medidos nas\n"
             "linhas da malha) em vez de moldes; exige --templates;\n"
             "padrao 1"},
    {.id = OptionId::settingOut,
     .names = "--setting-out",
     .valueName = "ARQ.csv",
     .kind = ValueKind::fileName,
     .needs = {.other = OptionId::templates,
               .message = "--setting-out grava os pontos da malha de locacao dos moldes: "
                          "use-o com --templates."},
     .help = "grava os pontos da malha de locacao em CSV: zona,\n"
             "cor, linha da malha, ponto em metros e a ordem em\n"
             "que se unem; exige --templates"},
    {.id = OptionId::studio,
     .names = "--studio",
     .valueName = "",
     .kind = ValueKind::flag,
     .excludes = {.other = OptionId::output,
                  .alsoOther = OptionId::templates,
                  .message = "--studio nao grava arquivos: no estudio, cada saida se baixa "
                             "da pagina."},
     .help = "abre o estudio: uma pagina local (em 127.0.0.1) com\n"
             "todas as opcoes, o pavimento refeito a cada mudanca e\n"
             "cada saida para baixar; IMAGEM e opcional; termina\n"
             "com Ctrl+C; nao combina com --output nem --templates"},
    {.id = OptionId::port,
     .names = "--port",
     .valueName = "N",
     .kind = ValueKind::whole,
     .lowest = 1.0,
     .highest = 65535.0,
     .expected = "um inteiro de 1 a 65535",
     .needs = {.other = OptionId::studio,
               .message = "--port escolhe a porta do estudio: use-o com --studio."},
     .help = "porta de --studio em 127.0.0.1, de 1 a 65535; sem\n"
             "ela, uma porta livre"},
    {.id = OptionId::help,
     .names = "-h,--help",
     .valueName = "",
     .kind = ValueKind::flag,
     .help = "mostra este texto"},
    {.id = OptionId::version,
     .names = "--version",
     .valueName = "",
     .kind = ValueKind::flag,
     .help = "mostra a versao"},
};

// optionSpec indexes the table by id.
constexpr bool rowsInIdOrder() {
    // Compares each row's id, as a number, with its place. If the row of --seed were put before
    // that of --stones, place 1 would hold id 2 and the check would answer false.
    for (std::size_t i = 0; i < std::size(table); ++i)
        if (static_cast<std::size_t>(table[i].id) != i) return false;
    return true;
}
// Run by the compiler, so a row out of place stops the build. Without it optionSpec would hand out
// another option's limits, words and messages, with nothing at run time to show it.
static_assert(rowsInIdOrder(), "the table's rows must follow OptionId");

// Ends with the "Opcoes:" heading and its line break, because helpText puts the first option's
// entry straight after it. The adjacent literals join into one string, so every line has to carry
// its own line break.
const char* const usageText =
    "Uso: tesselmar IMAGEM\n"
    "     tesselmar [opcoes] IMAGEM\n"
    "     tesselmar --studio [--port N] [IMAGEM]\n"
    "\n"
    "Sem opcoes, mostra a imagem e o pavimento em duas janelas.\n"
    "\n"
    "Opcoes:\n";

// The windows' keys and mouse, after the options.
const char* const windowKeysText =
    "\n"
    "Nas janelas (as duas mostram sempre a mesma vista):\n"
    "  roda do rato     aproxima ou afasta em torno do ponteiro\n"
    "  + e -            aproximam ou afastam em torno do centro\n"
    "  arrastar         com o botao esquerdo, move a imagem junto com o rato\n"
    "  setas            movem a vista um oitavo da janela\n"
    "  0                mostra a imagem inteira em cada janela, no tamanho dela\n"
    "  1                um pixel da imagem por pixel da tela\n"
    "  s                grava o pavimento inteiro (PNG, SVG e CSV) ao lado da\n"
    "                   imagem, com a semente no nome: --seed o refaz\n"
    "  q, Esc, Ctrl+Q e Ctrl+W\n"
    "                   encerram o programa, como fechar uma janela\n";

// Nothing ties these command lines to the table: an option renamed or a limit changed there has to
// be followed here by hand. The text holds bare percent signs, as some of the options' help does,
// so the finished help has to be written out as plain characters and not used as a printf format.
const char* const examplesText =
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
    "  tesselmar --pavement-width 10m --stone-spacing 5cm --joint-width 3mm\n"
    "            --waste 5 --order encomenda.csv -o praca.pdf logo.png\n"
    "      juntas de 3 mm em escala, e a encomenda de pedra por cor em\n"
    "      toneladas, com 5% a mais para quebra e corte\n"
    "  tesselmar --pavement-width 10m --stone-spacing 5cm -o calcada.dxf imagem.png\n"
    "      desenho CAD de uma calcada de 10 m em pedras de 5 cm, em metros:\n"
    "      por cor, uma camada com o contorno das zonas e uma com as pedras\n"
    "  tesselmar --pavement-width 10m --stone-spacing 5cm --templates moldes.pdf\n"
    "            --paper A3 logo.png\n"
    "      a planta de locacao e os moldes das figuras em tamanho real, em\n"
    "      folhas A3 com sobreposicao, marcas de corte e de registro\n"
    "  tesselmar --studio imagem.png\n"
    "      abre o estudio no navegador: as opcoes, o pavimento e as saidas\n"
    "      numa pagina local\n"
    "\n"
    "Manual completo: man tesselmar\n";

// Where the help of every option starts in --help.
constexpr std::size_t helpColumn = 25;

// "  -o, --output ARQUIVO   grava ...", its further lines under the first.
std::string helpEntry(const OptionSpec& spec) {
    // The two spaces are the left margin, and their length is also what the next step tests to
    // tell whether a name has been written yet.
    std::string entry = "  ";
    // The first name finds an entry of length 2 and gets no comma; later ones find it longer.
    // "-o,--output" becomes "  -o, --output".
    for (const std::string& name : allNames(spec)) entry += (entry.size() > 2 ? ", " : "") + name;
    // Flags have an empty valueName and get neither the space nor a value.
    if (*spec.valueName) entry += std::string(" ") + spec.valueName;
    // Keeps at least two spaces between the name and its help. "  -o, --output ARQUIVO" is 22
    // characters, and 24 fits in 25; "  --setting-out ARQ.csv" is 23 and fills the limit exactly.
    // A longer name needs a wider helpColumn. The count is in bytes, so names and value names have
    // to stay plain ASCII for the columns to line up.
    assert(entry.size() + 2 <= helpColumn && "an option's name too long for the help column");
    // Pads with spaces up to the help column. resize also shortens: where asserts are compiled
    // out, an entry longer than the column would lose its end here.
    entry.resize(helpColumn, ' ');
    // Copied a character at a time so that each line break inside the help can be followed by the
    // indent. The lines are not wrapped here: their width is whatever the table's text gives them.
    for (const char* c = spec.help; *c; ++c) {
        entry += *c;
        // Brings the next line under the first. A help text that ended with a line break would
        // therefore leave a line of 25 blanks after it, which is why the rows' texts end without
        // one.
        if (*c == '\n') entry.append(helpColumn, ' ');
    }
    // The one line break that closes the entry, so the next option starts at the margin.
    return entry + '\n';
}

// Whole numbers and percentages take both ends of their range; numbers and lengths
// are above the lowest, as a size or a length of 0 makes no pavement, unless their
// row takes it.
bool inRange(double value, const OptionSpec& spec) {
    // --waste 0 passes as a percentage and --fill-angle 0 by its row's lowestTaken, while --scale
    // 0 is refused: its kind is number and its row does not take the lowest.
    bool bothEnds =
        spec.kind == ValueKind::whole || spec.kind == ValueKind::percent || spec.lowestTaken;
    // Written as comparisons that must hold, so that a value that is not a number, for which every
    // such comparison is false, is refused with either form.
    bool aboveLowest = bothEnds ? value >= spec.lowest : value > spec.lowest;
    // The highest value belongs to the range for every kind: --scale takes 16 and refuses 16.5.
    return aboveLowest && value <= spec.highest;
}

// Gives the pieces in their order, as strings of their own that do not depend on the text passed
// in. There is always at least one piece: a text without the separator comes back whole, and an
// empty text as one empty piece. Empty pieces between separators are kept, and spaces are not
// trimmed.
std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    // end lives only in the loop's header, and each turn searches what is left of the text. With
    // "-o,--output" the first turn finds the comma at 2 and takes "-o"; the second finds none and
    // the loop ends with "--output" left.
    for (std::size_t end; (end = text.find(separator)) != std::string_view::npos;) {
        parts.emplace_back(text.substr(0, end));
        // The extra 1 drops the separator itself; without it the next search would find the same
        // one at 0 and the loop would never end. Only the local view moves: the caller's text is
        // untouched.
        text.remove_prefix(end + 1);
    }
    // What follows the last separator, which the loop never takes. Leaving it out would lose every
    // option's long name.
    parts.emplace_back(text);
    return parts;
}

}  // namespace

// A view of the table itself, not a copy: the rows live as long as the program, so the span and
// references to its rows can be kept.
std::span<const OptionSpec> optionTable() {
    return table;
}

// Takes the row at the id's number without searching or checking the range, so the id has to be
// one that has a row. The reference is to the table's own row and stays valid through the whole
// run.
const OptionSpec& optionSpec(OptionId id) {
    return table[static_cast<std::size_t>(id)];
}

// Keeps the order the row writes them in, short name first, which both helpEntry and longName rely
// on.
std::vector<std::string> allNames(const OptionSpec& spec) {
    return splitAt(spec.names, ',');
}

// The last of the names: "--output" for "-o,--output", and "--seed" for an option with a single
// name. There is always a last one, as splitAt never returns an empty list.
std::string longName(const OptionSpec& spec) {
    return allNames(spec).back();
}

// Compares whole words, split at the bars, and tells capitals from small letters: this is why
// --paper lists both A4 and a4. A part of a word does not match, nor does a text with a bar in it,
// such as "rows|fan", since no piece can contain one.
bool isOneOf(const char* words, const std::string& text) {
    if (text.empty()) return false;  // no words is one empty word
    for (const std::string& word : splitAt(words, '|'))
        if (word == text) return true;
    return false;
}

// readNumberValue does not look at a row's words. For an option that takes both, such as
// --stone-size with a number or auto, a caller has to ask here as well.
bool isWordOf(const OptionSpec& spec, const std::string& text) {
    return isOneOf(spec.words, text);
}

// Reads the text by the row's kind, then holds the value to the row's range. Nothing comes back
// both for a text that is no number of that kind and for one out of range; the caller cannot tell
// which, and the rows' expected texts name the form and the limits together.
std::optional<double> readNumberValue(const OptionSpec& spec, const std::string& text) {
    // Only these four kinds have a number to read. Asking for a file name, a word, a list or a
    // flag is a mistake in the calling code, not in what the user typed.
    assert(spec.kind == ValueKind::whole || spec.kind == ValueKind::number ||
           spec.kind == ValueKind::length || spec.kind == ValueKind::percent);
    std::optional<double> value;
    // Lengths carry a unit, which readDecimal's branch would refuse as text left over after the
    // number. The rows' limits for them are in metres.
    if (spec.kind == ValueKind::length) {
        value = parseLength(text);
    } else if (std::optional<Decimal> number = readDecimal(text)) {
        // One character is allowed after the number, and only for percentages. "5%" gives a number
        // of length 1 and a sign of 1, which make the text's 2 characters. "5%%" falls one short
        // and is refused, as is "12%" for --seed, where the sign counts 0.
        std::size_t sign = spec.kind == ValueKind::percent && text.ends_with('%') ? 1 : 0;
        // The number has to reach the end of the text; otherwise "12abc" would be taken as 12.
        bool all = number->length + sign == text.size();
        // A kind of whole also needs the number to be written as one, so --seed refuses "1.5"
        // where --scale takes it. When either test fails, value stays empty and the range check
        // below returns nothing.
        if (all && (number->whole || spec.kind != ValueKind::whole)) value = number->value;
    }
    // The empty case is tested first, because inRange needs a value to read.
    if (!value || !inRange(*value, spec)) return std::nullopt;
    return value;
}

// The default is kept as text, the same that a user could type, and goes through the same reading
// and range check: "4" for --stone-size becomes 4.0. Meant for the kinds readNumberValue takes: a
// default that is a word, such as flat for --look, would stop at its assert.
std::optional<double> defaultNumber(const OptionSpec& spec) {
    // An empty text marks an option without a default. It is tested before the kind matters, so
    // such an option of any kind simply has no number.
    if (!*spec.defaultValue) return std::nullopt;
    return readNumberValue(spec, spec.defaultValue);
}

// A message marked afterName starts with a space and is joined to the option's long name, so one
// rule serves several options: onTheGround gives "--joint-width precisa de --pavement-width..."
// and the same for --order. The other messages already name their option, and putting the name
// before them would say it twice. spec has to be the row the rule belongs to.
std::string ruleMessage(const OptionSpec& spec, const OptionRule& rule) {
    return rule.afterName ? longName(spec) + rule.message : std::string(rule.message);
}

// Built anew at each call: the usage, one entry a row in the table's order, then the windows' keys
// and the examples. An option added to the table appears here without further work.
std::string helpText() {
    std::string text = usageText;
    for (const OptionSpec& spec : optionTable()) text += helpEntry(spec);
    return text + windowKeysText + examplesText;
}

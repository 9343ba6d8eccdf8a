// One studio run, from the page's values to the pavement, its preview and its tables.
#include "studio/studioRun.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>

#include "app/buildingSite.h"
#include "app/fatalError.h"
#include "app/makePavement.h"
#include "app/optionTable.h"
#include "app/readPicture.h"
#include "output/orderFile.h"
#include "output/stoneData.h"
#include "output/writePavement.h"
#include "studio/downloads.h"
#include "studio/optionsJson.h"

namespace {

// Longer than any value an option takes (a palette of eight #rrggbb is 63).
constexpr std::size_t longestValue = 200;

const OptionSpec* controlNamed(const std::string& name) {
    for (const OptionSpec& spec : optionTable())
        if (longName(spec) == name && optionRole(spec) == OptionRole::control) return &spec;
    return nullptr;
}

// Whether an option serves only one file of the downloads (--paper, the templates'):
// given to the run, its need of that file's option would refuse the pavement.
bool servesDownload(const OptionSpec& spec, const DownloadSpec* download) {
    if (spec.needs.other == OptionId::none) return false;
    const OptionSpec& needed = optionSpec(spec.needs.other);
    if (optionRole(needed) != OptionRole::download) return false;
    return !download || longName(needed) != download->option;
}

// The request's own values as arguments, --seed given when they give none; those that
// serve only a file other than download are left out.
Arguments valueArguments(const RunRequest& request, const DownloadSpec* download) {
    Arguments arguments;
    bool seeded = false;
    for (const auto& [name, value] : request.values) {
        const OptionSpec* spec = controlNamed(name);
        if (!spec) return {{}, "Opcao desconhecida no estudio: " + shownAsTyped(name) + "."};
        if (value.size() > longestValue) return {{}, "Valor longo demais para " + name + "."};
        if (servesDownload(*spec, download)) continue;
        arguments.words.push_back(name);
        if (spec->kind != ValueKind::flag) arguments.words.push_back(value);
        seeded = seeded || spec->id == OptionId::seed;
    }
    if (!seeded) {
        arguments.words.push_back("--seed");
        arguments.words.push_back(std::to_string(request.seed));
    }
    return arguments;
}

std::string textOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

// Which files the options allow, each asked of the parser as the command line would.
std::vector<DownloadOffer> offers(const RunRequest& request, const std::string& folder) {
    std::vector<DownloadOffer> list;
    for (const DownloadSpec& spec : downloadTable()) {
        std::vector<std::string> words = valueArguments(request, &spec).words;
        for (const std::string& word : downloadArguments(spec, folder + "/check" + spec.extension))
            words.push_back(word);
        words.push_back(request.picturePath);
        DownloadOffer offer{spec.id, spec.label, "", {}};
        parseArguments(words, offer.options, offer.refusal);
        // The title block names the picture as the user knows it, not the studio's file.
        offer.options.picture = request.pictureName;
        list.push_back(offer);
    }
    return list;
}

std::string summaryOf(const Pavement& pavement, const Options& options) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    if (!out) throw std::bad_alloc();
    printStoneSummary(pavement, out, orderRequest(options));
    std::fclose(out);
    std::string summary(text, size);
    std::free(text);
    return summary;
}

RunOutcome refused(const std::string& message) {
    RunOutcome outcome;
    outcome.refusal = message;
    outcome.option = optionNamedIn(message);
    if (!outcome.refusal.empty() && outcome.refusal.back() == '\n') outcome.refusal.pop_back();
    return outcome;
}

// The pavement of the parsed options, watched by progress.
Pavement makeWatchedPavement(const Options& options, RunProgress& progress, std::mutex& draws) {
    RunPlan plan;
    const RgbImage picture = readPicture(options, plan);
    plan.watch.cancelled = &progress.cancelled;
    plan.watch.randomDraws = &draws;
    plan.watch.progress = [&progress](int done, int total) {
        progress.step = done;
        progress.steps = total;
    };
    return makePavement(picture, plan);
}

}  // namespace

Arguments runArguments(const RunRequest& request, const std::string& previewPath) {
    Arguments arguments = valueArguments(request, nullptr);
    if (!arguments.refusal.empty()) return arguments;
    // The CAD drawing's zones are traced in every run, so that its download is the
    // command line's file without a second run.
    const std::string drawing = previewPath.substr(0, previewPath.size() - 4) + ".dxf";
    for (const char* word : {"-o", previewPath.c_str(), "-o", drawing.c_str()})
        arguments.words.push_back(word);
    arguments.words.push_back(request.picturePath);
    return arguments;
}

RunOutcome performRun(const RunRequest& request, RunProgress& progress, std::mutex& draws,
                      const std::string& folder, const std::string& prefix) {
    const std::string previewPath = folder + "/" + prefix + "-pavement.png";
    const Arguments arguments = runArguments(request, previewPath);
    if (!arguments.refusal.empty()) return refused(arguments.refusal);
    RunOutcome outcome;
    std::string refusal;
    if (parseArguments(arguments.words, outcome.options, refusal) != ParseOutcome::run)
        return refused(refusal);
    try {
        outcome.pavement =
            std::make_shared<const Pavement>(makeWatchedPavement(outcome.options, progress, draws));
        if (!writePavement(*outcome.pavement, previewPath, outcome.options.scale))
            return refused("Nao foi possivel gravar a pre-visualizacao.");
        outcome.previewPath = previewPath;
        outcome.summary = summaryOf(*outcome.pavement, outcome.options);
        outcome.downloads = offers(request, folder);
        for (const DownloadOffer& offer : outcome.downloads) {
            if (offer.id != "order" || !offer.refusal.empty()) continue;
            const std::string path = folder + "/" + prefix + "-order.csv";
            if (writeOrderCsv(*outcome.pavement,
                              stoneOrder(*outcome.pavement, orderRequest(outcome.options)), path))
                outcome.order = csvRows(textOfFile(path));
        }
    } catch (const Refusal& refusal) {
        return refused(refusal.message);
    } catch (const std::bad_alloc&) {
        return refused("Memoria insuficiente para este pavimento.");
    }
    return outcome;
}

std::string optionNamedIn(const std::string& message) {
    std::size_t first = std::string::npos;
    std::string named;
    for (const OptionSpec& spec : optionTable()) {
        const std::string name = longName(spec);
        for (std::size_t at = message.find(name); at != std::string::npos;
             at = message.find(name, at + 1)) {
            // "--fill" is not named by "--fill-angle".
            const std::size_t end = at + name.size();
            const bool whole =
                end == message.size() ||
                !(std::isalnum(static_cast<unsigned char>(message[end])) || message[end] == '-');
            if (whole && at < first) {
                first = at;
                named = name;
            }
            if (whole) break;
        }
    }
    return named;
}

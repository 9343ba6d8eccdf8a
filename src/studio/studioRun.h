// One run of the studio: the page's option values turned into the command line's
// arguments, parsed, planned and checked by the same code, the pavement made by the
// same pipeline, and its preview, summary and order made by the same writers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "layout/Pavement.h"

// What the page asks: the picture (a file of the studio's) and the value of each
// option it gives, by the option's long name ("" for a flag that is on).
struct RunRequest {
    std::string picturePath;
    std::string pictureName;  // the templates' title block calls it so
    std::vector<std::pair<std::string, std::string>> values;
    uint32_t seed = 0;  // taken when the values give none
};

// A download the options allow, or the parser's refusal of it.
struct DownloadOffer {
    std::string id, label;
    std::string refusal;  // "" when allowed
    Options options;      // as the command line would read them for this file
};

enum class RunState { queued, running, done, refused, cancelled };

// How far a run is, for the page's progress; written by the run, read by the server.
struct RunProgress {
    std::atomic<RunState> state{RunState::queued};
    std::atomic<int> step{0};    // relaxation steps done
    std::atomic<int> steps{20};  // of
    std::atomic<bool> cancelled{false};
};

// A finished run: what the page shows and what the downloads are written from.
struct RunOutcome {
    std::string refusal;  // "" when the pavement was made
    std::string option;   // the option the refusal names, if any: the page shows it there
    Options options;      // as parsed, with the preview's path
    std::shared_ptr<const Pavement> pavement;
    std::string previewPath;                      // the PNG the page shows
    std::string summary;                          // as the command line prints it
    std::vector<std::vector<std::string>> order;  // the order's CSV, row by row
    std::vector<DownloadOffer> downloads;
};

// The arguments the command line would be given for the request, the preview PNG at
// previewPath among them; what the page may not give (a file name, the studio's own
// options) is refused before anything else, as are values of a suspicious length.
struct Arguments {
    std::vector<std::string> words;
    std::string refusal;
};
Arguments runArguments(const RunRequest& request, const std::string& previewPath);

// Runs the request to the end: refused (with the message), cancelled (through the
// progress's flag), or done. draws is the studio's lock on the C library's generator.
// Files go into folder, named from prefix.
RunOutcome performRun(const RunRequest& request, RunProgress& progress, std::mutex& draws,
                      const std::string& folder, const std::string& prefix);

// The option a message names first, of the rows of the table ("" for none).
std::string optionNamedIn(const std::string& message);

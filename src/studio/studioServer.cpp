// The studio's routes. Every address the page uses is made of the studio's own ids;
// no part of a request becomes a path.
#include "studio/studioServer.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "studio/downloads.h"
#include "studio/optionsJson.h"
#include "studio/requestGuard.h"
#include "studio/studioPage.h"

using nlohmann::json;

namespace {

void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

// Returns void, as the handlers do, so that a handler can leave with "return refuse(...)" and send
// nothing after it.
void refuse(httplib::Response& res, int status, const std::string& message) {
    answer(res, status, {{"message", message}});
}

// An absent header and an empty one stay apart: get_header_value alone gives "" for both, while
// here only the absent one is nullopt.
std::optional<std::string> header(const httplib::Request& req, const char* name) {
    if (!req.has_header(name)) return std::nullopt;
    return req.get_header_value(name);
}

// nullopt stands for a missing length and for a malformed one alike.
std::optional<uint64_t> contentLength(const httplib::Request& req) {
    std::optional<std::string> text = header(req, "Content-Length");
    // Nineteen digits are at most 9999999999999999999, below 2^64 (18446744073709551616), so
    // stoull cannot overflow and throw. The digits-only test also keeps out "-1", which stoull
    // would take and wrap to a huge number.
    if (!text || text->empty() || text->size() > 19 ||
        text->find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(*text);
}

// Before the body is read: a refused request is answered and its connection closed,
// the rest of its body never read.
httplib::Server::HandlerResponse guard(const Studio& studio, const httplib::Request& req,
                                       httplib::Response& res) {
    RequestHeaders headers{req.method, header(req, "Host"), header(req, "Origin"),
                           contentLength(req), false};
    headers.chunked =
        req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
    // The larger limit goes by the exact path of the upload route; the rest of the addresses, the
    // pages of single pictures among them, get requestBytes.
    const uint64_t limit =
        req.path == "/api/pictures" ? studio.limits.pictureBytes : studio.limits.requestBytes;
    const GuardAnswer verdict = guardRequest(headers, studio.port, limit);
    // Every answer is what it says it is: a browser guesses no other type for it.
    res.set_header("X-Content-Type-Options", "nosniff");
    // Status 0 is the guard's pass: Unhandled lets httplib go on to the routes, with the header
    // set above kept on their answers.
    if (verdict.status == 0) return httplib::Server::HandlerResponse::Unhandled;
    refuse(res, verdict.status, verdict.message);
    res.set_header("Connection", "close");
    return httplib::Server::HandlerResponse::Handled;
}

// "shown" is false for a picture stored without a content type; the route that sends pictures
// answers 404 for the same ones, so the two tests must stay alike.
json pictureJson(const StoredPicture& picture) {
    return {{"id", picture.id},
            {"width", picture.width},
            {"height", picture.height},
            {"shown", !picture.contentType.empty()},
            {"note", picture.note}};
}

// A file of the studio's, sent as it is read.
void sendFile(httplib::Response& res, const std::string& path, const std::string& type,
              const std::string& downloadName) {
    // Opened at its end, so that tellg gives the size. The stream is shared because the provider
    // below is copied into the response and runs after this function has returned; the file closes
    // when the last copy goes.
    auto file = std::make_shared<std::ifstream>(path, std::ios::binary | std::ios::ate);
    if (!*file) return refuse(res, 404, "Arquivo indisponivel.");
    const auto size = static_cast<std::size_t>(file->tellg());
    if (!downloadName.empty())
        res.set_header("Content-Disposition", "attachment; filename=\"" + downloadName + "\"");
    res.set_header("Cache-Control", "no-store");
    // httplib calls this again with a growing offset until size bytes are sent, and each call
    // gives at most 65536 of them: a file of 150000 bytes goes as 65536, 65536 and 18928.
    res.set_content_provider(
        size, type, [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            char buffer[1 << 16];
            file->seekg(static_cast<std::streamoff>(offset));
            file->read(buffer, static_cast<std::streamsize>(std::min(length, sizeof buffer)));
            // The size was promised when the file was opened; if the bytes are no longer there to
            // read, false breaks the transfer off instead of calling for the same offset without
            // end.
            if (file->gcount() <= 0) return false;
            sink.write(buffer, static_cast<std::size_t>(file->gcount()));
            return true;
        });
}

// The body of a picture, written to the studio's file as it arrives and refused past
// the limit, then read by the program's reader.
void receivePicture(Studio& studio, const httplib::Request& req, httplib::Response& res,
                    const httplib::ContentReader& reader) {
    int id = 0;
    const std::string path = newPicturePath(studio.pictures, id);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return refuse(res, 500, "Nao foi possivel guardar a imagem.");
    uint64_t total = 0;
    bool written = true;
    // The count grows before the write, so the piece that passes the limit is not written. False
    // from here makes reader stop and return false, and total then still tells why.
    const bool read = reader([&](const char* data, std::size_t length) {
        total += length;
        written =
            total <= studio.limits.pictureBytes && std::fwrite(data, 1, length, file) == length;
        return written;
    });
    // fclose stands first so that the file is closed even after a failed write; its own result
    // counts because the last buffered bytes reach the disk only then.
    written = std::fclose(file) == 0 && written;
    if (!read || !written) {
        // The partial file goes before either answer. A total above the limit means 413; a broken
        // connection or a failed write leaves it at or below the limit and gives 400.
        std::remove(path.c_str());
        if (total > studio.limits.pictureBytes) return refuse(res, 413, "Arquivo grande demais.");
        return refuse(res, 400, "A imagem nao chegou inteira.");
    }
    std::string problem;
    std::optional<StoredPicture> picture =
        admitPicture(studio.pictures, id, path, req.get_header_value("X-Picture-Name"), problem);
    if (!picture) return refuse(res, 422, problem);
    answer(res, 200, pictureJson(*picture));
}

// These words are the "state" of the run's JSON, so changing one changes what the page receives.
// Without a default, a compiler that warns of unhandled enumerators points here when RunState
// grows.
const char* stateName(RunState state) {
    switch (state) {
        case RunState::queued:
            return "queued";
        case RunState::running:
            return "running";
        case RunState::done:
            return "done";
        case RunState::refused:
            return "refused";
        case RunState::cancelled:
            return "cancelled";
    }
    return "";
}

// The summary the command line prints, a row a line: what is counted, and its count.
json summaryRows(const std::string& summary) {
    // An array from the start, so that an empty summary is sent as [] and not as null.
    json rows = json::array();
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(':');
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        if (colon == std::string::npos) {
            rows.push_back({line.substr(start), ""});
            continue;
        }
        // Cuts at the first colon and drops the spaces around the parts: "  Pedras: 120" has start
        // 2, colon 8 and value 10, and becomes ["Pedras", "120"]. Nothing after the colon gives an
        // empty count.
        const std::size_t value = line.find_first_not_of(' ', colon + 1);
        rows.push_back({line.substr(start, colon - start),
                        value == std::string::npos ? "" : line.substr(value)});
    }
    return rows;
}

json runJson(RunSlot& slot) {
    // Read once, since the run may change it meanwhile: the state sent and the fields chosen below
    // then agree.
    const RunState state = slot.progress.state;
    json body = {{"id", slot.id},
                 {"state", stateName(state)},
                 {"step", slot.progress.step.load()},
                 {"steps", slot.progress.steps.load()}};
    // Until the run is done or refused, its outcome is left unread; a cancelled run also answers
    // with its progress alone.
    if (state != RunState::done && state != RunState::refused) return body;
    // Held until the return; body takes copies, so nothing in the answer refers to the outcome
    // after the lock is released.
    std::lock_guard lock(slot.mutex);
    const RunOutcome& outcome = slot.outcome;
    body["refusal"] = outcome.refusal;
    body["option"] = outcome.option;
    if (state == RunState::refused) return body;
    // The seed as parsed, which is the one the pavement was made with, whether the page gave it or
    // valueArguments added the request's.
    body["seed"] = outcome.options.seed.value_or(0);
    body["preview"] = "/api/runs/" + std::to_string(slot.id) + "/pavement.png";
    body["summary"] = summaryRows(outcome.summary);
    // Stays an empty array when the order download was refused or its CSV could not be written.
    body["order"] = outcome.order;
    json downloads = json::array();
    for (const DownloadOffer& offer : outcome.downloads)
        downloads.push_back({{"id", offer.id}, {"label", offer.label}, {"refusal", offer.refusal}});
    body["downloads"] = downloads;
    return body;
}

// {"picture": id, "values": {"--fill": "rows", ...}, "replaces": id}
void startRun(Studio& studio, const httplib::Request& req, httplib::Response& res) {
    // With exceptions off, malformed JSON becomes a discarded value, which is not an object and so
    // falls into the 400 below. The key is looked for before it is read, because [] on a const
    // object must not be given a missing key.
    const json body = json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("picture") || !body["picture"].is_number_integer())
        return refuse(res, 400, "Pedido invalido.");
    std::optional<StoredPicture> picture = findPicture(studio.pictures, body["picture"].get<int>());
    if (!picture) return refuse(res, 404, "Esta imagem ja nao esta no estudio; abra-a de novo.");
    // The studio's seed serves only when the values hold no --seed.
    RunRequest request{picture->path, picture->name, {}, studio.seed};
    if (body.contains("values")) {
        if (!body["values"].is_object()) return refuse(res, 400, "Pedido invalido.");
        // Only the shape is checked here; a flag that is on comes as "". Unknown names and
        // overlong values are refused later by valueArguments, as a refusal of the run and not as
        // a 400.
        for (const auto& [name, value] : body["values"].items()) {
            if (!value.is_string()) return refuse(res, 400, "Pedido invalido.");
            request.values.emplace_back(name, value.get<std::string>());
        }
    }
    // A missing "replaces", or one that is not an integer, is passed on as 0 and does not refuse
    // the request.
    int replaces = 0;
    if (body.contains("replaces") && body["replaces"].is_number_integer())
        replaces = body["replaces"].get<int>();
    std::shared_ptr<RunSlot> slot = submitRun(studio.runs, std::move(request), replaces);
    if (!slot)
        return refuse(res, 503,
                      "O estudio esta ocupado: " + std::to_string(studio.runs.limits.waiting) +
                          " pavimentos ja esperam a vez. Tente de novo em instantes.");
    // 202, because the run is only queued: the page follows it by its id through the route of
    // single runs.
    answer(res, 202, runJson(*slot));
}

// Needs a route whose first group is the run's id in at most nine digits: 999999999 fits an int,
// so stoi cannot throw. A route with a looser pattern would break that. Null when the run is not
// found.
std::shared_ptr<RunSlot> runOf(Studio& studio, const httplib::Request& req) {
    return findRun(studio.runs, std::stoi(req.matches[1]));
}

}  // namespace

// The handlers keep a reference to studio, which must therefore outlive the server's listening.
void serveStudio(httplib::Server& server, Studio& studio) {
    // This limit of httplib's holds for the whole server, so it is set to the larger one; guard
    // applies the smaller one by path.
    server.set_payload_max_length(studio.limits.pictureBytes);
    server.set_pre_routing_handler([&studio](const httplib::Request& req, httplib::Response& res) {
        return guard(studio, req, res);
    });
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        // Nothing from elsewhere, and no other site may frame the page to click on it.
        res.set_header("Content-Security-Policy",
                       "default-src 'self'; img-src 'self' blob: data:; style-src 'unsafe-inline'; "
                       "script-src 'unsafe-inline'; frame-ancestors 'none'");
        res.set_header("X-Frame-Options", "DENY");
        res.set_content(studioPage(), "text/html; charset=utf-8");
    });
    server.Get("/api/options", [&studio](const httplib::Request&, httplib::Response& res) {
        json body = {{"options", optionTableJson()},
                     {"seed", studio.seed},
                     {"limits",
                      {{"pictureBytes", studio.limits.pictureBytes},
                       {"runsAtOnce", studio.runs.limits.atOnce},
                       {"runsWaiting", studio.runs.limits.waiting}}}};
        // Made an object first, so that a command line without values gives {} and not null.
        // "picture" is left out altogether when there is none.
        body["values"] = json::object();
        for (const auto& [name, value] : studio.firstValues) body["values"][name] = value;
        if (std::optional<StoredPicture> first = findPicture(studio.pictures, studio.firstPicture))
            body["picture"] = pictureJson(*first);
        answer(res, 200, body);
    });
    // Taking a ContentReader makes httplib hand over the body unread, so that a large picture is
    // not gathered in req.body first.
    server.Post("/api/pictures", [&studio](const httplib::Request& req, httplib::Response& res,
                                           const httplib::ContentReader& reader) {
        receivePicture(studio, req, res, reader);
    });
    server.Get(R"(/api/pictures/(\d{1,9}))",
               [&studio](const httplib::Request& req, httplib::Response& res) {
                   std::optional<StoredPicture> picture =
                       findPicture(studio.pictures, std::stoi(req.matches[1]));
                   if (!picture || picture->contentType.empty())
                       return refuse(res, 404, "Imagem indisponivel.");
                   sendFile(res, picture->path, picture->contentType, "");
               });
    server.Post("/api/runs", [&studio](const httplib::Request& req, httplib::Response& res) {
        startRun(studio, req, res);
    });
    server.Get(R"(/api/runs/(\d{1,9}))",
               [&studio](const httplib::Request& req, httplib::Response& res) {
                   std::shared_ptr<RunSlot> slot = runOf(studio, req);
                   if (!slot) return refuse(res, 404, "Este pavimento ja nao esta no estudio.");
                   answer(res, 200, runJson(*slot));
               });
    server.Post(R"(/api/runs/(\d{1,9})/cancel)",
                [&studio](const httplib::Request& req, httplib::Response& res) {
                    // The answer is the same whether or not such a run exists; what became of it
                    // is read from the run's own route.
                    cancelRun(studio.runs, std::stoi(req.matches[1]));
                    answer(res, 200, {{"cancelled", true}});
                });
    server.Get(R"(/api/runs/(\d{1,9})/pavement\.png)",
               [&studio](const httplib::Request& req, httplib::Response& res) {
                   std::shared_ptr<RunSlot> slot = runOf(studio, req);
                   std::string path;
                   // The path is copied under the lock and the file sent after it is released. An
                   // unknown run and an unfinished one both leave path empty and share the 404.
                   if (slot && slot->progress.state == RunState::done) {
                       std::lock_guard lock(slot->mutex);
                       path = slot->outcome.previewPath;
                   }
                   if (path.empty()) return refuse(res, 404, "Pavimento indisponivel.");
                   sendFile(res, path, "image/png", "");
               });
    server.Get(R"(/api/runs/(\d{1,9})/files/([a-z]{1,16}))", [&studio](const httplib::Request& req,
                                                                       httplib::Response& res) {
        std::shared_ptr<RunSlot> slot = runOf(studio, req);
        // The name in the address only picks a row of the download table; the path, the type and
        // the name offered to the browser come from that row and the run's id.
        const DownloadSpec* spec = downloadNamed(req.matches[2]);
        if (!slot || !spec) return refuse(res, 404, "Arquivo indisponivel.");
        std::string problem;
        const std::string path = downloadFile(*slot, spec->id, studio.runs.folder, problem);
        // The run and the kind of file both exist here, so a file that cannot be had is a 409 with
        // the reason given by downloadFile.
        if (path.empty()) return refuse(res, 409, problem);
        sendFile(res, path, spec->contentType,
                 std::string("pavimento-") + std::to_string(slot->id) + "-" + spec->id +
                     spec->extension);
    });
}

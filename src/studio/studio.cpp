// The studio's life: its folder, its server, its runs, and its end on a signal. The
// signals are taken by one thread of the studio's with sigwait, never by a handler,
// so ending is ordinary code: the server stopped, the runs cancelled, the folder gone.
#include "studio/studio.h"

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "app/fatalError.h"
#include "image/imageLibrary.h"
#include "output/templateFonts.h"
#include "studio/firstValues.h"
#include "studio/pictureStore.h"
#include "studio/privateFolder.h"
#include "studio/studioServer.h"

namespace {

// The signals that end the studio, blocked in every thread it starts (the mask is
// inherited) and taken only by the one that waits for them.
sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    return set;
}

// The command line's picture, copied into the studio's folder and read as any other.
void admitFirstPicture(Studio& studio, const std::string& picture) {
    if (picture.empty()) return;
    int id = 0;
    const std::string path = newPicturePath(studio.pictures, id);
    std::error_code error;
    std::string problem = "Nao foi possivel abrir " + picture + ".";
    if (std::filesystem::copy_file(picture, path, error) &&
        admitPicture(studio.pictures, id, path, std::filesystem::path(picture).filename().string(),
                     problem))
        studio.firstPicture = id;
    else
        std::fprintf(stderr, "%s\n", problem.c_str());
}

// Only one process may listen on the studio's port: cpp-httplib's default socket would
// share it (SO_REUSEPORT) with any other of the same user's, which would then get half
// the page's requests. listening is the socket, once made.
void ownPortAlone(httplib::Server& server, int& listening) {
    server.set_socket_options([&listening](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = socket;
    });
}

// The port bound, or -1. cpp-httplib 0.11 listens with a backlog of 5 connections,
// built into Debian's library: a page and a few clients opening connections at once
// overflow it, and the kernel then resets some of them. Listening again on the same
// socket only makes the backlog longer.
int bindPort(httplib::Server& server, const Options& options) {
    int listening = -1;
    ownPortAlone(server, listening);
    const int port = options.port
                         ? (server.bind_to_port("127.0.0.1", *options.port) ? *options.port : -1)
                         : server.bind_to_any_port("127.0.0.1");
    if (port > 0 && listening >= 0) listen(listening, 256);
    return port;
}

}  // namespace

int runStudio(const Options& options, const std::vector<std::string>& arguments) {
    // A failure of the studio's ends it at once: nobody is at its console to press a key.
    pauseAfterFailures(false);
    initImageLibrary();
    if (!startTemplateFonts()) outOfMemory();
    const sigset_t signals = endingSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::optional<std::string> folder = makePrivateFolder();
    if (!folder) throw Refusal{"Nao foi possivel criar a pasta temporaria do estudio.\n"};
    Studio studio;
    studio.seed = options.seed.value_or(static_cast<uint32_t>(std::time(nullptr)));
    studio.firstValues = firstValues(arguments);
    studio.pictures.folder = studio.runs.folder = *folder;
    httplib::Server server;
    studio.port = bindPort(server, options);
    if (studio.port <= 0) {
        removeFolder(*folder);
        throw Refusal{"A porta " + std::to_string(options.port.value_or(0)) +
                      " de 127.0.0.1 nao esta livre; escolha outra com --port.\n"};
    }
    serveStudio(server, studio);
    admitFirstPicture(studio, options.picture);
    startWorkers(studio.runs);

    std::atomic<bool> signalled{false}, ended{false};
    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        signalled = true;
        // A signal that comes before the server has begun to listen would find nothing
        // to stop: it waits for the listening to begin (or to have ended).
        while (!server.is_running() && !ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server.stop();
    });
    std::printf("Estudio aberto em http://127.0.0.1:%d/ (Ctrl+C encerra)\n", studio.port);
    std::fflush(stdout);
    server.listen_after_bind();
    ended = true;
    // The server ended of itself: the waiting thread is woken by a signal of our own.
    if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    stopWorkers(studio.runs);
    removeFolder(*folder);
    std::printf("Estudio encerrado.\n");
    return 0;
}

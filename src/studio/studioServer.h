// The studio's HTTP side: the page, the option table, the pictures, the runs and their
// files, every request checked first by the guard. cpp-httplib does the HTTP.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <httplib.h>

#include "studio/pictureStore.h"
#include "studio/runQueue.h"

struct StudioLimits {
    uint64_t pictureBytes = 64ull << 20;  // the largest picture taken
    uint64_t requestBytes = 64ull << 10;  // the largest body of any other request
};

struct Studio {
    StudioLimits limits;
    int port = 0;
    uint32_t seed = 0;     // for runs that give none: the same pavement until the page says
    int firstPicture = 0;  // the picture of the command line, 0 for none
    std::vector<std::pair<std::string, std::string>> firstValues;  // the command line's
    PictureStore pictures;
    RunQueue runs;
};

// Every route of the studio on server.
void serveStudio(httplib::Server& server, Studio& studio);

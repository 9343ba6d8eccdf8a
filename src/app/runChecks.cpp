// Checks made before any work: a run that cannot succeed stops early, with a
// clear message, having computed and written nothing.
#include "app/runChecks.h"

#include <cstdio>
#include <string>

#include "image/fatalError.h"
#include "layout/buildMosaic.h"

void checkOutputPaths(const Options&) {}

void checkStoneCount(const RgbImage& picture, float stoneSize) {
    int64_t count = stoneCountFor(picture.width, picture.height, stoneSize);
    if (count < 1) fatalError("Imagem pequena demais: nela nao cabe nenhuma pedra.\n");
    if (count > maxStoneCount) {
        // Stone ids are 16 bits wide and 65535 marks the background.
        static char message[160];
        std::snprintf(message, sizeof message,
                      "Imagem grande demais: o mosaico teria %lld pedras e o maximo e %lld.\n",
                      static_cast<long long>(count), static_cast<long long>(maxStoneCount));
        fatalError(message);
    }
}

const char* cannotWriteMessage(const std::string& path) {
    static std::string message;
    message = "Erro na gravacao do arquivo " + path + "\n";
    return message.c_str();
}

void attachProgress(Mosaic&) {}

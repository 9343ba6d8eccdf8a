// The memory model's estimate for a run, as the program works it out from the
// picture's header: takes the program's own options and prints the estimated peak in
// bytes, decoding no pixel. bench/memoryModel.sh holds it against measured peaks.
#include <cstdio>

#include "app/chooseStoneSize.h"
#include "app/drawingSize.h"
#include "app/memory.h"
#include "app/options.h"
#include "image/loadImage.h"

int main(int argc, char** argv) {
    Options options;
    if (parseOptions(argc, argv, options) != ParseOutcome::run) return 2;
    PictureHeader header;
    // The check keeps the header and refuses, so that no pixel is decoded; a drawing
    // is sized as the run would draw it.
    const HeaderCheck keep = [&header, &options](PictureHeader& read) {
        if (sizeDrawingForRun(options, read)) return false;
        header = read;
        return false;
    };
    if (readImageFile(options.picture, keep).failure != LoadFailure::refused) {
        std::fprintf(stderr, "%s: the picture's header cannot be read\n", argv[0]);
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(estimatePeakMemory(
                              options, header, headerStoneSize(options, header.width))));
    return 0;
}

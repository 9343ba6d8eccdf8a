// The PNG's writing time in the flat and the stone look, on one pavement made once from
// the program's own options: the two written in turns, ROUNDS times each (the first
// argument), to an anonymous file, and their medians and ratio printed.
// Usage: look_time ROUNDS [program options] PICTURE   (bench/stoneLook.sh runs it pinned)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "output/pavementFormats.h"
#include "timedPipeline.h"

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// One PNG written whole, in seconds of the wall clock; a negative time when it failed.
double pngSeconds(const Pavement& pavement, double scale, const PavementLook& look) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return -1.0;
    const auto start = std::chrono::steady_clock::now();
    const bool written = writePng(file, pavement, scale, look) && std::fflush(file) == 0;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fclose(file);
    return written ? seconds : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 0;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: %s ROUNDS [options] PICTURE\n", argv[0]);
        return 2;
    }
    argv[1] = argv[0];
    TimedPipeline timed;
    if (!runTimedPipeline(argc - 1, argv + 1, timed)) return 2;
    const Pavement& pavement = timed.run->pavement;
    const uint32_t seed = timed.options.seed.value_or(0);
    std::vector<double> flat, stone;
    for (int round = 0; round < rounds; ++round) {
        flat.push_back(pngSeconds(pavement, timed.options.scale, {LookKind::flat, seed}));
        stone.push_back(pngSeconds(pavement, timed.options.scale, {LookKind::stone, seed}));
        if (flat.back() < 0 || stone.back() < 0) {
            std::fprintf(stderr, "a PNG could not be written\n");
            return 1;
        }
        std::printf("round %d: flat %.3f s, stone %.3f s\n", round + 1, flat.back(), stone.back());
    }
    const double f = median(flat), s = median(stone);
    std::printf("stones %d, medians of %d: flat %.3f s, stone %.3f s, stone / flat %.2f\n",
                stoneCount(pavement), rounds, f, s, s / f);
    return 0;
}

// Memory that runs out, from the inside: a worker thread's failure reaches the
// calling thread, the file writer removes its temporary file however the writing
// failed, the reader says memory ran out rather than that the picture is too large,
// and what escapes every catch still ends with the memory message and status 1.
#include <Magick++.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/fatalError.h"
#include "image/loadImage.h"
#include "limitedMemory.h"
#include "output/interruptCleanup.h"
#include "output/outputFile.h"
#include "pavementFiles.h"
#include "threads/workers.h"

namespace {

// Sets TESSELMAR_THREADS for one test, so that the work is shared out over threads
// even on a machine of one core.
struct ThreadCount {
    explicit ThreadCount(const char* count) { setenv("TESSELMAR_THREADS", count, 1); }
    ~ThreadCount() { unsetenv("TESSELMAR_THREADS"); }
};

TEST(SharedWork, WhatAWorkerThrowsIsThrownOnTheCallingThreadOnceAllAreJoined) {
    ThreadCount four("4");
    const std::thread::id caller = std::this_thread::get_id();
    struct Case {
        const char* name;
        bool onCaller;  // the calling thread throws, or one started for the call
    } cases[] = {{"a started thread throws", false}, {"the calling thread throws", true}};
    for (const Case& c : cases) {
        std::atomic<int> running = 0;
        std::atomic<bool> thrown = false;
        auto worker = [&](ChunkCounter& counter) {
            ++running;
            struct Leaving {
                std::atomic<int>& running;
                ~Leaving() { --running; }
            } leaving{running};
            int64_t begin = 0, end = 0;
            while (counter.take(begin, end)) {
                bool mine = (std::this_thread::get_id() == caller) == c.onCaller;
                if (mine && !thrown.exchange(true)) throw std::bad_alloc();
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        };
        EXPECT_THROW(shareWork(4000, 1, worker), std::bad_alloc) << c.name;
        EXPECT_EQ(running, 0) << c.name << ": a thread outlived the call";
        EXPECT_TRUE(thrown) << c.name;
    }
    // Without a failure every chunk is done.
    std::atomic<int64_t> sum = 0;
    parallelFor(1000, 7, [&](int64_t i) { sum += i; });
    EXPECT_EQ(sum, 999 * 1000 / 2);
}

TEST(WriteFileAtomically, RemovesItsTemporaryFileHoweverTheWritingFails) {
    struct Case {
        const char* name;
        std::function<bool(std::FILE*)> write;
        bool throwsOutOfMemory;  // otherwise returns false
    } cases[] = {
        {"the writer throws",
         [](std::FILE* file) -> bool {
             std::fputs("half", file);
             throw std::bad_alloc();
         },
         true},
        {"a library's allocation failed",
         [](std::FILE* file) {
             std::fputs("half", file);
             errno = ENOMEM;
             return false;
         },
         true},
        {"the disk is full",
         [](std::FILE* file) {
             std::fputs("half", file);
             errno = ENOSPC;
             return false;
         },
         false},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        { std::ofstream(folder / "old.svg") << "whole"; }
        if (c.throwsOutOfMemory)
            EXPECT_THROW(writeFileAtomically(folder / "old.svg", c.write), std::bad_alloc)
                << c.name;
        else
            EXPECT_FALSE(writeFileAtomically(folder / "old.svg", c.write)) << c.name;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"old.svg"}) << c.name;
        EXPECT_EQ(fileBytes(folder / "old.svg"), "whole") << c.name << ": the target was touched";
    }
}

Magick::Blob encoded(const char* format, int width, int height, bool interlaced = false) {
    Magick::InitializeMagick(nullptr);
    Magick::Image image(Magick::Geometry(width, height), Magick::Color("white"));
    image.magick(format);
    if (interlaced) image.interlaceType(Magick::LineInterlace);
    Magick::Blob blob;
    image.write(&blob);
    return blob;
}

// A picture whose file is small and whose pixels are many: 4096 x 4096 needs 48 MB as
// RGB, the imaging library's copy 128 MB more.
TEST(ReadingOutOfMemory, SaysMemoryRanOutNotThatThePictureIsTooLarge) {
    if (TESSELMAR_UNDER_ASAN) GTEST_SKIP() << "AddressSanitizer runs under no address-space limit";
    // The library is set up before the child is limited: only reading is measured.
    const Magick::Blob small = encoded("PNG", 8, 8);
    ASSERT_EQ(readImageBytes(small.data(), small.length()).failure, LoadFailure::none);
    const std::string tooWide = "P5\n16388 4\n255\n" + std::string(65552, '\0');
    constexpr int64_t mebibyte = 1 << 20;
    struct Case {
        const char* name;
        Magick::Blob blob;
        int64_t room;
        LoadFailure expected;
    } cases[] = {
        {"PNG, read by libpng", encoded("PNG", 4096, 4096), 16 * mebibyte,
         LoadFailure::outOfMemory},
        {"JPEG, read by the library", encoded("JPEG", 4096, 4096), 64 * mebibyte,
         LoadFailure::outOfMemory},
        {"GIF, read by the library", encoded("GIF", 4096, 4096), 64 * mebibyte,
         LoadFailure::outOfMemory},
        // Decoders that tell of a failed allocation in words of their own.
        {"interlaced PNG, read by the library", encoded("PNG", 4096, 4096, true), 64 * mebibyte,
         LoadFailure::outOfMemory},
        {"WebP, read by the library", encoded("WEBP", 4096, 4096), 64 * mebibyte,
         LoadFailure::outOfMemory},
        {"PNG with room enough", encoded("PNG", 4096, 4096), 1024 * mebibyte, LoadFailure::none},
        {"past the size limit, short of memory", Magick::Blob(tooWide.data(), tooWide.size()),
         16 * mebibyte, LoadFailure::tooLarge},
    };
    for (const Case& c : cases) {
        int status = runWithRoom(c.room, [&c] {
            return static_cast<int>(readImageBytes(c.blob.data(), c.blob.length()).failure);
        });
        EXPECT_EQ(status, static_cast<int>(c.expected)) << c.name;
    }
}

// What escapes every catch: thrown on a thread of its own, it would reach
// std::terminate. The child's standard error goes to a file read afterwards.
int terminateOnAThread(const std::string& errors, const std::string& pendingPattern,
                       bool outOfMemory) {
    int log = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, STDERR_FILENO);
    std::vector<char> name(pendingPattern.begin(), pendingPattern.end());
    name.push_back('\0');
    PendingFile pending;
    if (createPendingFile(name.data(), pending) < 0) return 99;
    endEveryOutOfMemoryAlike();
    std::thread([outOfMemory] {
        if (outOfMemory) throw std::bad_alloc();
        throw std::logic_error("a bug");
    }).join();
    return 98;
}

TEST(OutOfMemoryAnywhere, EndsWithTheMessageStatusOneAndNoTemporaryFile) {
    ScratchFolder folder;
    int status = runWithRoom(INT64_C(1) << 40, [&folder] {
        return terminateOnAThread(folder / "errors.txt", folder / ".out.png.XXXXXX", true);
    });
    EXPECT_EQ(status, 1);
    EXPECT_NE(fileBytes(folder / "errors.txt").find("Memoria insuficiente"), std::string::npos)
        << fileBytes(folder / "errors.txt");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"errors.txt"});

    // Anything else is a bug, and still aborts.
    status = runWithRoom(INT64_C(1) << 40, [&folder] {
        return terminateOnAThread(folder / "errors.txt", folder / ".out.png.XXXXXX", false);
    });
    EXPECT_EQ(status, 128 + SIGABRT);
}

}  // namespace

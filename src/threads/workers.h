// Work shared out over the processor's cores for the duration of one call: the
// calling thread and a few started for it take chunks of a range from one counter,
// and the call returns once all of them are done. Nothing waits by spinning, and no
// thread outlives the call, so a busy machine only slows the work, never stalls it.
// What a worker throws (memory that ran out) is thrown again by the call itself, on
// the calling thread, once every thread is joined.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "threads/usableCpus.h"

// How many threads share the work: TESSELMAR_THREADS when it names a positive
// number, otherwise one a processor the process may use.
inline int workerCount() {
    if (const char* text = std::getenv("TESSELMAR_THREADS")) {
        char* end = nullptr;
        long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n >= 1) return static_cast<int>(std::min(n, 256L));
    }
    return usableCpus();
}

// The chunks of [0, count), handed out in turn.
class ChunkCounter {
public:
    ChunkCounter(int64_t count, int64_t chunk)
        : count_(count), chunk_(std::max<int64_t>(chunk, 1)) {}
    // The next chunk [begin, end), or false when none is left.
    bool take(int64_t& begin, int64_t& end) {
        begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
        if (begin >= count_) return false;
        end = std::min(begin + chunk_, count_);
        return true;
    }
    int64_t chunks() const { return (count_ + chunk_ - 1) / chunk_; }
    // No chunk is handed out any more; those already taken are finished.
    void stop() { next_.store(count_, std::memory_order_relaxed); }

private:
    std::atomic<int64_t> next_{0};
    int64_t count_, chunk_;
};

// The first exception a worker throws, kept to be thrown again on the calling
// thread: one escaping a thread of its own would end the process on the spot,
// bypassing the program's message and the removal of its unfinished files.
class WorkerFailure {
public:
    // Runs worker(counter); what it throws stops the sharing out and is kept.
    template <typename Worker>
    void guard(const Worker& worker, ChunkCounter& counter) {
        try {
            worker(counter);
        } catch (...) {
            counter.stop();
            std::lock_guard lock(mutex_);
            if (!first_) first_ = std::current_exception();
        }
    }
    void rethrow() const {
        if (first_) std::rethrow_exception(first_);
    }

private:
    std::mutex mutex_;
    std::exception_ptr first_;
};

// Runs worker(counter) on each thread; every worker takes chunks until none is left,
// keeping whatever scratch it needs for itself. Threads are started only when there
// is more than one chunk for them, and never more than threadLimit in all. A worker
// that throws stops the others from taking new chunks; the call rethrows it.
template <typename Worker>
void shareWork(int64_t count, int64_t chunk, const Worker& worker, int threadLimit = 256) {
    ChunkCounter counter(count, chunk);
    WorkerFailure failure;
    const auto threads = static_cast<int>(
        std::min<int64_t>({workerCount(), counter.chunks(), std::max(threadLimit, 1)}));
    std::vector<std::thread> others;
    try {
        others.reserve(static_cast<std::size_t>(threads));
        for (int t = 1; t < threads; ++t)
            others.emplace_back([&] { failure.guard(worker, counter); });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones there are, this one included, do it all.
    } catch (const std::bad_alloc&) {
        // Nor memory for the record of another thread: the same.
    }
    failure.guard(worker, counter);
    for (std::thread& thread : others) thread.join();
    failure.rethrow();
}

// body(i) for every i of [0, count), in chunks shared out over the threads.
template <typename Body>
void parallelFor(int64_t count, int64_t chunk, const Body& body) {
    shareWork(count, chunk, [&body](ChunkCounter& counter) {
        int64_t begin = 0, end = 0;
        while (counter.take(begin, end))
            for (int64_t i = begin; i < end; ++i) body(i);
    });
}

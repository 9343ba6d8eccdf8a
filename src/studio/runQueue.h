// The studio's runs: at most a few at once, a few more waiting, the rest refused with a
// message; each one stoppable by its id, and only the last finished ones kept, so that
// the studio's memory stays bounded however many pages ask.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "studio/studioRun.h"

struct RunLimits {
    int atOnce = 2;   // runs computed at once
    int waiting = 8;  // runs waiting their turn; one more is refused
    int kept = 6;     // finished runs whose pavement and files are kept for downloads
};

// One run the studio knows of: its request, its progress, and once finished, what it
// made. outcome and written are read and changed under mutex.
struct RunSlot {
    int id = 0;
    RunRequest request;
    RunProgress progress;
    std::mutex mutex;
    RunOutcome outcome;
    std::map<std::string, std::string> written;  // download id -> its file in the folder
};

struct RunQueue {
    RunLimits limits;
    std::string folder;  // the studio's private folder
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<RunSlot>> waiting;
    std::map<int, std::shared_ptr<RunSlot>> runs;  // every run still known, by id
    std::deque<int> finished;                      // oldest first
    int nextId = 1;
    bool stopping = false;
    std::mutex draws;  // the C library's generator, one run at a time
    std::vector<std::thread> workers;
};

void startWorkers(RunQueue& queue);
// Cancels every run, waits for the workers and forgets every run and its files.
void stopWorkers(RunQueue& queue);

// The new run, queued; nothing when too many wait already. A run it replaces (by id;
// 0 for none) is cancelled first.
std::shared_ptr<RunSlot> submitRun(RunQueue& queue, RunRequest request, int replaces);
std::shared_ptr<RunSlot> findRun(RunQueue& queue, int id);
void cancelRun(RunQueue& queue, int id);

// The file of a finished run's download, written on first demand and kept with the run;
// in problem the message when it cannot be.
std::string downloadFile(RunSlot& slot, const std::string& id, const std::string& folder,
                         std::string& problem);

// The run queue: worker threads take the oldest waiting run; a finished run pushes the
// oldest one kept out, with its files.
#include "studio/runQueue.h"

#include <cstdio>
#include <utility>

#include "app/runPlan.h"
#include "studio/downloads.h"

namespace {

void forgetFiles(RunSlot& slot, const std::string& folder) {
    std::lock_guard lock(slot.mutex);
    std::remove((folder + "/run-" + std::to_string(slot.id) + "-order.csv").c_str());
    if (!slot.outcome.previewPath.empty()) std::remove(slot.outcome.previewPath.c_str());
    for (const auto& [id, path] : slot.written) std::remove(path.c_str());
    slot.written.clear();
    slot.outcome.pavement.reset();
}

// Called with the queue locked.
void keepFinished(RunQueue& queue, int id) {
    queue.finished.push_back(id);
    while (static_cast<int>(queue.finished.size()) > queue.limits.kept) {
        auto oldest = queue.runs.find(queue.finished.front());
        queue.finished.pop_front();
        if (oldest == queue.runs.end()) continue;
        forgetFiles(*oldest->second, queue.folder);
        queue.runs.erase(oldest);
    }
}

void perform(RunQueue& queue, RunSlot& slot) {
    const std::string prefix = "run-" + std::to_string(slot.id);
    RunOutcome outcome;
    RunState state = RunState::cancelled;
    try {
        if (!slot.progress.cancelled) {
            slot.progress.state = RunState::running;
            outcome = performRun(slot.request, slot.progress, queue.draws, queue.folder, prefix);
            state = outcome.refusal.empty() ? RunState::done : RunState::refused;
        }
    } catch (const RunCancelled&) {
        state = RunState::cancelled;
    }
    {
        std::lock_guard lock(slot.mutex);
        slot.outcome = std::move(outcome);
    }
    slot.progress.state = state;
}

void work(RunQueue& queue) {
    for (;;) {
        std::shared_ptr<RunSlot> slot;
        {
            std::unique_lock lock(queue.mutex);
            queue.wake.wait(lock, [&] { return queue.stopping || !queue.waiting.empty(); });
            if (queue.stopping) return;
            slot = queue.waiting.front();
            queue.waiting.pop_front();
        }
        perform(queue, *slot);
        std::lock_guard lock(queue.mutex);
        keepFinished(queue, slot->id);
    }
}

}  // namespace

void startWorkers(RunQueue& queue) {
    for (int i = 0; i < queue.limits.atOnce; ++i)
        queue.workers.emplace_back([&queue] { work(queue); });
}

void stopWorkers(RunQueue& queue) {
    {
        std::lock_guard lock(queue.mutex);
        queue.stopping = true;
        for (auto& [id, slot] : queue.runs) slot->progress.cancelled = true;
    }
    queue.wake.notify_all();
    for (std::thread& worker : queue.workers) worker.join();
    queue.workers.clear();
    for (auto& [id, slot] : queue.runs) forgetFiles(*slot, queue.folder);
    queue.runs.clear();
    queue.waiting.clear();
}

std::shared_ptr<RunSlot> submitRun(RunQueue& queue, RunRequest request, int replaces) {
    std::shared_ptr<RunSlot> slot;
    {
        std::lock_guard lock(queue.mutex);
        if (auto old = queue.runs.find(replaces); old != queue.runs.end())
            old->second->progress.cancelled = true;
        // Waiting runs that were cancelled leave their place to the new one.
        std::erase_if(queue.waiting, [&](const std::shared_ptr<RunSlot>& waiting) {
            if (!waiting->progress.cancelled) return false;
            waiting->progress.state = RunState::cancelled;
            keepFinished(queue, waiting->id);
            return true;
        });
        if (static_cast<int>(queue.waiting.size()) >= queue.limits.waiting) return nullptr;
        slot = std::make_shared<RunSlot>();
        slot->id = queue.nextId++;
        slot->request = std::move(request);
        queue.runs[slot->id] = slot;
        queue.waiting.push_back(slot);
    }
    queue.wake.notify_one();
    return slot;
}

std::shared_ptr<RunSlot> findRun(RunQueue& queue, int id) {
    std::lock_guard lock(queue.mutex);
    auto found = queue.runs.find(id);
    return found == queue.runs.end() ? nullptr : found->second;
}

void cancelRun(RunQueue& queue, int id) {
    if (std::shared_ptr<RunSlot> slot = findRun(queue, id)) slot->progress.cancelled = true;
}

std::string downloadFile(RunSlot& slot, const std::string& id, const std::string& folder,
                         std::string& problem) {
    const DownloadSpec* spec = downloadNamed(id);
    std::lock_guard lock(slot.mutex);
    if (!spec || slot.progress.state != RunState::done || !slot.outcome.pavement) {
        problem = "Este pavimento ja nao esta disponivel; refaca-o.";
        return "";
    }
    const DownloadOffer* offer = nullptr;
    for (const DownloadOffer& each : slot.outcome.downloads)
        if (each.id == id) offer = &each;
    if (!offer || !offer->refusal.empty()) {
        problem = offer ? offer->refusal : "Arquivo indisponivel.";
        return "";
    }
    if (auto known = slot.written.find(id); known != slot.written.end()) return known->second;
    const std::string path =
        folder + "/run-" + std::to_string(slot.id) + "-file-" + spec->id + spec->extension;
    problem = writeDownload(*spec, *slot.outcome.pavement, offer->options, path);
    if (!problem.empty()) return "";
    slot.written[id] = path;
    return path;
}

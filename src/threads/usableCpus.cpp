// The processor count that the work is shared out over. The machine's core count
// overstates it under taskset or a container's quota, where threads beyond it only
// queue for the same processors.
#include "threads/usableCpus.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "threads/cgroupFolders.h"

namespace {

int affinityCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// One level's quota as whole processors, 0 where it sets none. v2 writes
// "quota period" or "max period" in cpu.max; v1 its two numbers apart, -1 for none.
int levelQuota(const std::string& folder, bool v1) {
    double quota = -1, period = 0;
    if (v1) {
        std::ifstream(folder + "/cpu.cfs_quota_us") >> quota;
        std::ifstream(folder + "/cpu.cfs_period_us") >> period;
    } else {
        std::ifstream in(folder + "/cpu.max");
        std::string first;
        if (in >> first >> period && first != "max") quota = std::atof(first.c_str());
    }
    if (quota <= 0 || period <= 0) return 0;
    return std::max(1, static_cast<int>(std::ceil(quota / period)));
}

}  // namespace

int cpuQuota(const std::string& cgroupFile, const std::string& mountInfoFile) {
    int tightest = 0;
    for (const CgroupHierarchy& hierarchy : cgroupHierarchies("cpu", cgroupFile, mountInfoFile))
        for (const std::string& folder : hierarchy.folders)
            if (int quota = levelQuota(folder, hierarchy.v1); quota > 0)
                tightest = tightest == 0 ? quota : std::min(tightest, quota);
    return tightest;
}

int usableCpus() {
    static const int count = [] {
        const int quota = cpuQuota();
        return quota > 0 ? std::min(affinityCount(), quota) : affinityCount();
    }();
    return count;
}

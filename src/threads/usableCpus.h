// How many processors the process may use: those its affinity mask allows, fewer
// when a cgroup's CPU quota grants less time than that.
#pragma once

#include <string>

// The count, at least 1, read from the system once and kept: it does not change
// while a run lasts.
int usableCpus();

// The whole processors a cgroup quota grants (rounded up), or 0 for no quota, from
// the files under cgroupFile and mountInfoFile.
int cpuQuota(const std::string& cgroupFile = "/proc/self/cgroup",
             const std::string& mountInfoFile = "/proc/self/mountinfo");

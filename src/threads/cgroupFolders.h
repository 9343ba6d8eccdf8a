// Where the kernel tells the process's limits by cgroup: the folders of its cgroup,
// from its own up to the root that is mounted, in each hierarchy that holds a
// controller (the unified one of cgroup v2, or v1's mount of that controller).
#pragma once

#include <string>
#include <vector>

struct CgroupHierarchy {
    bool v1 = false;
    std::vector<std::string> folders;  // the process's own first, the mounted root last
};

// The hierarchies of controller ("memory", "cpu") that the process is in: v2's first,
// then v1's; none when the files say nothing of it.
std::vector<CgroupHierarchy> cgroupHierarchies(
    const std::string& controller, const std::string& cgroupFile = "/proc/self/cgroup",
    const std::string& mountInfoFile = "/proc/self/mountinfo");

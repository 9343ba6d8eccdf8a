// Reading /proc/self/mountinfo and /proc/self/cgroup, which every limit read by
// cgroup needs alike.
#include "threads/cgroupFolders.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace {

struct CgroupMount {
    std::string mountPoint;
    std::string root;  // the hierarchy's folder that is mounted there
};

bool listsController(const std::string& list, const std::string& controller) {
    return ("," + list + ",").find("," + controller + ",") != std::string::npos;
}

// The mount of the hierarchy: cgroup2, or a v1 cgroup mount with the controller
// among its options.
std::optional<CgroupMount> mountOf(const std::string& mountInfoFile, const std::string& controller,
                                   bool v1) {
    std::ifstream in(mountInfoFile);
    for (std::string line; std::getline(in, line);) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::size_t dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        std::istringstream head(line.substr(0, dash)), tail(line.substr(dash + 3));
        std::string id, parent, device, root, mountPoint, type, source, superOptions;
        head >> id >> parent >> device >> root >> mountPoint;
        tail >> type >> source >> superOptions;
        bool holds =
            v1 ? type == "cgroup" && listsController(superOptions, controller) : type == "cgroup2";
        if (holds) return CgroupMount{mountPoint, root};
    }
    return std::nullopt;
}

// The process's path in the hierarchy: v1's line names the controller, v2's has the
// id 0 and no controllers.
std::optional<std::string> pathIn(const std::string& cgroupFile, const std::string& controller,
                                  bool v1) {
    std::ifstream in(cgroupFile);
    for (std::string line; std::getline(in, line);) {
        std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        std::string controllers = line.substr(first + 1, second - first - 1);
        bool match = v1 ? listsController(controllers, controller)
                        : line.compare(0, first, "0") == 0 && controllers.empty();
        if (match) return line.substr(second + 1);
    }
    return std::nullopt;
}

std::vector<std::string> foldersUp(const CgroupMount& mount, const std::string& path) {
    // Inside a cgroup namespace, or a mount of a sub-tree, the path starts at the root
    // that is mounted; a path outside it leaves only the mount itself to read.
    std::string relative = path.compare(0, mount.root.size(), mount.root) == 0
                               ? path.substr(mount.root == "/" ? 0 : mount.root.size())
                               : std::string();
    std::vector<std::string> folders;
    while (true) {
        folders.push_back(mount.mountPoint + relative);
        if (relative.empty() || relative == "/") break;
        relative.erase(relative.rfind('/'));
    }
    return folders;
}

}  // namespace

std::vector<CgroupHierarchy> cgroupHierarchies(const std::string& controller,
                                               const std::string& cgroupFile,
                                               const std::string& mountInfoFile) {
    std::vector<CgroupHierarchy> hierarchies;
    for (bool v1 : {false, true}) {
        std::optional<CgroupMount> mount = mountOf(mountInfoFile, controller, v1);
        std::optional<std::string> path = pathIn(cgroupFile, controller, v1);
        if (mount && path) hierarchies.push_back({v1, foldersUp(*mount, *path)});
    }
    return hierarchies;
}

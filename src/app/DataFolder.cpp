/*
 * Finds the folder for the data, taking the first usable place in turn: the explicit choice, then
 * the program's own folder, then the XDG data home, then HOME. Every place except the program
 * folder goes through made, which turns a relative path into an absolute one, strips trailing
 * slashes and creates whatever is missing through makeFolder. A failure comes back as an empty
 * path with an English problem text.
 */
#include "app/DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool isSystemProgramFolder(const std::string& folder) {
    // Appending "/" before the prefix test makes "/usr/bin" match while "/usrlocal" does not.
    for (const std::string system : {"/usr", "/bin", "/sbin", "/opt"})
        if (folder == system || folder.rfind(system + "/", 0) == 0) return true;
    return false;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes path and any missing parent; the folders made get 0700, as the data is the user's alone.
std::string makeFolder(const std::string& path) {
    if (isDirectory(path)) return {};
    // Starts at index 1 so the root's own slash yields no empty parent. For "/a/b/c" it makes "/a"
    // and "/a/b" here, then "/a/b/c" below.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        // EEXIST is tolerated because the folder may appear between the check and the mkdir.
        if (!isDirectory(parent) && ::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create " + parent + ": " + std::strerror(errno);
    }
    // EEXIST counts only when the thing there is a directory, so an existing plain file gives a
    // problem.
    if (::mkdir(path.c_str(), 0700) != 0 && !(errno == EEXIST && isDirectory(path)))
        return "cannot create " + path + ": " + std::strerror(errno);
    return {};
}

DataFolder made(std::string path) {
    // Callers always pass a nonempty path here (a chosen value or one with a suffix), so path[0]
    // exists.
    if (path[0] != '/') {
        char* cwd = ::getcwd(nullptr, 0);
        if (!cwd)
            return {{}, std::string("cannot tell the current folder: ") + std::strerror(errno)};
        path = std::string(cwd) + "/" + path;
        ::free(cwd);
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string problem = makeFolder(path);
    if (!problem.empty()) return {{}, std::move(problem)};
    return {std::move(path), {}};
}

}  // namespace

DataFolder chooseDataFolder(const DataFolderPlaces& places) {
    if (!places.chosen.empty()) return made(places.chosen);
    // The program folder is used as it stands, never made: it must allow both writing and
    // entering.
    if (!places.programFolder.empty() && !isSystemProgramFolder(places.programFolder) &&
        ::access(places.programFolder.c_str(), W_OK | X_OK) == 0)
        return {places.programFolder, {}};
    // Relative values are to be ignored, as for every XDG base directory.
    if (!places.xdgDataHome.empty() && places.xdgDataHome[0] == '/')
        return made(places.xdgDataHome + "/listaro");
    if (!places.home.empty() && places.home[0] == '/')
        return made(places.home + "/.local/share/listaro");
    return {{}, "neither XDG_DATA_HOME nor HOME names a folder for the data; use --data DIR"};
}

DataFolderPlaces dataFolderPlaces(std::string chosen, std::string programFolder) {
    auto environment = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    return {std::move(chosen), std::move(programFolder), environment("XDG_DATA_HOME"),
            environment("HOME")};
}

// Where the program's resources are: found at run time from the program's own
// location, so that a build folder, an installed tree or an unpacked package works
// wherever it lies. The folders tried, in order: the one named on the command line
// (alone, when given); "resources" beside the program (a build folder); the
// installed tree's data folder, relative to the program (PREFIX/games/noughts finds
// PREFIX/share/games/noughts).
#pragma once

#include <string>
#include <vector>

namespace posix {

// The folder holding the running program; empty when the system cannot say.
std::string programFolder();

struct ResourceSearch {
    std::string found;               // empty when no folder holds the resources
    std::vector<std::string> tried;  // every folder looked at, in order
};

// Looks for the resource folder; `named` (when not empty) is the only one tried.
ResourceSearch findResourceRoot(const std::string& named, const std::string& programDir = programFolder());

// The folder the program chose at start, which the hosts read their assets from
// (the program's main sets it; test programs set the source tree's).
void setResourceFolder(std::string folder);
const std::string& resourceFolder();

// "no resource folder found (tried A, B); name one with --resources DIR"
std::string describeMissing(const ResourceSearch& search);

}  // namespace posix

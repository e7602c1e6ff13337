// Runs a shell command and gives what it wrote on standard output (and on standard
// error where the command redirects it there), with its exit status when asked.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace desktop_test {

inline std::string commandOutput(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    int ended = pclose(pipe);
    if (status) *status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
    return out;
}

}  // namespace desktop_test

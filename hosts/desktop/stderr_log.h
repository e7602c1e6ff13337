// The desktop's log sink: one line per entry on standard error, "P/TAG: message".
#pragma once

#include <cstdio>
#include <string_view>

#include "engine/log.h"
#include "hosts/common/log_line.h"

namespace desktop {

inline void logToStandardError(engine::LogPriority priority, std::string_view tag, std::string_view message) {
    std::fprintf(stderr, "%s\n", common::logLine(priority, tag, message).c_str());
}

// The player's log: every line when verbose, else none below information (the debug
// lines of every touch and round stay out of the user's journal).
inline engine::LogSink playerLog(bool verbose) {
    if (verbose) return logToStandardError;
    return [](engine::LogPriority priority, std::string_view tag, std::string_view message) {
        if (priority >= engine::LogPriority::Info) logToStandardError(priority, tag, message);
    };
}

}  // namespace desktop

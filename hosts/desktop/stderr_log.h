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

}  // namespace desktop

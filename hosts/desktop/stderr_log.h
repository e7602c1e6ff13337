// The desktop's log sink: one line per entry on standard error, "P/TAG: message".
#pragma once

#include <cstdio>
#include <string_view>

#include "engine/log.h"

namespace desktop {

inline void logToStandardError(engine::LogPriority priority, std::string_view tag, std::string_view message) {
    std::fprintf(stderr, "%c/%.*s: %.*s\n", engine::priorityLetter(priority), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

}  // namespace desktop

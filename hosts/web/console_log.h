// The browser's log sink: one console.log line per entry, "P/TAG: message", the same
// form as the desktop's standard error.
#pragma once

#include <string_view>

#include "engine/log.h"

namespace web {

void logToConsole(engine::LogPriority priority, std::string_view tag, std::string_view message);

}  // namespace web

// The browser's log sink: one console.log line per entry, "P/TAG: message", the same
// form as the desktop's standard error. A release page writes warnings and errors
// only; "?log=debug" in the address, and the test variant always, write every line.
#pragma once

#include <string_view>

#include "engine/log.h"

namespace web {

// In the test variant, keeps every console line and page error in
// window.noughts.console; nothing otherwise.
void recordConsoleForTests();

void logToConsole(engine::LogPriority priority, std::string_view tag, std::string_view message);

}  // namespace web

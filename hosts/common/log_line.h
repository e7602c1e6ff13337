// The one form of a log line on every host: "P/TAG: message", P the priority's letter
// (as Android's logcat shows it). The desktop writes it to standard error, the browser
// to its console; a phone's logcat takes the priority and the tag apart.
#pragma once

#include <string>
#include <string_view>

#include "engine/log.h"

namespace common {

std::string logLine(engine::LogPriority priority, std::string_view tag, std::string_view message);

}  // namespace common

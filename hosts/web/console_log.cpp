/*
 * Turns each log entry into one line with the shared formatter and passes it, as UTF-8, to the
 * browser's console.
 */
#include "hosts/web/console_log.h"

#include <emscripten.h>

#include "hosts/common/log_line.h"

namespace web {
namespace {

EM_JS(void, console_line, (const char* line), { console.log(UTF8ToString(line)); });

}  // namespace

void logToConsole(engine::LogPriority priority, std::string_view tag, std::string_view message) {
    console_line(common::logLine(priority, tag, message).c_str());
}

}  // namespace web

#include "hosts/web/console_log.h"

#include <emscripten.h>

#include <string>

namespace web {
namespace {

EM_JS(void, console_line, (const char* line), { console.log(UTF8ToString(line)); });

}  // namespace

void logToConsole(engine::LogPriority priority, std::string_view tag, std::string_view message) {
    std::string line;
    line.reserve(tag.size() + message.size() + 3);
    line += engine::priorityLetter(priority);
    line += '/';
    line += tag;
    line += ": ";
    line += message;
    console_line(line.c_str());
}

}  // namespace web

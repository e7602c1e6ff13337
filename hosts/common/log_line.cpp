/*
 * Builds a log line in one string; the 4 reserved covers the letter, slash, colon and space.
 */
#include "hosts/common/log_line.h"

namespace common {

std::string logLine(engine::LogPriority priority, std::string_view tag, std::string_view message) {
    std::string line;
    line.reserve(tag.size() + message.size() + 4);
    line += engine::priorityLetter(priority);
    line += '/';
    line += tag;
    line += ": ";
    line += message;
    return line;
}

}  // namespace common

#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

LogSink& sink() {
    static LogSink instance;
    return instance;
}

std::string formatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

}  // namespace

void setLogSink(LogSink newSink) { sink() = std::move(newSink); }

void logWrite(LogPriority priority, std::string_view tag, std::string_view message) {
    if (sink()) sink()(priority, tag, message);
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatV(format, args);
    va_end(args);
    logWrite(LogPriority::Debug, kEngineLogTag, line);
}

void logPrint(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatV(format, args);
    va_end(args);
    logWrite(priority, tag, line);
}

char priorityLetter(LogPriority priority) {
    static constexpr char letters[] = {'V', 'D', 'I', 'W', 'E'};
    return letters[static_cast<int>(priority)];
}

}  // namespace engine

// Debug log with Android-style priorities and tags. The host decides where lines go.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogPriority { Verbose, Debug, Info, Warn, Error };

// The tag under which the engine and the game write their debug lines.
inline constexpr const char* kEngineLogTag = "engine";

using LogSink = std::function<void(LogPriority, std::string_view tag, std::string_view message)>;

// Replaces the sink; an empty sink drops every line.
void setLogSink(LogSink sink);

void logWrite(LogPriority priority, std::string_view tag, std::string_view message);

// printf-style line at debug priority under the engine's tag.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf-style line at any priority and tag.
void logPrint(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// With exact numbers on, every floating conversion in a printf-style line (%f, %e, %g
// and their upper-case forms, with any flags, width or precision) prints as %a, the
// value exactly, so that log lines compare bit for bit across processors.
void setExactLogNumbers(bool exact);

// The single-letter name of a priority: V, D, I, W, E.
char priorityLetter(LogPriority priority);

}  // namespace engine

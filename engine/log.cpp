/*
 * Formats printf-style lines and hands them to one process-wide sink. The two variadic functions
 * rewrite the format first when exact numbers are on, then format the line and pass it to
 * logWrite, which drops it if no sink is set. The sink and the flag are function-local statics, so
 * they are ready even for code that logs during static initialisation.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

LogSink& sink() {
    static LogSink instance;
    return instance;
}

bool& exactNumbers() {
    static bool exact = false;
    return exact;
}

// The format with each floating conversion replaced by %a (a long double's kept as %La).
// A conversion that takes its width or precision from an argument stays as it is.
std::string withExactFloats(const char* format) {
    std::string out;
    for (const char* c = format; *c; ++c) {
        if (*c != '%') {
            out += *c;
            continue;
        }
        const char* end = c + 1;
        while (*end && std::strchr("-+ #0123456789.*hlLjzt", *end)) ++end;
        // Takes the whole conversion, so "%%" is copied as a pair and its second sign cannot start
        // another conversion.
        std::string_view conversion(c, static_cast<size_t>(end - c) + (*end ? 1 : 0));
        // Replacing a conversion that has a star would leave its width argument unread and shift
        // the arguments after it.
        bool floating = *end && std::strchr("fFeEgG", *end) && conversion.find('*') == std::string_view::npos;
        // "%5.2f" becomes "%a". The L must survive, because a long double is passed differently
        // from a double.
        out += floating ? (end[-1] == 'L' ? "%La" : "%a") : conversion;
        // The format ended inside a conversion; going on would step past its terminator.
        if (!*end) break;
        c = end;
    }
    return out;
}

std::string formatV(const char* format, va_list args) {
    // The first pass uses up its argument list, so measuring works on a copy and writing on the
    // original.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length is a formatting error; it yields an empty line, as an empty result does.
    if (length <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

}  // namespace

void setExactLogNumbers(bool exact) { exactNumbers() = exact; }

void setLogSink(LogSink newSink) { sink() = std::move(newSink); }

void logWrite(LogPriority priority, std::string_view tag, std::string_view message) {
    if (sink()) sink()(priority, tag, message);
}

void logDebug(const char* format, ...) {
    // Held in a local so that its characters outlive the formatting call.
    std::string exact = exactNumbers() ? withExactFloats(format) : std::string();
    va_list args;
    va_start(args, format);
    std::string line = formatV(exactNumbers() ? exact.c_str() : format, args);
    va_end(args);
    logWrite(LogPriority::Debug, kEngineLogTag, line);
}

void logPrint(LogPriority priority, const char* tag, const char* format, ...) {
    std::string exact = exactNumbers() ? withExactFloats(format) : std::string();
    va_list args;
    va_start(args, format);
    std::string line = formatV(exactNumbers() ? exact.c_str() : format, args);
    va_end(args);
    logWrite(priority, tag, line);
}

char priorityLetter(LogPriority priority) {
    // Indexed by the enum's value, so the order must match LogPriority.
    static constexpr char letters[] = {'V', 'D', 'I', 'W', 'E'};
    return letters[static_cast<int>(priority)];
}

}  // namespace engine

#include "hosts/web/console_log.h"

#include <emscripten.h>

#include "hosts/common/log_line.h"

namespace web {
namespace {

EM_JS(void, console_line, (const char* line), { console.log(UTF8ToString(line)); });

EM_JS(int, address_asks_every_line, (), { return new URLSearchParams(location.search).get("log") === "debug" ? 1 : 0; });

#ifdef NOUGHTS_WEB_TEST
constexpr bool kTestVariant = true;
#else
constexpr bool kTestVariant = false;
#endif

// A release page writes warnings and errors only: a debug line for each touch and
// round end would fill a player's console. "?log=debug" in the address, and the test
// variant always, write every line.
bool everyLine() {
    static const bool every = kTestVariant || address_asks_every_line() != 0;
    return every;
}

#ifdef NOUGHTS_WEB_TEST
// What the console and the page's errors get, kept in window.noughts.console as
// {type, text} for a driver that hears no console events (WebKit's WebDriver).
EM_JS(void, record_console, (), {
    const record = [];
    window.noughts.console = record;
    for (const type of ["log", "info", "warn", "error", "debug"]) {
        const original = console[type].bind(console);
        console[type] = (...args) => {
            record.push({type, text: args.map(String).join(" ")});
            original(...args);
        };
    }
    window.addEventListener("error", (event) => record.push({type: "pageerror", text: String(event.message)}));
    window.addEventListener("unhandledrejection",
                            (event) => record.push({type: "pageerror", text: String(event.reason && event.reason.message || event.reason)}));
});
#endif

}  // namespace

void recordConsoleForTests() {
#ifdef NOUGHTS_WEB_TEST
    record_console();
#endif
}

void logToConsole(engine::LogPriority priority, std::string_view tag, std::string_view message) {
    if (priority < engine::LogPriority::Warn && !everyLine()) return;
    console_line(common::logLine(priority, tag, message).c_str());
}

}  // namespace web

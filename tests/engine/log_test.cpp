// The log's exact numbers: floating conversions print as %a, everything else as given.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"

namespace {

std::string lastLine;

void captureLog() {
    engine::setLogSink([](engine::LogPriority, std::string_view, std::string_view message) { lastLine = message; });
}

}  // namespace

TEST(ExactLogNumbers, FloatingConversionsPrintExactlyAndTheRestAsGiven) {
    captureLog();
    engine::setExactLogNumbers(true);
    engine::logDebug("X==>%f,Y==%.2f %5.1e %g %d %s %% %lu", 384.0, 0.1, -2.5, 1.0 / 3, 7, "ok", 9ul);
    EXPECT_EQ(lastLine, "X==>0x1.8p+8,Y==0x1.999999999999ap-4 -0x1.4p+1 0x1.5555555555555p-2 7 ok % 9");
    // A width or precision taken from an argument keeps the conversion as it is.
    engine::logPrint(engine::LogPriority::Info, "t", "%*.*f|%f", 8, 2, 1.5, 0.5);
    EXPECT_EQ(lastLine, "    1.50|0x1p-1");
    engine::setExactLogNumbers(false);
    engine::logDebug("X==>%f", 384.0);
    EXPECT_EQ(lastLine, "X==>384.000000");
    engine::setLogSink(nullptr);
}

// A replay script's text: parsed whole, and read line by line from a stream as a pipe
// would give it; both ways agree on whether it is good.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "hosts/headless/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error, streamError;
    auto whole = headless::parseScript(text, error);
    std::istringstream in(text);
    auto streamed = headless::parseScript(in, streamError);
    if (whole.has_value() != streamed.has_value() || error != streamError) std::abort();
    return 0;
}

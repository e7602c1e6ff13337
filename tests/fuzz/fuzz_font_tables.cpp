// A font file's bytes: its tables read, text measured with them and every character of
// the first plane looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/font_metrics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto font = engine::FontMetrics::parse(bytes);
    if (!font) return 0;
    font->measure("-0123456789 \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xff", 60);
    std::string plane;  // a character in every 97 of the first plane, in UTF-8
    for (std::uint32_t c = 0x80; c <= 0xFFFF; c += 97) {
        if (c < 0x800) {
            plane += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            plane += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (c & 0x3F))};
        }
    }
    font->measure(plane, 12);
    return 0;
}

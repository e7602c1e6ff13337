// Text measurement from a TrueType file's own tables (head, hhea, hmtx, cmap).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/geometry.h"

namespace engine {

class FontMetrics {
public:
    // Parsed from the font's bytes; null when they are not a usable TrueType font.
    static std::unique_ptr<FontMetrics> parse(const std::string& bytes);
    // Shared metrics of a font asset; null when it is missing or unusable.
    static const FontMetrics* forFile(const std::string& fontFile);

    // Width: the sum of the advances; height: ascender to descender. UTF-8 text.
    Size measure(std::string_view utf8, float fontSize) const;
    float ascender(float fontSize) const;

private:
    FontMetrics() = default;
    unsigned glyphFor(std::uint32_t codepoint) const;
    unsigned advanceOf(unsigned glyph) const;

    std::string data_;
    unsigned unitsPerEm_ = 1000;
    int ascender_ = 0, descender_ = 0;
    unsigned numberOfHMetrics_ = 0;
    std::uint64_t hmtx_ = 0, cmap4_ = 0;  // file offsets, 64-bit on every processor
};

// Width and height of a text when the font cannot be read: an even estimate.
Size estimateTextSize(std::string_view utf8, float fontSize);

}  // namespace engine

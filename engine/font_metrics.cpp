/*
 * Measures text from the bytes of a TrueType font. Parsing walks the table directory once and
 * keeps a copy of the bytes with a few offsets and scale values; each measurement then decodes
 * UTF-8, maps code points to glyphs and sums advances by reading those bytes again. Parsed fonts
 * are cached by file name, failures included. A separate estimate needs no font and shares only
 * the UTF-8 decoder.
 */
#include "engine/font_metrics.h"

#include <map>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {
namespace {

// Offsets into the file are 64-bit everywhere: a sum of 32-bit fields from the file
// cannot wrap, on 32-bit processors either.
using Offset = std::uint64_t;

// Reads big-endian fields; out-of-range reads give 0 so a damaged font cannot crash.
struct Reader {
    const std::string& bytes;
    // Subtracts only after the first test has passed, so the unsigned difference cannot wrap.
    bool holds(Offset at, Offset length) const { return at <= bytes.size() && bytes.size() - at >= length; }
    std::uint32_t u16(Offset at) const {
        if (!holds(at, 2)) return 0;
        const auto i = static_cast<size_t>(at);
        return (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]);
    }
    int s16(Offset at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(Offset at) const { return (u16(at) << 16) | u16(at + 2); }
};

// Decodes one UTF-8 sequence at text[i], advancing i; malformed bytes read as U+FFFD.
std::uint32_t nextCodepoint(std::string_view text, size_t& i) {
    auto byte = static_cast<unsigned char>(text[i++]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    if (byte >= 0x80 && extra == 0) return 0xFFFD;
    // The mask keeps the lead byte's payload: E2 82 AC has extra 2 and mask 0x0F, giving 2, then
    // 0x82, then 0x20AC.
    std::uint32_t cp = extra ? byte & (0x3F >> extra) : byte;
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so E2 41 yields U+FFFD and then 'A'.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

std::unique_ptr<FontMetrics> FontMetrics::parse(const std::string& bytes) {
    Reader r{bytes};
    auto font = std::unique_ptr<FontMetrics>(new FontMetrics());
    // Zero means not found; the file header sits at offset 0, so no table can.
    Offset head = 0, hhea = 0, hmtx = 0, cmap = 0;
    std::uint32_t tables = r.u16(4);
    for (std::uint32_t i = 0; i < tables; ++i) {
        Offset record = 12 + Offset{16} * i;
        // The tag below views the bytes directly, without the reader's range check.
        if (!r.holds(record, 16)) return nullptr;
        std::string_view tag(bytes.data() + static_cast<size_t>(record), 4);
        Offset offset = r.u32(record + 8);
        if (tag == "head") head = offset;
        if (tag == "hhea") hhea = offset;
        if (tag == "hmtx") hmtx = offset;
        if (tag == "cmap") cmap = offset;
    }
    if (!head || !hhea || !hmtx || !cmap) return nullptr;
    font->unitsPerEm_ = r.u16(head + 18);
    font->ascender_ = r.s16(hhea + 4);
    font->descender_ = r.s16(hhea + 6);
    font->numberOfHMetrics_ = r.u16(hhea + 34);
    font->hmtx_ = hmtx;
    std::uint32_t subtables = r.u16(cmap + 2);
    for (std::uint32_t i = 0; i < subtables; ++i) {
        Offset record = cmap + 4 + Offset{8} * i;
        std::uint32_t platform = r.u16(record), encoding = r.u16(record + 2);
        Offset offset = cmap + r.u32(record + 4);
        bool unicode = platform == 0 || (platform == 3 && encoding == 1);
        if (unicode && r.u16(offset) == 4) font->cmap4_ = offset;
    }
    // Measuring divides by the units per em, and advanceOf subtracts one from the metric count, so
    // neither may be zero.
    if (!font->unitsPerEm_ || !font->numberOfHMetrics_ || !font->cmap4_) return nullptr;
    font->data_ = bytes;
    return font;
}

const FontMetrics* FontMetrics::forFile(const std::string& fontFile) {
    // Entries are never removed, so returned pointers outlive the call; a null entry keeps a bad
    // font from being read and warned about again.
    static std::map<std::string, std::unique_ptr<FontMetrics>> cache;
    auto found = cache.find(fontFile);
    if (found == cache.end()) {
        std::string bytes, problem;
        std::unique_ptr<FontMetrics> font;
        if (!readResource(fontFile, bytes, problem)) {
            logPrint(LogPriority::Warn, kEngineLogTag, "cannot read font %s", problem.c_str());
        } else if (!(font = parse(bytes))) {
            logPrint(LogPriority::Warn, kEngineLogTag, "font %s has no tables to measure text with", fontFile.c_str());
        }
        found = cache.emplace(fontFile, std::move(font)).first;
    }
    return found->second.get();
}

unsigned FontMetrics::glyphFor(std::uint32_t codepoint) const {
    // A format 4 table holds 16-bit codes only. Glyph 0 stands for a missing character, and its
    // advance still counts.
    if (codepoint > 0xFFFF) return 0;
    Reader r{data_};
    std::uint32_t segments = r.u16(cmap4_ + 6) / 2;
    Offset ends = cmap4_ + 14, starts = ends + Offset{2} * segments + 2;
    Offset deltas = starts + Offset{2} * segments, rangeOffsets = deltas + Offset{2} * segments;
    for (std::uint32_t i = 0; i < segments; ++i) {
        // Segments are sorted by end code, so the first one ending at or after the code point is
        // the only candidate; starting beyond it means a gap.
        if (r.u16(ends + 2 * i) < codepoint) continue;
        std::uint32_t start = r.u16(starts + 2 * i);
        if (start > codepoint) return 0;
        std::uint32_t delta = r.u16(deltas + 2 * i), rangeOffset = r.u16(rangeOffsets + 2 * i);
        // The delta adds modulo 65536: code 0x41 with delta 0xFFC3 gives glyph 4.
        if (rangeOffset == 0) return (codepoint + delta) & 0xFFFF;
        // The range offset counts from its own position in the file, not from the table's start.
        std::uint32_t glyph = r.u16(rangeOffsets + Offset{2} * i + rangeOffset + Offset{2} * (codepoint - start));
        return glyph ? (glyph + delta) & 0xFFFF : 0;
    }
    return 0;
}

unsigned FontMetrics::advanceOf(unsigned glyph) const {
    // Glyphs past the last full metric record share its advance.
    unsigned index = glyph < numberOfHMetrics_ ? glyph : numberOfHMetrics_ - 1;
    return Reader{data_}.u16(hmtx_ + Offset{4} * index);
}

Size FontMetrics::measure(std::string_view utf8, float fontSize) const {
    unsigned units = 0;
    for (size_t i = 0; i < utf8.size();) units += advanceOf(glyphFor(nextCodepoint(utf8, i)));
    // With 2048 units per em at size 32 the scale is 1/64, so 2304 units measure 36 wide.
    float scale = fontSize / static_cast<float>(unitsPerEm_);
    return {static_cast<float>(units) * scale, static_cast<float>(ascender_ - descender_) * scale};
}

float FontMetrics::ascender(float fontSize) const {
    return static_cast<float>(ascender_) * fontSize / static_cast<float>(unitsPerEm_);
}

Size estimateTextSize(std::string_view utf8, float fontSize) {
    size_t characters = 0;
    // Counts code points, not bytes: five at size 20 give 60 by 24.
    for (size_t i = 0; i < utf8.size();) {
        nextCodepoint(utf8, i);
        ++characters;
    }
    return {0.6f * fontSize * static_cast<float>(characters), 1.2f * fontSize};
}

}  // namespace engine

// The check of a PNG's header and chunks before it is decoded (stb_image_decode.h).
#include "hosts/gles2/stb_image_decode.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace gles2 {
namespace {

// Reads four bytes, most significant first, so 00 00 01 02 gives 258. The caller makes sure that
// at + 4 lies within the string. The cast keeps a byte of 0x80 or more from being sign-extended
// over the higher bits.
std::uint32_t be32(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A chunk type as text: letters as they are, any other byte as \xNN.
std::string printable(const std::string& type) {
    std::string text;
    for (unsigned char c : type) {
        if (std::isalpha(c)) {
            text += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            text += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return text;
}

bool refuse(std::string& problem, std::string reason) {
    problem = std::move(reason);
    return false;
}

}  // namespace

bool checkPng(const std::string& bytes, int& width, int& height, std::string& problem) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    // The header ends at 8 + 8 + 13 + 4 = 33 bytes: signature, chunk length and type, data,
    // checksum.
    constexpr size_t kChunkHead = 8, kChunkTail = 4, kHeaderEnd = 8 + kChunkHead + 13 + kChunkTail;
    if (bytes.empty()) return refuse(problem, "empty file");
    if (bytes.size() > INT_MAX) return refuse(problem, "file too large");
    // The size is tested first, so the fixed offsets read here and below lie within the file.
    if (bytes.size() < kHeaderEnd || bytes.compare(0, 8, kSignature) != 0 || be32(bytes, 8) != 13 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return refuse(problem, "not a PNG (no PNG signature and header)");
    }
    const std::uint32_t w = be32(bytes, 16), h = be32(bytes, 20);
    if (w == 0 || h == 0) return refuse(problem, "a picture without pixels");
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass.
    if (std::uint64_t{w} * h > kMaxPicturePixels) {
        return refuse(problem, std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                                   std::to_string(kMaxPicturePixels) + " a picture may have");
    }
    bool dataSeen = false;
    // `at` never passes the file's end, so the unsigned subtraction cannot wrap.
    for (size_t at = kHeaderEnd; bytes.size() - at >= kChunkHead && bytes.compare(at + 4, 4, "IEND") != 0;) {
        const std::uint32_t length = be32(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        // Only the first IDAT is held to this; a later one may be empty.
        if (type == "IDAT" && !dataSeen && length == 0) {
            return refuse(problem, "its first image data chunk (IDAT) is empty");
        }
        // stb_image would allocate the declared length before finding the bytes missing.
        if (length > bytes.size() - at - kChunkHead) {
            return refuse(problem, "its chunk " + printable(type) + " declares " + std::to_string(length) +
                                       " bytes, more than the file holds");
        }
        dataSeen = dataSeen || type == "IDAT";
        // A checksum cut short moves `at` to the end exactly: at 33, with length 10 in a file of
        // 53 bytes, 2 are left, giving 53.
        at += kChunkHead + length + std::min<size_t>(kChunkTail, bytes.size() - at - kChunkHead - length);
    }
    // Set only on success; a refusal leaves both as they were.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace gles2

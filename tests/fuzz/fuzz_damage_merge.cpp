// The merging of changed boxes: boxes from the bytes (four 16-bit corners each), a cap
// and a slack from the first bytes; what comes out is within the cap and still holds
// every pixel of every box that went in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "hosts/gles2/damage.h"

namespace {

int int16At(const std::uint8_t* data) { return static_cast<std::int16_t>(data[0] | (data[1] << 8)); }

bool held(int x, int y, const std::vector<gles2::PixelBox>& boxes) {
    for (const gles2::PixelBox& box : boxes) {
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t most = 1 + data[0] % 64;
    const long long slack = static_cast<long long>(data[1]) * data[2] * 16;
    std::vector<gles2::PixelBox> boxes;
    for (std::size_t at = 3; at + 8 <= size; at += 8) {
        boxes.push_back({int16At(data + at), int16At(data + at + 2), int16At(data + at + 4), int16At(data + at + 6)});
    }
    const std::vector<gles2::PixelBox> merged = gles2::mergeBoxes(boxes, most, slack);
    if (merged.size() > most) std::abort();
    for (const gles2::PixelBox& box : boxes) {
        if (box.empty()) continue;
        for (int x : {box.left, box.right - 1, box.left + (box.right - box.left) / 2}) {
            for (int y : {box.top, box.bottom - 1, box.top + (box.bottom - box.top) / 2}) {
                if (!held(x, y, merged)) std::abort();
            }
        }
    }
    return 0;
}

// A picture file's bytes, through the decoder's whole path: read from the assets, its
// header checked against the caps, decoded by stb_image. A small total for the decoder
// makes its own cap refuse some pictures too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hosts/gles2/picture_decoder.h"

namespace {

struct OnePicture final : engine::AssetReader {
    std::string bytes;
    bool read(std::string_view file, std::string& out, std::string& problem) const override {
        if (file != "fuzz.png") {
            problem = "no such picture";
            return false;
        }
        out = bytes;
        return true;
    }
    std::vector<std::string> list(std::string_view) const override { return {"fuzz.png"}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OnePicture assets;
    assets.bytes.assign(reinterpret_cast<const char*>(data), size);
    gles2::PictureDecoder decoder(assets, 0, std::uint64_t{1} << 20);
    auto image = decoder.take("fuzz.png");
    if (!image) std::abort();
    if (image->rgba) {
        if (std::uint64_t(image->width) * std::uint64_t(image->height) > gles2::kMaxPicturePixels) std::abort();
    } else if (image->problem.empty()) {
        std::abort();  // every refusal says why
    }
    return 0;
}

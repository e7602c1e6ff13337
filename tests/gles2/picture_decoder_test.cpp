// Pictures decoded to RGBA on worker threads: a picture asked for is handed over whole
// whether a worker reached it or not, every other one comes ready in the background,
// each exactly once; one that cannot be decoded comes without pixels and with the
// decoder's own reason, taken on the thread that decoded it; whether a picture is
// opaque is known once it is decoded, and how far from its centre it paints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "hosts/gles2/picture_decoder.h"
#include "hosts/gles2/smaller_copies.h"
#include "hosts/posix/asset_folder.h"

namespace gles2_test {
namespace {

using gles2::DecodedImage;
using gles2::PictureDecoder;

class PictureDecoderTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = testing::TempDir() + "picture_decoder_" + std::to_string(getpid());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        for (int i = 0; i < kPictures; ++i) writePicture("p" + std::to_string(10 + i) + ".png", 8 + i, 255);
        writePicture("see_through.png", 4, 200);
        std::ofstream(folder_ + "/broken.png") << "not a picture";
        std::ofstream(folder_ + "/notes.txt") << "not a png file";
        assets_ = posix::openAssetFolder(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // One colour, four rows.
    void writePicture(const std::string& file, int width, unsigned char alpha) {
        std::vector<unsigned char> rgba;
        for (int i = 0; i < width * 4; ++i) rgba.insert(rgba.end(), {10, 200, 30, alpha});
        ASSERT_TRUE(stbi_write_png((folder_ + "/" + file).c_str(), width, 4, 4, rgba.data(), width * 4));
    }
    static int widthOf(const std::string& file) {
        return file == "see_through.png" ? 4 : std::stoi(file.substr(1, 2)) - 10 + 8;
    }

    static constexpr int kPictures = 12;
    static constexpr size_t kFiles = kPictures + 2;  // and the see-through and the broken ones
    std::string folder_;
    std::unique_ptr<engine::AssetReader> assets_;
};

TEST_F(PictureDecoderTest, EveryPictureComesOnceWhetherAskedForOrReady) {
    for (int workers : {0, 1, 4}) {
        SCOPED_TRACE(workers);
        PictureDecoder decoder(*assets_, workers);
        EXPECT_EQ(decoder.files().size(), kFiles);
        EXPECT_FALSE(decoder.holds("notes.txt"));
        std::set<std::string> seen;
        for (const char* asked : {"p21.png", "p10.png"}) {
            auto image = decoder.take(asked);
            ASSERT_TRUE(image && image->rgba) << asked;
            EXPECT_EQ(image->width, widthOf(asked));
            EXPECT_EQ(image->height, 4);
            EXPECT_TRUE(image->opaque);
            seen.insert(asked);
            EXPECT_FALSE(decoder.take(asked)) << "taken already";
        }
        EXPECT_FALSE(decoder.take("missing.png"));
        // Without workers nothing gets ready on its own: what is left is asked for.
        while (!decoder.allTaken()) {
            auto ready = workers > 0 ? decoder.takeReady() : std::nullopt;
            if (!ready && workers == 0) {
                for (const std::string& file : decoder.files()) {
                    if (seen.count(file)) continue;
                    ready = std::make_pair(file, std::move(*decoder.take(file)));
                    break;
                }
            }
            if (!ready) continue;
            EXPECT_TRUE(seen.insert(ready->first).second) << ready->first << " came twice";
            if (ready->first == "broken.png") continue;
            ASSERT_TRUE(ready->second.rgba) << ready->first;
            EXPECT_EQ(ready->second.width, widthOf(ready->first));
            EXPECT_EQ(ready->second.opaque, ready->first != "see_through.png") << ready->first;
        }
        EXPECT_EQ(seen.size(), kFiles);
        EXPECT_FALSE(decoder.takeReady());
    }
}

TEST_F(PictureDecoderTest, DroppedMidWorkStopsItsWorkers) {
    for (int round = 0; round < 5; ++round) {
        PictureDecoder decoder(*assets_, 3);
        auto image = decoder.take("p15.png");
        ASSERT_TRUE(image && image->rgba);
        EXPECT_EQ(image->width, widthOf("p15.png"));
    }  // each decoder stops its workers at once; the sanitizers see anything left behind
}

// The reason comes from the thread that decoded: a worker's, read on the worker.
TEST_F(PictureDecoderTest, AnUndecodablePictureCarriesTheDecodersReason) {
    std::string bytes = "\x89PNG\r\n\x1a\n truncated";
    std::ofstream(folder_ + "/truncated.png", std::ios::binary) << bytes;
    const std::string sameHere = gles2::decodePng(bytes).problem;
    ASSERT_FALSE(sameHere.empty());
    PictureDecoder decoder(*assets_, 2);
    std::optional<std::pair<std::string, DecodedImage>> ready;
    while (!decoder.allTaken()) {
        auto next = decoder.takeReady();
        if (next && next->first == "truncated.png") ready = std::move(next);
    }
    ASSERT_TRUE(ready);
    EXPECT_FALSE(ready->second.rgba);
    EXPECT_EQ(ready->second.problem, sameHere);
}

std::string pngOf(int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    int size = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
    std::string bytes(reinterpret_cast<char*>(png), static_cast<size_t>(size));
    STBIW_FREE(png);
    return bytes;
}

std::string be32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A real picture's bytes with its header's size replaced: its data no longer fits it.
std::string declaring(std::uint32_t width, std::uint32_t height) {
    return pngOf(4, 4).replace(16, 8, be32(width) + be32(height));
}

// Refused from the header and the chunks before stb_image allocates or reads a pixel:
// a few bytes declaring a huge picture, and an empty first image data chunk (whose
// copy stb_image makes from a null pointer), a chunk declaring more bytes than the
// file holds (which stb_image allocates first). Every refusal says why.
TEST(PngCheckTest, RefusesWhatWouldExhaustOrMisleadTheDecoder) {
    const std::string small = pngOf(4, 4);
    const size_t firstData = small.find("IDAT") - 4;
    struct Case {
        const char* what;
        std::string bytes;
        std::string problem;  // empty: decoded
    } cases[] = {
        {"a small picture", small, ""},
        {"an empty image data chunk after the first", small.substr(0, small.find("IEND") - 4) +
                                                         std::string("\0\0\0\0IDAT\0\0\0\0", 12) +
                                                         small.substr(small.find("IEND") - 4), ""},
        {"16000 x 16000", declaring(16000, 16000), "16000 x 16000 pixels, more than the 16777216 a picture may have"},
        {"2^31 x 2", declaring(0x80000000u, 2), "2147483648 x 2 pixels, more than the 16777216 a picture may have"},
        {"no pixels", declaring(0, 4), "a picture without pixels"},
        {"an empty first image data chunk",
         small.substr(0, firstData) + std::string("\0\0\0\0IDAT\0\0\0\0", 12) + small.substr(firstData),
         "its first image data chunk (IDAT) is empty"},
        {"a header cut short", small.substr(0, 30), "not a PNG (no PNG signature and header)"},
        {"nothing after the header", small.substr(0, 33), "not a PNG stb_image can read"},  // stb_image: ""
        {"a chunk longer than the file", small.substr(0, firstData) + be32(800'000'000) + small.substr(firstData + 4),
         "its chunk IDAT declares 800000000 bytes, more than the file holds"},
        {"a cut chunk of another type", small.substr(0, 33) + be32(40) + std::string("t\x01Xt", 4) + "short",
         "its chunk t\\x01Xt declares 40 bytes, more than the file holds"},
        {"another format", "GIF89a" + small, "not a PNG (no PNG signature and header)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedImage image = gles2::decodePng(c.bytes);
        EXPECT_EQ(image.problem, c.problem);
        EXPECT_EQ(image.rgba != nullptr, c.problem.empty());
    }
}

// The decoder counts each picture's pixels before decoding it: past its total, a
// picture is refused with a message, whichever thread reaches it.
TEST_F(PictureDecoderTest, PicturesPastTheDecodersTotalAreRefused) {
    for (int workers : {0, 3}) {
        SCOPED_TRACE(workers);
        const std::uint64_t total = 4 * 8 * 4;  // four of the smallest pictures, 8 x 4
        PictureDecoder decoder(*assets_, workers, total);
        int decoded = 0, refused = 0;
        for (const std::string& file : decoder.files()) {
            auto image = decoder.take(file);
            ASSERT_TRUE(image);
            if (image->rgba) {
                ++decoded;
            } else if (image->problem.find("pixels would take the pictures past the 128 pixels") != std::string::npos) {
                ++refused;
            }
        }
        EXPECT_GE(decoded, 1);
        EXPECT_LE(decoded, 4);
        EXPECT_EQ(decoded + refused, static_cast<int>(kFiles) - 1) << "all but the broken one";
    }
}

// How far from the centre a picture paints: its farthest shown pixel's farthest corner,
// and a pixel more for the linear filter; a clear picture paints nowhere.
TEST(PictureReachTest, IsTheFarthestShownPixelsCornerAndAPixel) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> shown;  // pixels of a 20 x 20 picture with alpha
        float reach;
    };
    const Case cases[] = {
        {"a corner pixel", {{0, 0}}, std::sqrt(200.0f) + 1},
        {"the middle four", {{9, 9}, {10, 10}}, std::sqrt(2.0f) + 1},
        {"a row's far end", {{10, 10}, {15, 10}}, std::sqrt(36.0f + 1) + 1},
        {"nothing", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> rgba(20 * 20 * 4, 0);
        for (auto [x, y] : c.shown) rgba[static_cast<size_t>(y * 20 + x) * 4 + 3] = 1;
        int size = 0;
        unsigned char* png = stbi_write_png_to_mem(rgba.data(), 20 * 4, 20, 20, 4, &size);
        ASSERT_TRUE(png);
        DecodedImage image = gles2::decodePng(std::string(reinterpret_cast<char*>(png), static_cast<size_t>(size)));
        STBIW_FREE(png);
        EXPECT_NEAR(image.reach, c.reach, 1e-4);
    }
}

}  // namespace
}  // namespace gles2_test

namespace gles2_test {
namespace {

// At a density the decoder takes each picture's file at it where there is one, else
// the 1x file; a picture at a density above 1 comes with its smaller copies.
TEST_F(PictureDecoderTest, TakesEachPictureAtTheDensityWithItsSmallerCopies) {
    std::vector<unsigned char> square(32 * 32 * 4, 255);
    ASSERT_TRUE(stbi_write_png((folder_ + "/p10@2x.png").c_str(), 32, 32, 4, square.data(), 32 * 4));
    writePicture("p11@3x.png", 64, 255);
    for (int density : {1, 2}) {
        SCOPED_TRACE(density);
        PictureDecoder decoder(*assets_, 2, PictureDecoder::kMaxPixels, density);
        std::vector<std::string> files = decoder.files();
        EXPECT_EQ(files.size(), kFiles);
        const bool dense = density == 2;
        EXPECT_EQ(std::count(files.begin(), files.end(), "p10@2x.png"), dense ? 1 : 0);
        EXPECT_EQ(std::count(files.begin(), files.end(), "p10.png"), dense ? 0 : 1);
        EXPECT_EQ(std::count(files.begin(), files.end(), "p11.png"), 1);  // none at 2x: the 1x one
        auto p10 = decoder.take(dense ? "p10@2x.png" : "p10.png");
        ASSERT_TRUE(p10);
        EXPECT_EQ(p10->smaller.size(), dense ? 2u : 0u);  // 16 x 16 and 8 x 8; none for a 1x picture
    }
}

TEST(SmallerCopies, HalveUntilASideIsSmallAndWeighColoursByAlpha) {
    // 33 x 16: red and opaque in its even columns, transparent black in its odd ones.
    DecodedImage image;
    image.width = 33;
    image.height = 16;
    image.rgba.reset(static_cast<unsigned char*>(std::malloc(33 * 16 * 4)));
    for (int i = 0; i < 33 * 16; ++i) {
        const bool red = i % 33 % 2 == 0;
        unsigned char* pixel = image.rgba.get() + i * 4;
        pixel[0] = red ? 255 : 0;
        pixel[1] = pixel[2] = 0;
        pixel[3] = red ? 255 : 0;
    }
    gles2::addSmallerCopies(image);
    ASSERT_EQ(image.smaller.size(), 1u);  // 17 x 8: its short side is at the smallest
    const DecodedImage::Copy& half = image.smaller[0];
    EXPECT_EQ(half.width, 17);
    EXPECT_EQ(half.height, 8);
    auto pixel = [&](int x, int y) {
        const unsigned char* p = half.rgba.data() + (y * half.width + x) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 0, 128}));  // red at half alpha, not dark
    EXPECT_EQ(pixel(16, 7), (std::vector<int>{255, 0, 0, 255}));  // the odd last column alone
    EXPECT_EQ(gles2::decodePicture("a.png", "not a picture").smaller.size(), 0u);
}

}  // namespace
}  // namespace gles2_test

// Pictures decoded on worker threads: a picture asked for is handed over whole
// whether a worker reached it or not, every other one comes ready in the background,
// each exactly once; an unreadable one comes as null; a decoder dropped mid-work
// frees what it decoded. The texture store takes each picture once from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/texture.h"
#include "hosts/desktop/picture_decoder.h"
#include "hosts/desktop/sdl_session.h"
#include "hosts/desktop/texture_store.h"
#include "hosts/posix/asset_folder.h"

namespace desktop_test {
namespace {

using desktop::PictureDecoder;

class PictureDecoderTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = testing::TempDir() + "picture_decoder_" + std::to_string(getpid());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        for (int i = 0; i < kPictures; ++i) writePicture(i);
        std::ofstream(folder_ + "/broken.png") << "not a picture";
        std::ofstream(folder_ + "/notes.txt") << "not a png file";
        engine::setAssetReader(posix::openAssetFolder(folder_));
    }
    void TearDown() override {
        engine::setAssetReader(nullptr);
        std::filesystem::remove_all(folder_);
    }

    // Picture i is 8 + i pixels wide, one colour.
    void writePicture(int i) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8 + i, 4, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, static_cast<Uint8>(10 * i), 200, 30, 255));
        IMG_SavePNG(surface, (folder_ + "/p" + std::to_string(10 + i) + ".png").c_str());
        SDL_FreeSurface(surface);
    }
    static int widthOf(const std::string& file) { return std::stoi(file.substr(1, 2)) - 10 + 8; }

    static constexpr int kPictures = 12;
    std::string folder_;
};

TEST_F(PictureDecoderTest, EveryPictureComesOnceWhetherAskedForOrReady) {
    for (int workers : {0, 1, 4}) {
        SCOPED_TRACE(workers);
        PictureDecoder decoder(engine::assets(), workers);
        EXPECT_EQ(decoder.files().size(), size_t{kPictures + 1});
        EXPECT_FALSE(decoder.holds("notes.txt"));
        std::set<std::string> seen;
        for (const char* asked : {"p21.png", "p10.png"}) {
            SDL_Surface* surface = decoder.take(asked);
            ASSERT_NE(surface, nullptr);
            EXPECT_EQ(surface->w, widthOf(asked));
            EXPECT_EQ(surface->format->format, SDL_PIXELFORMAT_ARGB8888);
            SDL_FreeSurface(surface);
            seen.insert(asked);
            EXPECT_EQ(decoder.take(asked), nullptr);  // taken already
        }
        EXPECT_EQ(decoder.take("missing.png"), nullptr);
        EXPECT_EQ(decoder.take("broken.png"), nullptr);
        seen.insert("broken.png");
        // Without workers nothing gets ready on its own: what is left is asked for.
        while (!decoder.allTaken()) {
            auto ready = workers > 0 ? decoder.takeReady() : std::nullopt;
            if (!ready && workers == 0) {
                for (const std::string& file : decoder.files()) {
                    if (seen.count(file)) continue;
                    ready = std::make_pair(file, decoder.take(file));
                    break;
                }
            }
            if (!ready) continue;
            EXPECT_TRUE(seen.insert(ready->first).second) << ready->first << " came twice";
            ASSERT_NE(ready->second, nullptr) << ready->first;
            EXPECT_EQ(ready->second->w, widthOf(ready->first));
            SDL_FreeSurface(ready->second);
        }
        EXPECT_EQ(seen.size(), size_t{kPictures + 1});
        EXPECT_FALSE(decoder.takeReady());
    }
}

TEST_F(PictureDecoderTest, DroppedMidWorkFreesWhatItDecoded) {
    for (int round = 0; round < 5; ++round) {
        PictureDecoder decoder(engine::assets(), 3);
        SDL_Surface* surface = decoder.take("p15.png");
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->w, widthOf("p15.png"));
        SDL_FreeSurface(surface);
    }  // each decoder stops its workers at once; LeakSanitizer sees any surface left behind
}

TEST_F(PictureDecoderTest, TextureStoreTakesEveryPictureFromTheDecoder) {
    desktop::SdlLibraries sdl(0);
    auto canvas = desktop::Canvas::create({32, 32});
    ASSERT_TRUE(canvas);
    desktop::TextureStore preloaded(canvas->renderer());
    EXPECT_EQ(preloaded.preload(), kPictures);
    desktop::TextureStore background(canvas->renderer());
    background.decodeFrom(std::make_unique<PictureDecoder>(engine::assets(), 2));
    // One asked for by a frame comes at once, whatever the workers are doing.
    engine::Texture asked;
    asked.file = "p14.png";
    SDL_Texture* texture = background.get(asked);
    ASSERT_NE(texture, nullptr);
    int width = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, nullptr);
    EXPECT_EQ(width, widthOf(asked.file));
    std::vector<SDL_Texture*> uploaded;
    while (background.uploadDecoded(1.0, uploaded)) {
    }
    EXPECT_EQ(uploaded.size(), size_t{kPictures - 1});
    EXPECT_EQ(background.decodedCount(), size_t{kPictures + 1});  // the broken one is remembered as missing
    EXPECT_FALSE(background.uploadDecoded(1.0, uploaded));
}

}  // namespace
}  // namespace desktop_test

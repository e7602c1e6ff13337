// The desktop's SDL libraries read the game's files through the asset reader: from a
// reader that holds them in memory, under names no folder has, as an APK would.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <map>

#include "hosts/desktop/asset_stream.h"
#include "hosts/posix/asset_folder.h"
#include "test_paths.h"

namespace {

struct InMemory final : engine::AssetReader {
    std::map<std::string, std::string, std::less<>> files;
    bool read(std::string_view file, std::string& bytes, std::string& problem) const override {
        auto found = files.find(file);
        problem = std::string(file) + ": not in memory";
        if (found == files.end()) return false;
        bytes = found->second;
        return true;
    }
    std::vector<std::string> list(std::string_view) const override { return {}; }
};

InMemory copiesOf(std::initializer_list<std::pair<const char*, const char*>> renamed) {
    auto folder = posix::openAssetFolder(desktop_test::kResourceDir);
    InMemory memory;
    for (auto [name, original] : renamed) folder->read(original, memory.files[name]);
    return memory;
}

TEST(AssetStream, PicturesAndFontsLoadFromAReaderThatIsNoFolder) {
    InMemory assets = copiesOf({{"picture", "BACK_BTN.png"}, {"font", "arial.ttf"}});
    SDL_Surface* picture = IMG_Load_RW(desktop::openAssetStream(assets, "picture"), 1);
    ASSERT_NE(picture, nullptr) << SDL_GetError();
    EXPECT_GT(picture->w, 10);
    SDL_FreeSurface(picture);

    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFontRW(desktop::openAssetStream(assets, "font"), 1, 40);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "12", SDL_Color{255, 255, 255, 255});  // reads glyphs later
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->w, 20);
    SDL_FreeSurface(text);
    TTF_CloseFont(font);  // closes the stream, and its bytes go with it
    TTF_Quit();

    EXPECT_EQ(desktop::openAssetStream(assets, "BACK_BTN.png"), nullptr);  // only what the reader holds
    EXPECT_STREQ(SDL_GetError(), "cannot read BACK_BTN.png: not in memory");  // the reader's reason
}

// What SDL_ttf and SDL_mixer are told when a file is missing: the reader's folder, the
// file and the system's reason, not just a missing stream.
TEST(AssetStream, AMissingFileSaysTheFolderTheFileAndTheReason) {
    auto folder = posix::openAssetFolder(desktop_test::kResourceDir);
    EXPECT_EQ(desktop::openAssetStream(*folder, "no_such_font.ttf"), nullptr);
    EXPECT_EQ(std::string(SDL_GetError()),
              std::string("cannot read ") + desktop_test::kResourceDir + ": no_such_font.ttf: No such file or directory");
}

TEST(AssetStream, ReadsSeeksAndRefusesToWrite) {
    InMemory assets;
    assets.files["ten"] = "0123456789";
    SDL_RWops* stream = desktop::openAssetStream(assets, "ten");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(SDL_RWsize(stream), 10);
    char four[4];
    EXPECT_EQ(SDL_RWread(stream, four, 4, 1), 1u);
    EXPECT_EQ(std::string(four, 4), "0123");
    EXPECT_EQ(SDL_RWseek(stream, -2, RW_SEEK_END), 8);
    EXPECT_EQ(SDL_RWread(stream, four, 1, 4), 2u);  // only what is left
    EXPECT_EQ(std::string(four, 2), "89");
    EXPECT_EQ(SDL_RWseek(stream, -1, RW_SEEK_SET), -1);
    EXPECT_EQ(SDL_RWtell(stream), 10);
    EXPECT_EQ(SDL_RWwrite(stream, "x", 1, 1), 0u);
    EXPECT_EQ(SDL_RWclose(stream), 0);
}

}  // namespace

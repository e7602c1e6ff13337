// Asset readers: PNG sizes, TrueType text metrics, particle files and their lifecycle.
#include <gtest/gtest.h>

#include "engine/font_metrics.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/plist.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "hosts/posix/asset_folder.h"

using namespace engine;

namespace {
struct Assets : ::testing::Test {
    void SetUp() override { setAssetReader(posix::openAssetFolder(NOUGHTS_RESOURCE_DIR)); }
};
}  // namespace

TEST(Png, SizeComesFromTheHeaderAndOtherBytesAreRefused) {
    std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\x64", 24);
    Size size;
    ASSERT_TRUE(readPngSize(header, size));
    EXPECT_EQ(size, Size(300, 100));
    EXPECT_FALSE(readPngSize(header.substr(0, 20), size));
    EXPECT_FALSE(readPngSize("GIF89a" + header, size));
}

TEST_F(Assets, SpriteTakesItsPicturesPixelSizeAndFollowsAPictureChange) {
    auto box = Sprite::create("Player_Box.png");
    EXPECT_GT(box->contentSize().width, 0);
    EXPECT_LT(box->contentSize().width, 200);  // cell boxes 200 apart never touch
    EXPECT_LT(box->contentSize().height, 200);
    box->setTexture("PS_Board.png");
    EXPECT_GT(box->contentSize().width, 200);
    EXPECT_EQ(TextureCache::instance().get("PS_Board.png"), box->texture());
}

TEST_F(Assets, LabelIsAsBigAsItsTextInTheFont) {
    auto one = Label::createWithTTF("0", "arial.ttf", 60);
    auto two = Label::createWithTTF("12", "arial.ttf", 60);
    EXPECT_GT(one->contentSize().width, 20);
    EXPECT_LT(one->contentSize().width, 60);
    EXPECT_NEAR(two->contentSize().width, 2 * one->contentSize().width, 1);  // digits share one advance
    EXPECT_GT(one->contentSize().height, 60);
    EXPECT_LT(one->contentSize().height, 80);
    EXPECT_EQ(FontMetrics::parse("not a font"), nullptr);
}

TEST(Plist, ReadsTypedValuesAndRefusesBrokenText) {
    auto dict = parsePlistDict(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>texture</key><string>a&amp;b.png</string>"
        "<key>life</key><real>1.5</real><key>additive</key><true/><key>max</key><integer>7</integer></dict></plist>");
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->at("texture"), "a&b.png");
    EXPECT_EQ(dict->at("life"), "1.5");
    EXPECT_EQ(dict->at("additive"), "true");
    EXPECT_EQ(dict->at("max"), "7");
    EXPECT_FALSE(parsePlistDict("<plist><dict><key>life</key><real>1"));
    EXPECT_FALSE(parsePlistDict("no dictionary here"));
}

TEST_F(Assets, FinishedEffectFreesItsParticlesAndNeverTouchesTheGamesRandomDraws) {
    int draws = 0;
    setRandomSource([&draws] { return static_cast<std::uint32_t>(++draws); });
    auto burst = ParticleSystem::create("Complete_Part.plist");
    ASSERT_FALSE(burst->isFinished());
    for (int i = 0; i < 30; ++i) burst->update(1.0f / 60);
    EXPECT_GT(burst->particleCount(), 0u);
    for (int i = 0; i < 60 * 10; ++i) burst->update(1.0f / 60);
    EXPECT_TRUE(burst->isFinished());
    EXPECT_EQ(burst->particleCount(), 0u);
    EXPECT_FALSE(burst->isAnimating());
    EXPECT_EQ(draws, 0);
    setRandomSource(nullptr);

    auto endless = ParticleSystem::create("Bubble_BG_Part.plist");
    for (int i = 0; i < 60 * 30; ++i) endless->update(1.0f / 60);
    EXPECT_FALSE(endless->isFinished());

    auto missing = ParticleSystem::create("no_such_effect.plist");
    EXPECT_TRUE(missing->isFinished());
}

// Drawing engine frames with the GLES2 renderer on an offscreen context: where a
// sprite's quarters land under anchor, scale, rotation and opacity; tints and additive
// light; the view fitted into an output of another shape; text inside its label;
// pictures decoded once; a particle system drawn in one call; what an opaque picture
// covers left undrawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/resources.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "hosts/gles2/gpu_copies.h"
#include "hosts/gles2/renderer.h"
#include "hosts/gles2/smaller_copies.h"
#include "hosts/posix/asset_folder.h"
#include "offscreen.h"
#include "ring_text.h"

namespace gles2_test {
namespace {

constexpr const char* kResourceDir = NOUGHTS_RESOURCE_DIR;
using engine::Vec2;

const Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255};

// A picture of size x size pixels (40 by default): red top left, blue top right, green
// bottom left, white bottom right.
Picture quarters(int size = 40) {
    Picture picture(size, size, kRed);
    const int half = size / 2;
    picture.fill(half, 0, half, half, kBlue);
    picture.fill(0, half, half, half, kGreen);
    picture.fill(half, half, half, half, kWhite);
    return picture;
}

class RendererTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = testing::TempDir() + "renderer_test_" + testing::UnitTest::GetInstance()->current_test_info()->name() +
                  "_" + std::to_string(getpid());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        ASSERT_TRUE(quarters().writePng(folder_ + "/quarters.png"));
        std::filesystem::copy_file(std::string(kResourceDir) + "/arial.ttf", folder_ + "/arial.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        engine::setAssetReader(posix::openAssetFolder(folder_));
        engine::TextureCache::instance().clear();
        useView({200, 200}, {200, 200});
    }
    void TearDown() override {
        renderer_.reset();  // while its context is current
        engine::Director::instance().reset();
        engine::TextureCache::instance().clear();
        std::filesystem::remove_all(folder_);
    }

    // A view of the given pixels with a design height of 200 units, on an output.
    void useView(engine::Size view, engine::Size output) {
        auto glView = std::make_unique<engine::GLView>("test", view);
        glView->setDesignResolutionSize(200, 200, engine::ResolutionPolicy::FixedHeight);
        engine::Director::instance().setOpenGLView(std::move(glView));
        renderer_.reset();
        if (!offscreen_.open(output)) GTEST_SKIP() << "no offscreen GLES2 context: " << offscreen_.problem();
        output_ = output;
        renderer_ = std::make_unique<gles2::Renderer>(text_, engine::Color4B{0, 0, 0, 255});
        ASSERT_TRUE(renderer_->init());
    }

    Picture draw(const engine::DrawList& list) {
        renderer_->draw(list, *engine::Director::instance().getOpenGLView(), output_);
        return offscreen_.picture();
    }
    Picture draw(const engine::Node& root) {
        engine::DrawList list;
        engine::collectDrawList(root, list);
        return draw(list);
    }

    Offscreen offscreen_;
    RingText text_;
    std::string folder_;
    engine::Size output_;
    std::unique_ptr<gles2::Renderer> renderer_;
};

struct Placed {
    const char* name;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    // Where each quarter's middle lands, in view pixels (y down).
    Vec2 red, blue, green, white;
};

TEST_F(RendererTest, SpriteQuartersLandWhereTheTransformPutsThem) {
    const Placed cases[] = {
        {"plain", {0.5f, 0.5f}, 1, 1, 0, {90, 90}, {110, 90}, {90, 110}, {110, 110}},
        {"clockwise quarter turn", {0.5f, 0.5f}, 1, 1, 90, {110, 90}, {110, 110}, {90, 90}, {90, 110}},
        {"half turn", {0.5f, 0.5f}, 1, 1, 180, {110, 110}, {90, 110}, {110, 90}, {90, 90}},
        {"three quarter turn", {0.5f, 0.5f}, 1, 1, 270, {90, 110}, {90, 90}, {110, 110}, {110, 90}},
        {"an eighth of a turn", {0.5f, 0.5f}, 1, 1, 45, {100, 86}, {114, 100}, {86, 100}, {100, 114}},
        {"stretched across", {0.5f, 0.5f}, 2, 1, 0, {80, 90}, {120, 90}, {80, 110}, {120, 110}},
        {"mirrored", {0.5f, 0.5f}, -1, 1, 0, {110, 90}, {90, 90}, {110, 110}, {90, 110}},
        {"upside down", {0.5f, 0.5f}, 1, -1, 0, {90, 110}, {110, 110}, {90, 90}, {110, 90}},
        {"mirrored and quarter turned", {0.5f, 0.5f}, -1, 1, 90, {110, 110}, {110, 90}, {90, 110}, {90, 90}},
        {"anchored bottom left", {0, 0}, 1, 1, 0, {110, 70}, {130, 70}, {110, 90}, {130, 90}},
    };
    for (const Placed& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = engine::Sprite::create("quarters.png");
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(100, 100);
        sprite->setScale(c.scaleX, c.scaleY);
        sprite->setRotation(c.rotation);
        Picture picture = draw(*sprite);
        for (auto [where, colour] : {std::pair{c.red, kRed}, {c.blue, kBlue}, {c.green, kGreen}, {c.white, kWhite}}) {
            EXPECT_LE(picture.distance(static_cast<int>(where.x), static_cast<int>(where.y), colour), 2)
                << "at " << where.x << "," << where.y;
        }
        EXPECT_EQ(picture.distance(40, 40, kBlack), 0);
    }
}

TEST_F(RendererTest, OpacityAndTintMultiplyThePicture) {
    auto sprite = engine::Sprite::create("quarters.png");
    sprite->setPosition(100, 100);
    sprite->setOpacity(128);
    Picture picture = draw(*sprite);
    EXPECT_LE(picture.distance(90, 90, {128, 0, 0, 255}), 2);
    EXPECT_LE(picture.distance(110, 110, {128, 128, 128, 255}), 2);
}

// The quarters picture over design (80..120, 80..120), tinted.
engine::DrawItem tintedQuarters(engine::Color4B tint, bool additive) {
    engine::DrawItem item;
    item.texture = engine::TextureCache::instance().get("quarters.png");
    item.size = {40, 40};
    item.transform = {1, 0, 0, 1, 80, 80};
    item.color = tint;
    item.additive = additive;
    return item;
}

TEST_F(RendererTest, AdditiveItemsAddTheirLightToWhatIsBelow) {
    for (bool additive : {false, true}) {
        engine::DrawList list;
        list.add(tintedQuarters({255, 0, 0, 255}, false));
        list.add(tintedQuarters({0, 0, 255, 255}, additive));
        Picture picture = draw(list);
        // The white quarter, red below and blue on top.
        Rgba expected = additive ? Rgba{255, 0, 255, 255} : Rgba{0, 0, 255, 255};
        EXPECT_LE(picture.distance(110, 110, expected), 2) << (additive ? "additive" : "blended");
    }
}

TEST_F(RendererTest, ViewIsFittedUniformlyWithBlackBarsAroundIt) {
    useView({100, 200}, {300, 200});  // a tall view in a wide window: bars left and right
    auto sprite = engine::Sprite::create("quarters.png");
    sprite->setPosition(50, 100);
    sprite->setScale(20);  // far larger than the view: it is cut at the view's edges
    Picture picture = draw(*sprite);
    EXPECT_LE(picture.distance(101, 10, kRed), 2);
    EXPECT_EQ(picture.distance(99, 10, kBlack), 0);
    EXPECT_EQ(picture.distance(201, 190, kBlack), 0);
    EXPECT_LE(picture.distance(199, 190, kWhite), 2);

    engine::DrawList fill;
    engine::DrawItem item;
    item.kind = engine::DrawItem::Kind::Fill;
    item.size = engine::Director::instance().getVisibleSize();
    item.color = {255, 255, 255, 255};
    fill.add(item);
    Picture filled = draw(fill);
    for (int x : {100, 150, 199}) EXPECT_LE(filled.distance(x, 100, kWhite), 1) << x;
    for (int x : {0, 99, 200, 299}) EXPECT_EQ(filled.distance(x, 100, kBlack), 0) << x;
}

// A fill need not cover the view: its transform places it (the focus ring's bands).
TEST_F(RendererTest, AFillIsDrawnWhereItsTransformPutsIt) {
    engine::DrawList list;
    engine::DrawItem band;
    band.kind = engine::DrawItem::Kind::Fill;
    band.transform = {1, 0, 0, 1, 20, 30};
    band.size = {40, 20};
    band.color = {255, 0, 0, 255};
    list.add(band);
    Picture picture = draw(list);  // design (20..60, 30..50): view x 20..60, y 150..170
    EXPECT_LE(picture.distance(40, 160, kRed), 1);
    for (auto [x, y] : {std::pair{10, 160}, {70, 160}, {40, 140}, {40, 180}}) {
        EXPECT_EQ(picture.distance(x, y, kBlack), 0) << x << "," << y;
    }
}

TEST_F(RendererTest, TextIsDrawnInsideItsLabel) {
    auto label = engine::Label::createWithTTF("88", "arial.ttf", 40);
    label->setPosition(100, 100);
    engine::Rect box = label->boundingBox();
    Picture picture = draw(*label);
    int inside = 0, outside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (picture.at(x, y).r < 128) continue;
            Vec2 design{static_cast<float>(x), 200.0f - static_cast<float>(y)};
            bool near = design.x >= box.minX() - 2 && design.x <= box.maxX() + 2 && design.y >= box.minY() - 2 &&
                        design.y <= box.maxY() + 2;
            ++(near ? inside : outside);
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

// Text is drawn at the screen's pixels: on a view of twice the pixels a design unit its
// edges are as thin as on the 1x view (its soft pixels, half-covered by a stroke, only
// twice as many, along outlines twice as long), where a 1x text stretched would have
// them four times as many.
TEST_F(RendererTest, TextIsDrawnAtTheScreensPixels) {
    int soft[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const float pixels = i == 0 ? 200 : 400;
        useView({pixels, pixels}, {pixels, pixels});
        auto label = engine::Label::createWithTTF("88", "arial.ttf", 40);
        label->setPosition(100, 100);
        Picture picture = draw(*label);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) soft[i] += picture.at(x, y).r >= 64 && picture.at(x, y).r < 192;
        }
    }
    EXPECT_GT(soft[0], 20);
    EXPECT_LT(soft[1], 3 * soft[0]) << soft[0] << " soft pixels at 1x, " << soft[1] << " at 2x";
}

TEST_F(RendererTest, PicturesAreDecodedOnceAndOutliveNoRenderer) {
    EXPECT_EQ(renderer_->preload(), 1);
    auto first = engine::Sprite::create("quarters.png");
    first->setPosition(100, 100);
    auto second = engine::Sprite::create("quarters.png");
    GLuint shared = renderer_->pictures().get(*first->texture()).texture;
    EXPECT_NE(shared, 0u);
    EXPECT_EQ(renderer_->pictures().get(*second->texture()).texture, shared);
    EXPECT_TRUE(renderer_->pictures().get(*first->texture()).opaque);
    draw(*first);
    EXPECT_EQ(renderer_->pictures().decodedCount(), 1u);

    // A later renderer decodes its own copy instead of using the first one's freed picture.
    useView({200, 200}, {200, 200});
    Picture picture = draw(*first);
    EXPECT_LE(picture.distance(90, 90, kRed), 2);
}

TEST_F(RendererTest, ParticleSystemIsOneBatch) {
    engine::setAssetReader(posix::openAssetFolder(kResourceDir));
    auto particles = engine::ParticleSystem::create("Complete_Part.plist");
    particles->setPosition(100, 100);
    for (int frame = 0; frame < 30; ++frame) particles->update(1.0f / 60);
    ASSERT_GT(particles->particleCount(), 20u);
    draw(*particles);
    EXPECT_EQ(renderer_->lastBatchCount(), 1);
}

// A picture with see-through pixels is blended over what is below, however opaque the
// rest of it is; an opaque one that covers the whole view hides (and leaves undrawn)
// everything listed before it, and one that leaves an edge uncovered hides nothing.
TEST_F(RendererTest, OpaquePicturesHideWhatTheyCoverAndOthersBlend) {
    Picture holed(40, 40, kWhite);
    holed.fill(20, 20, 20, 20, {0, 0, 0, 0});  // the bottom right quarter see-through
    ASSERT_TRUE(holed.writePng(folder_ + "/holed.png"));

    engine::DrawList blended;
    blended.add(tintedQuarters({255, 0, 0, 255}, false));
    engine::DrawItem onTop = tintedQuarters({255, 255, 255, 255}, false);
    onTop.texture = engine::TextureCache::instance().get("holed.png");
    blended.add(onTop);
    Picture picture = draw(blended);
    EXPECT_LE(picture.distance(110, 110, kRed), 2) << "the red below shows through the hole";
    EXPECT_LE(picture.distance(90, 90, kWhite), 2);

    engine::DrawList covered;
    engine::DrawItem hidden = onTop;  // a picture that blends: a batch of its own if drawn
    covered.add(hidden);
    engine::DrawItem cover = tintedQuarters({255, 255, 255, 255}, false);
    cover.transform = {10, 0, 0, 10, -100, -100};  // 400 x 400 around the 200 x 200 view
    covered.add(cover);
    covered.add(tintedQuarters({0, 255, 0, 128}, false));
    picture = draw(covered);
    EXPECT_EQ(renderer_->lastBatchCount(), 2) << "the cover and the half green quarters";
    EXPECT_LE(picture.distance(10, 10, kRed), 2);  // the cover's red quarter, top left
    EXPECT_LE(picture.distance(110, 110, {128, 255, 128, 255}), 3);  // half green over white

    cover.transform = {10, 0, 0, 10, -100, 1};  // one unit short of the view's bottom
    covered.clear();
    covered.add(hidden);
    covered.add(cover);
    draw(covered);
    EXPECT_EQ(renderer_->lastBatchCount(), 2) << "a picture that leaves an edge uncovered hides nothing";
}

// Columns of one picture, width x height: white where x % 8 is 2 to 5, else black.
void writeStripes(const std::string& path, int width, int height) {
    Picture stripes(width, height, kBlack);
    for (int x = 2; x < width; x += 8) stripes.fill(x, 0, 4, height, kWhite);
    ASSERT_TRUE(stripes.writePng(path));
}

// dense.png: the quarters; dense@2x.png: the same at twice the pixels, but blue where
// the 1x one is red.
void writeDense(const std::string& folder) {
    ASSERT_TRUE(quarters().writePng(folder + "/dense.png"));
    Picture twice = quarters(80);
    twice.fill(0, 0, 40, 40, kBlue);
    ASSERT_TRUE(twice.writePng(folder + "/dense@2x.png"));
}

// A picture at density 2 takes the place and size of its 1x picture and draws its own
// pixels; a renderer moved to another density draws the same items anew with the
// pictures at it (nothing kept of the frame before), and back.
TEST_F(RendererTest, APictureAtADensityDrawsItsPixelsAtItsDesignSize) {
    writeDense(folder_);
    auto sprite = engine::Sprite::create("dense.png");
    sprite->setPosition(100, 100);
    EXPECT_EQ(sprite->contentSize(), engine::Size(40, 40));
    for (int density : {1, 2, 1}) {
        SCOPED_TRACE(density);
        renderer_->usePictureDensity(density);
        EXPECT_EQ(sprite->contentSize(), engine::Size(40, 40));
        Picture picture = draw(*sprite);
        const Rgba topLeft = density == 2 ? kBlue : kRed;
        for (auto [x, y, colour] : {std::tuple{90, 90, topLeft}, {110, 90, kBlue}, {90, 110, kGreen}, {110, 110, kWhite},
                                    {79, 100, kBlack}, {121, 100, kBlack}}) {
            EXPECT_LE(picture.distance(x, y, colour), 2) << "at " << x << "," << y;
        }
    }
}

// A picture at a density wider than the context's largest texture is drawn from its
// first smaller copy that fits, not left out.
TEST_F(RendererTest, APictureLargerThanTheLargestTextureIsDrawnFromACopy) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    const int width = largest + 16;
    ASSERT_TRUE(Picture(width, 32, kGreen).writePng(folder_ + "/wide@2x.png"));
    renderer_->usePictureDensity(2);
    auto sprite = engine::Sprite::create("wide.png");
    ASSERT_EQ(sprite->contentSize(), engine::Size(static_cast<float>(width) / 2, 16));
    sprite->setPosition(100, 100);
    sprite->setScale(2);  // a pixel of it a pixel of the view: neither it nor its copy drawn smaller
    Picture picture = draw(*sprite);
    renderer_->usePictureDensity(1);
    EXPECT_LE(picture.distance(100, 100, kGreen), 2);
}

// A picture's texture as a platform that decodes pictures itself makes it (a browser):
// no pixels on this side, its copies due when its density is above 1.
std::optional<gles2::Pictures::Picture> madeByThePlatform(const std::string& file) {
    std::string bytes;
    if (!engine::readResource(file, bytes)) return gles2::Pictures::Picture{};
    gles2::DecodedImage image = gles2::decodePng(bytes);
    gles2::Pictures::Picture picture{gles2::uploadTexture(image.rgba.get(), image.width, image.height), image.opaque,
                                     image.reach};
    picture.width = image.width;
    picture.height = image.height;
    picture.copiesDue = gles2::getsSmallerCopies(file);
    return picture;
}

// Drawn at an eighth of its pixels, a picture at density 2 shows the mean of its
// pixels (its smaller copy), where linear filtering alone would pick some of them:
// here, only the white ones; so does one the platform made, whose copies are made
// on the GPU, and again once it has them. A 1x picture draws as it always has.
TEST_F(RendererTest, APictureDrawnFarSmallerThanItsPixelsShowsTheirMean) {
    writeStripes(folder_ + "/stripes@2x.png", 160, 160);
    writeStripes(folder_ + "/plain.png", 80, 80);  // the same stripes at 1x, shown as small
    auto& textures = engine::TextureCache::instance();
    textures.setDensity(2);
    for (bool platformMade : {false, true}) {
        if (platformMade) renderer_->pictures().setSource(madeByThePlatform);
        for (auto [file, grey] : {std::pair{"stripes.png", 128}, {"plain.png", 255}}) {
            SCOPED_TRACE(std::string(file) + (platformMade ? ", made by the platform" : ""));
            auto sprite = engine::Sprite::create(file);
            sprite->setPosition(100, 100);
            sprite->setScale(0.125f);  // 10 x 10 pixels of 80 x 80 design units
            for (int frame = 0; frame < 2; ++frame) EXPECT_LE(draw(*sprite).distance(100, 100, {grey, grey, grey, 255}), 3);
        }
        renderer_->pictures().clear();
    }
    textures.setDensity(1);
}

// A texture's pixels as GL reads them from a framebuffer, rows top first as uploaded.
std::vector<unsigned char> texturePixels(GLuint texture, int width, int height) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<unsigned char> pixels = framebufferPixels(framebuffer, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

// The copies made on the GPU are those made with the pixels, a level apart at most (the
// rounding of the last bit): weighed by alpha (the colour of a clear pixel never shows),
// and the last row or column alone where a side is odd. 70 x 35: 35 x 18, then 18 x 9.
TEST_F(RendererTest, CopiesMadeOnTheGpuAreThoseMadeWithThePixels) {
    gles2::DecodedImage image;
    image.width = 70;
    image.height = 35;
    image.rgba.reset(static_cast<unsigned char*>(std::malloc(70 * 35 * 4)));
    for (int i = 0; i < 70 * 35; ++i) {
        unsigned char* pixel = image.rgba.get() + i * 4;
        const int x = i % 70, y = i / 70;
        const int alpha[] = {0, 255, 40, 255, 128, 7};
        pixel[0] = static_cast<unsigned char>(x * 3 + y);
        pixel[1] = static_cast<unsigned char>((x * y) % 251);
        pixel[2] = static_cast<unsigned char>(x % 2 ? 255 : 0);
        pixel[3] = static_cast<unsigned char>(alpha[(x + 3 * y) % 6]);
    }
    gles2::addSmallerCopies(image);
    ASSERT_EQ(image.smaller.size(), 2u);
    gles2::Pictures::Picture picture{gles2::uploadTexture(image.rgba.get(), 70, 35)};
    picture.width = 70;
    picture.height = 35;
    gles2::GpuCopies copies;
    copies.make(picture);
    for (size_t level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        const gles2::DecodedImage::Copy& expected = image.smaller[level];
        ASSERT_NE(picture.smaller[level], 0u);
        std::vector<unsigned char> made = texturePixels(picture.smaller[level], expected.width, expected.height);
        int worst = 0;
        for (size_t i = 0; i < made.size(); ++i) {
            if (expected.rgba[i - i % 4 + 3] == 0 && i % 4 != 3) continue;  // a clear pixel's colour shows nowhere
            worst = std::max(worst, std::abs(made[i] - expected.rgba[i]));
        }
        EXPECT_LE(worst, 1);
    }
    EXPECT_EQ(picture.smaller[2], 0u);
    gles2::Pictures::forEachTexture(picture, [](GLuint texture) { glDeleteTextures(1, &texture); });
}

}  // namespace
}  // namespace gles2_test

// Asset readers: PNG sizes, TrueType text metrics, particle files and their lifecycle.
#include <gtest/gtest.h>

#include <map>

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
// Feeds the asset readers real resource files, hand-built bytes and an in-memory folder, and
// checks the sizes, metrics and densities that come out. The asset reader, the texture cache and
// the random source are global, so a test that swaps one sets it up first and puts it back at its
// end. Tests on this fixture read the game's own resource folder; the density tests install their
// own reader and clear the cache around it, since textures are kept by name.
struct Assets : ::testing::Test {
    void SetUp() override { setAssetReader(posix::openAssetFolder(NOUGHTS_RESOURCE_DIR)); }
};
}  // namespace

TEST(Png, SizeComesFromTheHeaderAndOtherBytesAreRefused) {
    // The length is given because the header holds zero bytes, at which a plain C string would
    // end. Width and height are big-endian: 0x012C is 300 and 0x64 is 100.
    std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\x64", 24);
    Size size;
    ASSERT_TRUE(readPngSize(header, size));
    EXPECT_EQ(size, Size(300, 100));
    // Twenty bytes hold the signature, the chunk head and the width, but end before the height.
    EXPECT_FALSE(readPngSize(header.substr(0, 20), size));
    // The size fields are still there, but the signature no longer starts at the first byte.
    EXPECT_FALSE(readPngSize("GIF89a" + header, size));
}

TEST_F(Assets, SpriteTakesItsPicturesPixelSizeAndFollowsAPictureChange) {
    auto box = Sprite::create("Player_Box.png");
    EXPECT_GT(box->contentSize().width, 0);
    EXPECT_LT(box->contentSize().width, 200);  // cell boxes 200 apart never touch
    EXPECT_LT(box->contentSize().height, 200);
    box->setTexture("PS_Board.png");
    EXPECT_GT(box->contentSize().width, 200);
    // The cache hands out one texture for each name, so a lookup gives the very pointer the sprite
    // holds.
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

namespace {

// The smallest font the metrics reader takes: head, hhea, one advance of 500 units in
// hmtx and a format 4 cmap that maps nothing (every character is glyph 0).
struct TinyFont {
    // The order must match the tags and offsets in the constructor: the enumerator's value is the
    // table's index in the font's directory.
    enum Table { Head, Hhea, Hmtx, Cmap };
    // All zeros to begin with, so a field that is not set below reads as 0. The last byte written
    // is at 201, well inside.
    std::string bytes = std::string(256, '\0');
    // TrueType numbers are big-endian; the cast keeps the low eight bits, so 0xFF38 is stored as
    // FF 38.
    void put16(size_t at, std::uint32_t v) {
        bytes[at] = static_cast<char>(v >> 8);
        bytes[at + 1] = static_cast<char>(v);
    }
    void put32(size_t at, std::uint32_t v) {
        put16(at, v >> 16);
        put16(at + 2, v & 0xFFFF);
    }
    // The directory follows a 12-byte header, 16 bytes a table, with the offset 8 bytes into the
    // record: for Hmtx, index 2, that is 12 + 32 + 8 = 52.
    void setTableOffset(Table table, std::uint32_t offset) { put32(12 + 16 * table + 8, offset); }
    TinyFont() {
        put16(4, 4);
        const char* tags[] = {"head", "hhea", "hmtx", "cmap"};
        // The tables lie end to end: the directory ends at 12 + 4 * 16 = 76, head takes 54 bytes,
        // hhea 36 and the single hmtx entry 4.
        const std::uint32_t offsets[] = {76, 130, 166, 170};
        for (int t = 0; t < 4; ++t) {
            bytes.replace(12 + 16 * t, 4, tags[t]);
            setTableOffset(static_cast<Table>(t), offsets[t]);
        }
        put16(76 + 18, 1000);                    // units per em
        put16(130 + 4, 800);                     // ascender
        put16(130 + 6, 0xFF38);                  // descender -200
        put16(130 + 34, 1);                      // one advance
        put16(166, 500);
        put16(170 + 2, 1);                       // one cmap subtable:
        put16(170 + 4, 3), put16(170 + 6, 1);    //   Windows Unicode,
        put32(170 + 8, 12);                      //   right after its record
        // The format stores twice the segment count, hence 2 for one segment.
        put16(182, 4), put16(182 + 6, 2);        // format 4, one segment,
        put16(182 + 14, 0xFFFF), put16(182 + 18, 0xFFFF);  // the closing one only
    }
};

}  // namespace

// Table offsets near 2^32 whose sums with a field's place wrap on 32-bit processors to
// just before the font's bytes: every such read is out of range and gives 0.
TEST(FontMetricsReader, OffsetsThatWouldWrapReadNothing) {
    // The untouched font must parse, or the refusals below would prove nothing about the offsets.
    ASSERT_NE(FontMetrics::parse(TinyFont().bytes), nullptr);
    // Two glyphs of 500 units at 1000 units per em and size 100 are 2 * 50 = 100 wide; the height
    // is (800 + 200) / 1000 * 100 = 100.
    EXPECT_EQ(FontMetrics::parse(TinyFont().bytes)->measure("00", 100), Size(100, 100));
    // Each offset is chosen so that adding the field's place gives the position named. In 32 bits
    // the end of a two-byte read at 2^32 - 2 wraps to 0, which a plain comparison with the font's
    // size would let through.
    struct Case {
        const char* what;
        TinyFont::Table table;
        std::uint32_t offset;
    } refused[] = {
        {"head: units per em at 2^32 - 2", TinyFont::Head, 0xFFFFFFFEu - 18},
        {"hhea: metrics count at 2^32 - 2", TinyFont::Hhea, 0xFFFFFFFEu - 34},
        {"cmap: subtable count at 2^32 - 2", TinyFont::Cmap, 0xFFFFFFFEu - 2},
        {"cmap at 2^32 - 1", TinyFont::Cmap, 0xFFFFFFFFu},
    };
    for (const Case& c : refused) {
        TinyFont font;
        font.setTableOffset(c.table, c.offset);
        EXPECT_EQ(FontMetrics::parse(font.bytes), nullptr) << c.what;
    }
    TinyFont subtable;  // cmap's own offset plus its subtable's: 2^32 - 2
    // The subtable's offset counts from the start of cmap, at 170, so the sum is again 2^32 - 2.
    subtable.put32(170 + 8, 0xFFFFFFFEu - 170);
    EXPECT_EQ(FontMetrics::parse(subtable.bytes), nullptr) << "cmap subtable at 2^32 - 2";
    TinyFont advances;  // found only when measuring: no advance, no width
    advances.setTableOffset(TinyFont::Hmtx, 0xFFFFFFFEu);
    auto font = FontMetrics::parse(advances.bytes);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->measure("00", 100).width, 0);
}

TEST(Plist, ReadsTypedValuesAndRefusesBrokenText) {
    // Values come back as text whatever their element, with entities decoded; a true element
    // becomes the word "true".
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
    // Counts each draw from the game's source, so a count still at 0 shows that the particles take
    // their randomness elsewhere.
    setRandomSource([&draws] { return static_cast<std::uint32_t>(++draws); });
    auto burst = ParticleSystem::create("Complete_Part.plist");
    ASSERT_FALSE(burst->isFinished());
    // Half a second in, the effect must be showing particles; the ten seconds after that leave
    // time for emission to stop and the last ones to die.
    for (int i = 0; i < 30; ++i) burst->update(1.0f / 60);
    EXPECT_GT(burst->particleCount(), 0u);
    for (int i = 0; i < 60 * 10; ++i) burst->update(1.0f / 60);
    EXPECT_TRUE(burst->isFinished());
    EXPECT_EQ(burst->particleCount(), 0u);
    EXPECT_FALSE(burst->isAnimating());
    EXPECT_EQ(draws, 0);
    // The source refers to the local counter, so it must be gone before the test returns.
    setRandomSource(nullptr);

    auto endless = ParticleSystem::create("Bubble_BG_Part.plist");
    for (int i = 0; i < 60 * 30; ++i) endless->update(1.0f / 60);
    EXPECT_FALSE(endless->isFinished());

    // A missing file still gives a system to call, one that is finished from the start.
    auto missing = ParticleSystem::create("no_such_effect.plist");
    EXPECT_TRUE(missing->isFinished());
}

namespace {

// The header of a PNG of the size, all a texture reads of it.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {width, height}) {
        // Writes the number big-endian, highest byte first: 840 is 0x348 and becomes 00 00 03 48.
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    return header;
}

class MemoryAssets : public AssetReader {
public:
    explicit MemoryAssets(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    bool read(std::string_view file, std::string& bytes, std::string& problem) const override {
        auto found = files_.find(std::string(file));
        if (found == files_.end()) {
            problem = std::string(file) + ": no such file";
            return false;
        }
        bytes = found->second;
        return true;
    }
    std::vector<std::string> list(std::string_view) const override { return {}; }

private:
    std::map<std::string, std::string> files_;
};

}  // namespace

TEST(Density, FileNamesTakeTheDensityBeforeTheExtension) {
    EXPECT_EQ(densityFile("Panel.png", 1), "Panel.png");
    EXPECT_EQ(densityFile("Panel.png", 2), "Panel@2x.png");
    EXPECT_EQ(densityFile("Panel.png", 3), "Panel@3x.png");
    EXPECT_EQ(densityOf("Panel@3x.png"), std::make_pair(std::string("Panel.png"), 3));
    // Only known densities are split off; with any other suffix the whole name counts as a 1x
    // picture.
    EXPECT_EQ(densityOf("Panel@4x.png"), std::make_pair(std::string("Panel@4x.png"), 1));
    EXPECT_EQ(densityOf("Panel.png"), std::make_pair(std::string("Panel.png"), 1));
}

// A texture keeps its size in design units at every density; its picture comes at the
// density where there is one, else at 1x, also when the density changes later.
TEST(Density, TexturesKeepTheirSizeAndTakeThePictureAtTheDensity) {
    // One picture at every density, one at 1x only and one at 2x only, to cover the choice and
    // both ways of falling back.
    setAssetReader(std::make_unique<MemoryAssets>(std::map<std::string, std::string>{
        {"both.png", pngHeader(420, 120)}, {"both@2x.png", pngHeader(840, 240)}, {"both@3x.png", pngHeader(1260, 360)},
        {"plain.png", pngHeader(90, 90)}, {"only2x@2x.png", pngHeader(64, 32)}}));
    auto& cache = TextureCache::instance();
    cache.clear();
    cache.setDensity(2);
    // These pointers are held across the density changes below, which must update the textures in
    // place.
    const Texture* both = cache.get("both.png");
    const Texture* plain = cache.get("plain.png");
    const Texture* only2x = cache.get("only2x.png");
    struct Expected {
        const Texture* texture;
        Size size;
        int density;
        std::string file;
    };
    auto check = [](const std::vector<Expected>& cases) {
        for (const Expected& c : cases) {
            SCOPED_TRACE(c.file);
            EXPECT_EQ(c.texture->size, c.size);
            EXPECT_EQ(c.texture->density, c.density);
            EXPECT_EQ(c.texture->loadedFile(), c.file);
        }
    };
    // The size is the picture's pixels divided by its density: 840 x 240 at 2x gives 420 x 120,
    // and 64 x 32 gives 32 x 16.
    check({{both, {420, 120}, 2, "both@2x.png"}, {plain, {90, 90}, 1, "plain.png"}, {only2x, {32, 16}, 2, "only2x@2x.png"}});
    cache.setDensity(3);
    EXPECT_EQ(cache.density(), 3);
    // With neither a 3x nor a 1x file, only2x keeps the size it had and falls back to the 1x name.
    check({{both, {420, 120}, 3, "both@3x.png"}, {plain, {90, 90}, 1, "plain.png"}, {only2x, {32, 16}, 1, "only2x.png"}});
    EXPECT_EQ(cache.get("both.png"), both);
    cache.setDensity(7);  // clamped to the densities there are
    EXPECT_EQ(cache.density(), kMostDensity);
    cache.setDensity(1);
    check({{both, {420, 120}, 1, "both.png"}, {plain, {90, 90}, 1, "plain.png"}});
    cache.clear();
    setAssetReader(nullptr);
}

#ifdef NOUGHTS_BUILD_RESOURCE_DIR
// The build renders every picture at 2x and 3x, exactly that many times its 1x size: a
// texture then has the same size at every density, from the denser picture.
TEST(Density, TheBuildRendersEveryPictureAtTwoAndThreeTimesItsSize) {
    setAssetReader(posix::openAssetFolder(NOUGHTS_BUILD_RESOURCE_DIR));
    auto& cache = TextureCache::instance();
    std::vector<std::pair<std::string, Size>> pictures;
    for (const std::string& file : listResources(".png")) {
        // Denser files are in the same folder; they are looked up from their 1x names below.
        if (densityOf(file).second != 1) continue;
        Size size;
        std::string bytes;
        // The size is read from the 1x file's own header, not through the cache, so it is
        // independent of what is being checked.
        ASSERT_TRUE(readResource(file, bytes) && readPngSize(bytes, size)) << file;
        pictures.emplace_back(file, size);
    }
    // Without this an empty folder would pass, as the loops below would have nothing to check.
    ASSERT_GT(pictures.size(), 40u);
    for (int density : {2, 3}) {
        // Emptied so that each texture is loaded afresh at this density, not carried over from the
        // one before.
        cache.clear();
        cache.setDensity(density);
        for (const auto& [file, size] : pictures) {
            const Texture* texture = cache.get(file);
            // The name matters as much as the size: a missing dense picture would fall back to 1x
            // and still have the right size.
            EXPECT_EQ(texture->loadedFile(), densityFile(file, density));
            EXPECT_EQ(texture->size, size) << texture->loadedFile();
        }
    }
    cache.setDensity(1);
    cache.clear();
    setAssetReader(nullptr);
}
#endif

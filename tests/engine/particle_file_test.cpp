// Particle files with hostile values: every value is clamped to a sane range before
// it is used, and one frame never emits more than the system holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/draw_list.h"
#include "engine/particle_system.h"
#include "engine/resources.h"
#include "hosts/posix/asset_folder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct ParticleFile : ::testing::Test {
    fs::path folder;
    void SetUp() override {
        char pattern[] = "/tmp/noughts-particles-XXXXXX";
        folder = ::mkdtemp(pattern);
        setAssetReader(posix::openAssetFolder(folder.string()));
    }
    void TearDown() override {
        setAssetReader(posix::openAssetFolder(NOUGHTS_RESOURCE_DIR));
        fs::remove_all(folder);
    }
    // A particle file of the given entries ("<key>K</key><real>V</real>..."), under a
    // name of its own: loaded files are kept by name.
    std::string file(const std::string& entries) {
        static int serial = 0;
        std::string name = "hostile_" + std::to_string(++serial) + ".plist";
        std::ofstream(folder / name) << "<plist><dict><key>texture</key><string>none.png</string>" << entries
                                     << "</dict></plist>";
        return name;
    }
};

std::string real(const char* key, const char* value) {
    return std::string("<key>") + key + "</key><real>" + value + "</real>";
}

}  // namespace

TEST_F(ParticleFile, ValuesAreClampedBeforeUseAndNonNumbersKeepTheirDefault) {
    struct Case {
        const char* key;
        const char* text;
        float ParticleConfig::*member;
        float expected;
    };
    const Case cases[] = {
        {"emissionRate", "1e9", &ParticleConfig::emissionRate, 10000},
        {"emissionRate", "1e39", &ParticleConfig::emissionRate, 10000},  // beyond a float
        {"emissionRate", "-5", &ParticleConfig::emissionRate, 0},
        {"life", "-1e39", &ParticleConfig::life, 0},
        {"life", "nan", &ParticleConfig::life, 1},
        {"speed", "3e38", &ParticleConfig::speed, 1e5f},
        {"gravityY", "-3e38", &ParticleConfig::gravityY, -1e5f},
        {"duration", "-7", &ParticleConfig::duration, -1},
        {"angle", "inf", &ParticleConfig::angle, 90},
        {"angle", "0x10", &ParticleConfig::angle, 90},
        {"speed", "fast", &ParticleConfig::speed, 0},
        {"startSize", "36", &ParticleConfig::startSize, 36},  // in range: as written
        {"startSize", " 0036.50e0", &ParticleConfig::startSize, 36.5f},
        // Below the smallest normal float: 0 under every C++ library, never the range's top.
        {"emissionRate", "1e-50", &ParticleConfig::emissionRate, 0},
        {"life", "1e-40", &ParticleConfig::life, 0},
        {"life", "1e-38", &ParticleConfig::life, 0},
        {"life", "0.00001e-400", &ParticleConfig::life, 0},
        {"life", "1.5e-38", &ParticleConfig::life, 1.5e-38f},  // just above: the nearest float
        {"emissionRate", "1e400", &ParticleConfig::emissionRate, 10000},
        {"gravityY", "-1000e99999999999", &ParticleConfig::gravityY, -1e5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        auto config = ParticleConfig::load(file(real(c.key, c.text)));
        ASSERT_TRUE(config);
        float got = (*config).*c.member;
        EXPECT_EQ(got, c.expected);
    }
    auto config = ParticleConfig::load(file("<key>maxParticles</key><integer>3e38</integer>" +
                                            std::string("<key>startColor</key><string>2 -1 0.5 1e39</string>")));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->maxParticles, 10000);
    EXPECT_EQ(std::vector<float>(config->startColor, config->startColor + 4), (std::vector<float>{1, 0, 0.5f, 1}));
}

// Without a cap a rate of 1e9 leaves a debt that subtracting one no longer changes.
TEST_F(ParticleFile, OneFrameNeverEmitsMoreThanTheSystemHolds) {
    const std::string extreme = file("<key>maxParticles</key><integer>50</integer>" + real("emissionRate", "1e9") +
                                     real("speed", "1e39") + real("gravityY", "-1e39") + real("life", "1e39"));
    auto system = ParticleSystem::create(extreme);
    for (int frame = 0; frame < 120; ++frame) {
        system->update(1.0f / 60);
        EXPECT_LE(system->particleCount(), 50u);
    }
    EXPECT_EQ(system->particleCount(), 50u);
    DrawList list;
    system->draw(list, Affine{});
    ASSERT_FALSE(list.items().empty());
    for (const DrawItem& item : list.items()) {
        EXPECT_TRUE(std::isfinite(item.transform.tx) && std::isfinite(item.transform.ty));
    }

    // Below the cap every particle due in a frame is born in it.
    auto burst =
        ParticleSystem::create(file("<key>maxParticles</key><integer>400</integer>" + real("emissionRate", "6000")));
    burst->update(1.0f / 60);
    EXPECT_EQ(burst->particleCount(), 100u);
}

// The platform a host installs in one call, undone in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/platform.h"

namespace {

// Installs a platform built from fakes, uses the engine through its global accessors, then
// uninstalls it and compares what happened in which order. The fakes and the log callback append
// to one shared list, so the order of its entries is the evidence. Each test declares that list
// before the platform, because some fakes write to it from their destructors. Both tests clear it
// just before uninstalling, so that only the teardown is compared.
struct Events {
    std::vector<std::string> list;
};

struct FakeAssets final : engine::AssetReader {
    Events& events;
    explicit FakeAssets(Events& e) : events(e) {}
    ~FakeAssets() override { events.list.push_back("assets closed"); }
    // Fills the bytes for any name and lets the return value alone tell a missing file, so a
    // caller has to go by the result.
    bool read(std::string_view file, std::string& bytes, std::string&) const override {
        bytes = "bytes of " + std::string(file);
        return file != "missing.png";
    }
    std::vector<std::string> list(std::string_view) const override { return {"a.png"}; }
};

// Holds damaged bytes; writes succeed or fail as told.
struct FakeMedium final : engine::StoreMedium {
    Events& events;
    bool writes = true;
    FakeMedium(Events& e, bool w) : events(e), writes(w) {}
    // Reading succeeds but the contents are no store, so opening takes the path for damaged data,
    // which logs a line; the install test uses that line to see whether the log was already there.
    ReadStatus read(std::string& bytes, std::string&) override {
        bytes = "broken";
        return ReadStatus::Ok;
    }
    bool writeDurably(const std::string&, std::string& reason) override {
        events.list.push_back("store written");
        reason = "disk full";
        return writes;
    }
    std::string setAside(std::string&) override { return "aside"; }
};

struct FakeAudio final : engine::AudioPlayer {
    Events& events;
    explicit FakeAudio(Events& e) : events(e) {}
    ~FakeAudio() override { events.list.push_back("audio closed"); }
    void playBackgroundMusic(const std::string& file, bool) override { events.list.push_back("music " + file); }
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 1; }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
};

TEST(Platform, InstallsEveryPartInOneCallAndUninstallUndoesItInOrder) {
    Events events;
    engine::Platform platform;
    platform.log = [&](engine::LogPriority, std::string_view tag, std::string_view message) {
        events.list.push_back("log " + std::string(tag) + ": " + std::string(message));
    };
    platform.random = [] { return 42u; };
    platform.assets = std::make_unique<FakeAssets>(events);
    // A callback, so the store is opened during the install and not here, where this platform's
    // log is not in place yet.
    platform.openStore = [&] { return std::make_unique<engine::KeyValueStore>(std::make_unique<FakeMedium>(events, true)); };
    platform.openAudio = [&] {
        events.list.push_back("audio opened");
        return std::make_unique<FakeAudio>(events);
    };
    platform.screen = {1080, 1920};
    engine::installPlatform(std::move(platform));

    // The damaged store was reported through the log already in place, then the audio opened.
    ASSERT_GE(events.list.size(), 2u);
    // rfind with position 0 can match at the very start only, so this tests for a prefix.
    EXPECT_EQ(events.list.front().rfind("log ", 0), 0u) << events.list.front();
    EXPECT_EQ(events.list.back(), "audio opened");
    EXPECT_EQ(engine::random32(), 42u);
    std::string bytes;
    EXPECT_TRUE(engine::readResource("a.png", bytes));
    EXPECT_EQ(bytes, "bytes of a.png");
    EXPECT_FALSE(engine::readResource("missing.png", bytes));
    EXPECT_EQ(engine::listResources(".png"), std::vector<std::string>{"a.png"});
    engine::audio().playBackgroundMusic("BG.mp3", true);
    EXPECT_EQ(events.list.back(), "music BG.mp3");
    EXPECT_EQ(engine::GLView::create("view")->frameSize(), engine::Size(1080, 1920));
    engine::store().setIntegerForKey("K", 1);
    engine::store().flush();

    events.list.clear();
    EXPECT_TRUE(engine::uninstallPlatform());
    // Exact equality also shows that uninstalling did not write the store again: the flush above
    // had already written the last change.
    EXPECT_EQ(events.list, (std::vector<std::string>{"audio closed", "assets closed"}));
    EXPECT_EQ(engine::random32(), 0u);
    EXPECT_FALSE(engine::readResource("a.png", bytes));
    EXPECT_EQ(engine::store().getIntegerForKey("K"), 0);  // back to a store in memory
}

TEST(Platform, UninstallSaysWhenTheLastCountersWereNotSaved) {
    Events events;
    engine::Platform platform;
    platform.log = [&](engine::LogPriority, std::string_view, std::string_view message) {
        events.list.push_back(std::string(message));
    };
    platform.openStore = [&] { return std::make_unique<engine::KeyValueStore>(std::make_unique<FakeMedium>(events, false)); };
    engine::installPlatform(std::move(platform));
    engine::store().setIntegerForKey("K", 1);
    engine::store().flush();
    // Whatever the install and the failed flush logged is dropped, so the one line counted below
    // comes from uninstalling.
    events.list.clear();
    EXPECT_FALSE(engine::uninstallPlatform());
    ASSERT_EQ(events.list.size(), 1u);  // said in the host's log, before the log went
    EXPECT_NE(events.list[0].find("not saved"), std::string::npos) << events.list[0];
}

}  // namespace

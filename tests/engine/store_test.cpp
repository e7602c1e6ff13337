// The key-value store: its file format, durability through the POSIX medium, and
// what happens to a damaged file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/store.h"
#include "hosts/posix/file_store.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct StoreFile : ::testing::Test {
    fs::path folder;
    fs::path path;
    std::vector<std::string> logged;
    void SetUp() override {
        char pattern[] = "/tmp/noughts-store-XXXXXX";
        folder = ::mkdtemp(pattern);
        path = folder / "sub" / "store.txt";
        setLogSink([this](LogPriority, std::string_view, std::string_view m) { logged.emplace_back(m); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        fs::remove_all(folder);
    }
    KeyValueStore open() { return KeyValueStore(posix::openFileStore(path.string())); }
    void write(const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

}  // namespace

TEST_F(StoreFile, FlushedValuesSurviveAReopenAndAbsentKeysReadZero) {
    {
        auto store = open();
        EXPECT_EQ(store.getIntegerForKey("SCORE_P1_2_KEY"), 0);
        store.setIntegerForKey("ONE_TIME_LOAD_KEY", 1);
        store.setIntegerForKey("SCORE_P1_2_KEY", -3);
        store.flush();
        store.setIntegerForKey("SCORE_P2_2_KEY", 9);  // never flushed
    }
    auto store = open();
    EXPECT_EQ(store.getIntegerForKey("ONE_TIME_LOAD_KEY"), 1);
    EXPECT_EQ(store.getIntegerForKey("SCORE_P1_2_KEY"), -3);
    EXPECT_EQ(store.getIntegerForKey("SCORE_P2_2_KEY"), 0);
    EXPECT_FALSE(fs::exists(path.string() + ".new"));
    EXPECT_TRUE(logged.empty());
}

TEST_F(StoreFile, DamagedFileIsReportedOnceKeptAsideAndTheStoreStartsEmpty) {
    const std::string good = KeyValueStore::serialize({{"A", 1}, {"B", 2}});
    const std::string damaged[] = {
        good.substr(0, good.size() - 4),                    // truncated
        "noughts-store 1\nA one\nend 1\n",                  // not a number
        "noughts-store 1\nA 1\nend 2\n",                    // wrong count
        "noughts-store 1\nA 99999999999\nend 1\n",          // out of range
        std::string("\0\0\0\0", 4),                         // zeros after a power cut
        "something else entirely\n",
    };
    for (const std::string& bytes : damaged) {
        logged.clear();
        write(bytes);
        auto store = open();
        EXPECT_TRUE(store.entries().empty());
        EXPECT_EQ(logged.size(), 1u);
        ASSERT_TRUE(fs::exists(path.string() + ".corrupt"));
        std::ifstream aside(path.string() + ".corrupt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bytes);
        fs::remove(path.string() + ".corrupt");
        store.setIntegerForKey("A", 5);
        store.flush();
        EXPECT_EQ(open().getIntegerForKey("A"), 5);
    }
}

TEST_F(StoreFile, AFailedWriteIsReportedOnceAndRetriedOnTheNextFlush) {
    std::ofstream(path.parent_path()) << "a file where the store's folder should be";
    auto store = open();
    store.setIntegerForKey("A", 1);
    store.flush();
    store.flush();
    EXPECT_EQ(logged.size(), 1u);
    fs::remove(path.parent_path());
    store.flush();
    EXPECT_EQ(open().getIntegerForKey("A"), 1);
}

TEST(StoreFormat, RoundTripsAndRefusesKeysThatWouldBreakTheFile) {
    KeyValueStore::Entries entries{{"SCORE_P1_1_KEY", 2147483647}, {"SCORE_DRAW_22_KEY", -2147483647 - 1}};
    EXPECT_EQ(KeyValueStore::parse(KeyValueStore::serialize(entries)), entries);
    KeyValueStore store;
    store.setIntegerForKey("two words", 1);
    store.setIntegerForKey("line\nbreak", 1);
    EXPECT_TRUE(store.entries().empty());
}

TEST(StorePath, FollowsTheUsersDataFolder) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    std::string keep = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/data/me", 1);
    EXPECT_EQ(posix::defaultStorePath(), "/data/me/noughts/store.txt");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(posix::defaultStorePath(), std::string(std::getenv("HOME")) + "/.local/share/noughts/store.txt");
    if (saved) ::setenv("XDG_DATA_HOME", keep.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

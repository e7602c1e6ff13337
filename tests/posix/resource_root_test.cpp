// The resource folder's lookup: a named folder alone, else beside the program, else
// in the installed tree relative to it; every folder tried is reported.
#include "hosts/posix/resource_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own tree in the temporary folder, where "games" stands for the program's
// folder. The installed candidate, share/games/noughts, therefore lies beside "games", not inside
// it.
class ResourceRootTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the trees of this fixture's tests apart. The seed is 0 unless
        // tests are shuffled, so a path can repeat between runs, and leftovers must be cleared
        // first.
        tree = fs::temp_directory_path() / ("noughts-root-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(tree);
        fs::create_directories(tree / "games");
    }
    void TearDown() override { fs::remove_all(tree); }
    std::string at(const char* relative) const { return (tree / relative).string(); }

    fs::path tree;
};

TEST_F(ResourceRootTest, FindsTheFirstFolderThatExists) {
    const struct {
        const char* name;
        std::vector<const char*> folders;  // made under the tree
        const char* named;                 // --resources, relative to the tree ("" for none)
        const char* found;                 // relative to the tree ("" for none)
        // A hit beside the program counts 1, and falling through to the installed tree counts 2
        // even when that is missing too. A named folder counts 1, found or not.
        size_t tried;
    } cases[] = {
        {"build folder", {"games/resources", "share/games/noughts"}, "", "games/resources", 1},
        {"installed tree", {"share/games/noughts"}, "", "share/games/noughts", 2},
        {"named folder", {"elsewhere", "games/resources"}, "elsewhere", "elsewhere", 1},
        {"named folder missing", {"games/resources"}, "missing", "", 1},
        {"none", {}, "", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh tree, games/resources from the first case would still be found in the
        // second, giving 1 folder tried instead of 2.
        fs::remove_all(tree);
        fs::create_directories(tree / "games");
        for (const char* folder : c.folders) fs::create_directories(tree / folder);
        // No name must stay an empty string: at("") would give the tree itself, an existing
        // folder.
        std::string named = *c.named ? at(c.named) : std::string();
        posix::ResourceSearch search = posix::findResourceRoot(named, at("games"));
        EXPECT_EQ(search.found, *c.found ? at(c.found) : std::string());
        EXPECT_EQ(search.tried.size(), c.tried);
    }
}

TEST_F(ResourceRootTest, TheMessageNamesEveryFolderTried) {
    posix::ResourceSearch search = posix::findResourceRoot("", at("games"));
    ASSERT_TRUE(search.found.empty());
    std::string message = posix::describeMissing(search);
    EXPECT_NE(message.find(at("games/resources")), std::string::npos) << message;
    EXPECT_NE(message.find(at("share/games/noughts")), std::string::npos) << message;
    EXPECT_NE(message.find("--resources DIR"), std::string::npos) << message;
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
    std::string folder = posix::programFolder();
    // Stops here because an empty folder would make the next check look in the current folder,
    // where it could pass by chance.
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::exists(fs::path(folder) / "host_posix_tests")) << folder;
}

}  // namespace

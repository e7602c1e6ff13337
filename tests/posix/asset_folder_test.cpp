// The folder asset reader takes only regular files, directly in its folder and under
// its size cap: anything else at a resource's name is refused at once, never read or
// waited on, with the folder, the file and the reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/posix/asset_folder.h"

namespace {

namespace fs = std::filesystem;

struct AssetFolderTest : ::testing::Test {
    fs::path folder;
    void SetUp() override {
        char pattern[] = "/tmp/noughts-assets-XXXXXX";
        folder = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(AssetFolderTest, OnlyRegularFilesUnderTheCapAreRead) {
    std::ofstream(folder / "Panel.png") << "picture";
    fs::create_symlink(folder / "Panel.png", folder / "linked.png");
    fs::create_directory(folder / "Complete_Part.plist");
    ASSERT_EQ(::mkfifo((folder / "BG.mp3").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "PS_Board.png");
    fs::create_symlink(folder / "gone", folder / "dangling.png");
    std::ofstream(folder / "huge.png").close();
    fs::resize_file(folder / "huge.png", posix::kMaxAssetBytes + 1);  // sparse: nothing is written
    auto assets = posix::openAssetFolder(folder.string());

    struct Case {
        const char* file;
        const char* reason;  // empty: read
    } cases[] = {
        {"Panel.png", ""},
        {"linked.png", ""},  // a link to a file is that file
        {"Complete_Part.plist", "a folder, not a file"},
        {"BG.mp3", "a FIFO, not a file"},
        {"PS_Board.png", "a device, not a file"},
        {"dangling.png", "No such file or directory"},
        {"arial.ttf", "No such file or directory"},
        {"huge.png", "larger than 32 MB, not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string bytes, problem;
        bool read = assets->read(c.file, bytes, problem);
        if (*c.reason == '\0') {
            EXPECT_TRUE(read) << problem;
            EXPECT_EQ(bytes, "picture");
        } else {
            EXPECT_FALSE(read);
            EXPECT_TRUE(bytes.empty());
            EXPECT_EQ(problem, folder.string() + ": " + c.file + ": " + c.reason);
        }
    }
    EXPECT_EQ(assets->list(".png"), (std::vector<std::string>{"Panel.png", "huge.png", "linked.png"}));
}

// Permissions bind only a user who is not root: as root the read runs in a child
// process that has become nobody.
TEST_F(AssetFolderTest, AFileThatMayNotBeReadSaysSo) {
    std::ofstream(folder / "Panel.png") << "picture";
    fs::permissions(folder / "Panel.png", fs::perms::owner_write);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    auto assets = posix::openAssetFolder(folder.string());
    const std::string expected = folder.string() + ": Panel.png: Permission denied";
    auto readsAsExpected = [&] {
        std::string bytes, problem;
        return !assets->read("Panel.png", bytes, problem) && problem == expected;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(readsAsExpected());
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(!dropped ? 2 : readsAsExpected() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not become nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not refused with: " << expected;
}

TEST(AssetFolder, ReadsAndListsPlainFileNamesOnly) {
    auto assets = posix::openAssetFolder(NOUGHTS_RESOURCE_DIR);
    std::string bytes;
    ASSERT_TRUE(assets->read("BG.mp3", bytes));
    EXPECT_GT(bytes.size(), 1000u);
    auto pictures = assets->list(".png");
    ASSERT_GT(pictures.size(), 10u);
    EXPECT_TRUE(std::is_sorted(pictures.begin(), pictures.end()));
    for (const auto& name : pictures) EXPECT_TRUE(name.ends_with(".png")) << name;
    for (const char* outside : {"../resources/BG.mp3", "/etc/passwd", ".", "..", "", "no_such.png"}) {
        EXPECT_FALSE(assets->read(outside, bytes)) << outside;
    }
}

}  // namespace

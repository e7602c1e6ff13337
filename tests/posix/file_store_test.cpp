// The key-value store on the POSIX medium: durability, what happens to a damaged file,
// what the medium refuses to touch, two copies on one file, and the store's path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <chrono>
#include <thread>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/store.h"
#include "hosts/posix/file_store.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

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

std::string storeOf(int value) { return KeyValueStore::serialize({{"A", value}}); }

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
    EXPECT_EQ(namesIn(path.parent_path()), std::vector<std::string>{"store.txt"});  // no temporary left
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
        "",                                                 // empty
        "something else entirely\n",
    };
    for (const std::string& bytes : damaged) {
        logged.clear();
        write(bytes);
        auto store = open();
        EXPECT_TRUE(store.entries().empty());
        EXPECT_EQ(logged.size(), 1u);
        ASSERT_TRUE(fs::exists(path.string() + ".corrupt"));
        EXPECT_EQ(contentsOf(path.string() + ".corrupt"), bytes);
        fs::remove(path.string() + ".corrupt");
        store.setIntegerForKey("A", 5);
        store.flush();
        store.waitUntilWritten();
        EXPECT_EQ(open().getIntegerForKey("A"), 5);
    }
}

TEST_F(StoreFile, AFailedWriteIsReportedOnceWithItsReasonAndRetriedOnTheNextFlush) {
    std::ofstream(path.parent_path()) << "a file where the store's folder should be";
    auto store = open();
    store.setIntegerForKey("A", 1);
    store.flush();
    EXPECT_FALSE(store.waitUntilWritten());
    store.flush();
    store.waitUntilWritten();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("store " + path.string() + " could not be written ("), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("Not a directory); will try again at the next save"), std::string::npos) << logged[0];
    fs::remove(path.parent_path());
    store.flush();
    EXPECT_TRUE(store.waitUntilWritten());
    EXPECT_EQ(open().getIntegerForKey("A"), 1);
    EXPECT_EQ(logged.size(), 1u);
}

// The write at exit fails (here the store's folder was replaced by a file): the
// counters are lost, and that is said, once, with the path and the reason. The old
// file stays as it was.
TEST_F(StoreFile, AFinalWriteThatFailsSaysThisSessionsCountersWereNotSaved) {
    write(storeOf(3));
    auto store = open();
    const fs::path moved = folder / "moved";
    fs::rename(path.parent_path(), moved);
    std::ofstream(path.parent_path()) << "a file where the store's folder was";
    store.setIntegerForKey("A", 4);
    store.flush();
    EXPECT_FALSE(store.close());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("store " + path.string() + " could not be written ("), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("Not a directory): this session's counters were not saved"), std::string::npos)
        << logged[0];
    EXPECT_EQ(contentsOf(moved / "store.txt"), storeOf(3));
    store.flush();  // closed: nothing more is written or said
    EXPECT_EQ(logged.size(), 1u);
}

// A FIFO, a folder or a device at the path: one clear error, nothing touched, nothing waited on.
TEST_F(StoreFile, OnlyARegularFileIsEverReadReplacedOrSetAside) {
    fs::create_directories(path.parent_path());
    struct Case {
        const char* what;
        bool (*make)(const char*);
        bool (*stillThere)(const struct stat&);
    };
    const Case cases[] = {
        {"fifo", [](const char* at) { return ::mkfifo(at, 0600) == 0; },
         [](const struct stat& s) { return S_ISFIFO(s.st_mode); }},
        {"folder", [](const char* at) { return ::mkdir(at, 0700) == 0; },
         [](const struct stat& s) { return S_ISDIR(s.st_mode); }},
        {"device", [](const char* at) { return ::mknod(at, S_IFCHR | 0600, makedev(1, 3)) == 0; },
         [](const struct stat& s) { return S_ISCHR(s.st_mode) && s.st_rdev == makedev(1, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.make(path.c_str())) {
            EXPECT_STREQ(c.what, "device") << "could not make one";  // making a device node needs privileges
            continue;
        }
        logged.clear();
        {
            auto store = open();
            EXPECT_FALSE(store.persists());
            store.setIntegerForKey("A", 1);
            store.flush();
            store.waitUntilWritten();
        }
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(path.string() + " is not a regular file"), std::string::npos) << logged[0];
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(c.stillThere(info));
        EXPECT_EQ(namesIn(path.parent_path()), std::vector<std::string>{"store.txt"});
        fs::remove(path);
    }
}

// A link to a file not yet there: the first write creates the target and keeps the link.
TEST_F(StoreFile, AStoreThatIsASymbolicLinkIsWrittenThroughToItsTarget) {
    fs::create_directories(path.parent_path());
    fs::create_directories(folder / "real");
    fs::create_symlink("../real/counters.txt", path);
    for (int value : {1, 2}) {
        auto store = open();
        EXPECT_EQ(store.getIntegerForKey("A"), value - 1);
        store.setIntegerForKey("A", value);
        store.flush();
    }
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(contentsOf(folder / "real" / "counters.txt"), storeOf(2));
    EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{"counters.txt"});
}

// Run as an unprivileged user (root reads every file): a store without read
// permission, one in a folder that may not be searched, and a path too long for the
// system are each reported with the system's reason, never as something else, and
// nothing at the path is replaced.
TEST_F(StoreFile, AStoreThatCannotBeReachedIsReportedWithTheReasonAndNeverReplaced) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && !nobody) GTEST_SKIP() << "no unprivileged user to run as";
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const struct {
        const char* what;
        fs::path store;
        fs::perms folderPerms, filePerms;
        const char* reason;
    } cases[] = {
        {"unreadable file", path, fs::perms::all, fs::perms::none, "Permission denied"},
        {"folder not searchable", path, fs::perms::owner_all, fs::perms::owner_read | fs::perms::owner_write, "Permission denied"},
        {"name too long", path.parent_path() / (std::string(300, 'n') + ".txt"), fs::perms::all, fs::perms::all,
         "File name too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(storeOf(4));
        fs::permissions(path, c.filePerms);
        fs::permissions(path.parent_path(), c.folderPerms);
        pid_t child = ::fork();
        if (child == 0) {
            // Root's groups go too: a file's group bits would otherwise still apply.
            bool dropped = ::geteuid() != 0 ||
                           (::setgroups(0, nullptr) == 0 && ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) == 0 &&
                            ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) == 0);
            if (!dropped) ::_exit(10);
            KeyValueStore store(posix::openFileStore(c.store.string()));
            store.setIntegerForKey("A", 9);
            store.flush();
            store.waitUntilWritten();
            const std::string says = "store " + c.store.string() + " cannot be read (" + c.reason + "); left alone";
            bool reported = logged.size() == 1 && logged[0].find(says) != std::string::npos;
            if (!reported) std::fprintf(stderr, "logged: %s\n", logged.empty() ? "nothing" : logged[0].c_str());
            ::_exit(store.persists() ? 11 : reported ? 0 : 12);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        fs::permissions(path.parent_path(), fs::perms::owner_all);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(contentsOf(path), storeOf(4));
        EXPECT_EQ(namesIn(path.parent_path()), std::vector<std::string>{"store.txt"});
    }
}

// A store its owner may not write (mode 0444) is frozen on purpose: read, said once,
// never replaced nor set aside, even when it cannot be parsed.
TEST_F(StoreFile, AFrozenStoreIsReadAndNeverReplaced) {
    for (const std::string& bytes : {storeOf(4), std::string("noughts-store 1\nA 4\n")}) {
        logged.clear();
        write(bytes);
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        {
            auto store = open();
            EXPECT_FALSE(store.persists());
            EXPECT_EQ(store.getIntegerForKey("A"), bytes == storeOf(4) ? 4 : 0);
            store.setIntegerForKey("A", 5);
            store.flush();
            EXPECT_TRUE(store.close());
        }
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("store " + path.string() + " is read-only (mode 0444, no write permission for its owner)"),
                  std::string::npos) << logged[0];
        EXPECT_EQ(contentsOf(path), bytes);
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(namesIn(path.parent_path()), std::vector<std::string>{"store.txt"});
        fs::remove(path);
    }
}

// The file that replaces a store keeps its permissions; as root, its owner and group too.
TEST_F(StoreFile, TheReplacementKeepsTheFilesModeAndOwner) {
    const passwd* nobody = ::getpwnam("nobody");
    const bool asRoot = ::geteuid() == 0 && nobody;
    for (mode_t mode : {0600, 0644, 0660, 0640, 0604, 0777}) {
        SCOPED_TRACE(mode);
        write(storeOf(1));
        ::chmod(path.c_str(), mode);
        if (asRoot) {
            ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        {
            auto store = open();
            store.setIntegerForKey("A", 2);
            store.flush();
        }
        EXPECT_EQ(contentsOf(path), storeOf(2));
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        if (asRoot) {
            EXPECT_EQ(info.st_uid, nobody->pw_uid);
            EXPECT_EQ(info.st_gid, nobody->pw_gid);
        }
    }
    EXPECT_TRUE(logged.empty());
    fs::remove(path);
    {
        auto store = open();
        store.setIntegerForKey("A", 3);
        store.flush();
    }
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);  // a new store is private
}

// A copy of the game as it counts: its own counter follows the store whenever the
// store says another copy changed it, and each round raises it by one, stores and flushes.
struct CountingCopy {
    KeyValueStore store;
    std::string key;
    int counter = 0;
    int changesHeard = 0;
    CountingCopy(std::unique_ptr<StoreMedium> medium, std::string counted)
        : store(std::move(medium)), key(std::move(counted)), counter(store.getIntegerForKey(key)) {
        store.setChangeListener([this] {
            counter = store.getIntegerForKey(key);
            ++changesHeard;
        });
    }
    // Each round polls first, as each frame does, unless the first one is played before
    // this copy looks again: with what it last took in, however much the file holds now.
    void play(int rounds, bool looksFirst = true) {
        for (int round = 0; round < rounds; ++round) {
            if (round > 0 || looksFirst) store.poll();
            store.setIntegerForKey(key, ++counter);
            store.flush();
        }
        store.waitUntilWritten();
    }
    // Polls, as each frame does, until the store holds these entries (false after 20 s).
    bool waitToSee(const KeyValueStore::Entries& expected) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (store.poll(); store.entries() != expected; store.poll()) {
            if (std::chrono::steady_clock::now() >= giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void reset() {
        counter = 0;
        store.setIntegerForKey(key, 0);
        store.flush();
        store.waitUntilWritten();
    }
};

// Two copies open on one store, each holding the counters it loaded and following the
// store as the game does: whatever order they play and close in, and whether the second
// took in the first's rounds before playing its own or plays its first round before
// looking again, every round counted in either is in the file, and the first learns
// the second's counts at its next polls.
TEST_F(StoreFile, TwoCopiesOnOneStoreCountEveryRoundEitherPlays) {
    const KeyValueStore::Entries zeros{{"WINS", 0}, {"OTHER_MODE", 0}};
    struct Case {
        const char* what;
        const char* keyB;
        int roundsA, roundsB;
        bool resetInA;
        KeyValueStore::Entries stored;
    } cases[] = {
        {"same mode: 3 wins, then 2", "WINS", 3, 2, false, {{"OTHER_MODE", 0}, {"WINS", 5}}},
        {"another mode", "OTHER_MODE", 3, 1, false, {{"OTHER_MODE", 1}, {"WINS", 3}}},
        {"a reset in one", "WINS", 3, 2, true, {{"OTHER_MODE", 0}, {"WINS", 2}}},
    };
    for (bool bTookItIn : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (bTookItIn ? ", the other took it in" : ", the other did not look"));
            write(KeyValueStore::serialize(zeros));
            {
                CountingCopy a(posix::openFileStore(path.string()), "WINS");
                CountingCopy b(posix::openFileStore(path.string()), c.keyB);
                a.play(c.roundsA);
                if (c.resetInA) a.reset();
                const auto afterA = KeyValueStore::parse(contentsOf(path));
                ASSERT_TRUE(afterA);
                if (bTookItIn) {
                    ASSERT_TRUE(b.waitToSee(*afterA));
                    EXPECT_EQ(b.counter, afterA->at(c.keyB));
                }
                b.play(c.roundsB, bTookItIn);
                EXPECT_EQ(KeyValueStore::parse(contentsOf(path)), c.stored);
                EXPECT_TRUE(a.waitToSee(c.stored));
                EXPECT_EQ(a.counter, c.stored.at("WINS"));
                EXPECT_GE(a.changesHeard, 1);
            }
            EXPECT_EQ(KeyValueStore::parse(contentsOf(path)), c.stored);  // closing writes nothing stale
        }
    }
    EXPECT_TRUE(logged.empty());
}

// Another copy's write is seen even when the file it leaves has the inode number, size
// and time of the one this copy read: ext4 gives a freed inode number straight back to
// the next new file, and two writes within one tick of the file system's clock get one
// time.
TEST_F(StoreFile, AnotherCopysWriteIsSeenWhenItsFileLooksLikeTheOneRead) {
    write(storeOf(3));
    CountingCopy a(posix::openFileStore(path.string()), "A");
    struct stat read {};
    ASSERT_EQ(::stat(path.c_str(), &read), 0);
    // Another copy writes twice, each time a new file renamed over the store.
    const fs::path next = path.string() + ".next";
    for (int write = 0; write < 8; ++write) {
        std::ofstream(next, std::ios::binary) << storeOf(write % 2 ? 5 : 4);
        fs::rename(next, path);
        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        if (write % 2 && now.st_ino == read.st_ino) break;  // the one read had this number
    }
    const timespec times[2] = {read.st_atim, read.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ASSERT_EQ(fs::file_size(path), static_cast<std::uintmax_t>(read.st_size));
    EXPECT_TRUE(a.waitToSee({{"A", 5}}));
    EXPECT_EQ(a.counter, 5);
}

// Two processes raising one counter as fast as they can: the file holds every raise.
TEST_F(StoreFile, TwoProcessesRaisingOneCounterLoseNoRound) {
    constexpr int kRounds = 150;
    write(KeyValueStore::serialize({{"WINS", 0}}));  // as the game makes its counters at 0 first
    pid_t child = ::fork();
    if (child == 0) {
        CountingCopy(posix::openFileStore(path.string()), "WINS").play(kRounds);
        ::_exit(logged.empty() ? 0 : 1);
    }
    CountingCopy(posix::openFileStore(path.string()), "WINS").play(kRounds);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(open().getIntegerForKey("WINS"), 2 * kRounds);
    EXPECT_EQ(namesIn(path.parent_path()), std::vector<std::string>{"store.txt"});
    EXPECT_TRUE(logged.empty());
}

// A store larger than any store is never read whole: it is set aside with a message
// saying so and the game starts from zero. A sparse gigabyte and a valid store with a
// key too long for any game.
TEST_F(StoreFile, AStoreTooLargeToBeOneIsSetAsideUnread) {
    const std::string longKey(StoreMedium::kLargestStore, 'K');
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a sparse gigabyte", [](const fs::path& at) { fs::resize_file(at, 1u << 30); }},
        {"one key too long", [&](const fs::path& at) { std::ofstream(at) << KeyValueStore::serialize({{longKey, 1}}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logged.clear();
        write("");
        c.make(path);
        const auto size = fs::file_size(path);
        auto store = open();
        EXPECT_TRUE(store.persists());
        EXPECT_TRUE(store.entries().empty());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("store " + path.string() + " is too large for a store ("), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find("kept aside as " + path.string() + ".corrupt; starting empty"), std::string::npos);
        EXPECT_EQ(fs::file_size(path.string() + ".corrupt"), size);
        fs::remove(path.string() + ".corrupt");
    }
}

// In a folder everyone may write with the sticky bit (/tmp), a link another user
// planted is never followed, at start or at a write, whatever the kernel's own rule
// is set to: the file it points to stays as it was. Needs root, to plant it as nobody.
TEST_F(StoreFile, ALinkOfAnotherUserInASharedFolderIsNeverFollowed) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "planting another user's link needs root";
    const fs::path shared = folder / "shared", victim = folder / "victim.txt", store = shared / "store.txt";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(victim) << "a file the game must never replace\n";
    auto plant = [&] {
        fs::remove(store);
        fs::create_symlink(victim, store);
        ASSERT_EQ(::lchown(store.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    };
    plant();
    {
        KeyValueStore atStart(posix::openFileStore(store.string()));
        EXPECT_FALSE(atStart.persists());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("is not a regular file (a symbolic link of another user (uid " +
                                 std::to_string(nobody->pw_uid) + ") in the shared folder " + shared.string() +
                                 ", not followed)"),
                  std::string::npos)
            << logged[0];
    }
    fs::remove(store);
    logged.clear();
    KeyValueStore duringPlay(posix::openFileStore(store.string()));
    plant();  // swapped in during play
    duringPlay.setIntegerForKey("A", 1);
    duringPlay.flush();
    EXPECT_FALSE(duringPlay.waitUntilWritten());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("could not be written (it is a symbolic link of another user"), std::string::npos) << logged[0];
    EXPECT_EQ(contentsOf(victim), "a file the game must never replace\n");
    EXPECT_TRUE(fs::is_symlink(store));
    // This user's own link there is followed, as before.
    fs::remove(store);
    fs::create_symlink(victim, store);
    duringPlay.flush();
    EXPECT_TRUE(duringPlay.waitUntilWritten());
    EXPECT_EQ(KeyValueStore::parse(contentsOf(victim)), (KeyValueStore::Entries{{"A", 1}}));
}

// A process killed in mid-write leaves its temporary file; the next writer removes it.
TEST_F(StoreFile, TemporariesOfAProcessThatIsGoneAreRemoved) {
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    write(storeOf(1));
    const std::string stale = path.string() + ".new-" + std::to_string(gone) + "-1";
    const std::string running = path.string() + ".new-" + std::to_string(::getppid()) + "-1";
    std::ofstream(stale) << "half a store";
    std::ofstream(running) << "another copy's write in flight";
    {
        auto store = open();
        store.setIntegerForKey("A", 2);
        store.flush();
    }
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_EQ(contentsOf(path), storeOf(2));
}

// XDG_DATA_HOME when absolute, else HOME when absolute, else the user database's
// home folder; with none of them, no path at all: never one relative to the current folder.
TEST(StorePath, FollowsTheUsersDataFolderAndIsNeverRelative) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string keepXdg = savedXdg ? savedXdg : "", keepHome = savedHome ? savedHome : "";
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_TRUE(user && user->pw_dir && user->pw_dir[0] == '/');
    const std::string fromDatabase = std::string(user->pw_dir) + "/.local/share/noughts/store.txt";
    const struct {
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/data/me", "/home/me", "/data/me/noughts/store.txt"},
        {"relative/ignored", "/home/me", "/home/me/.local/share/noughts/store.txt"},
        {nullptr, "/home/me", "/home/me/.local/share/noughts/store.txt"},
        {nullptr, nullptr, fromDatabase},
        {"", "", fromDatabase},
        {"relative", "relative", fromDatabase},
    };
    auto set = [](const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(posix::defaultStorePath(), c.expected);
    }
    // A user the database does not know, with HOME unset: no store file at all.
    if (::geteuid() == 0) {
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        pid_t child = ::fork();
        if (child == 0) {
            uid_t unknown = 4000000;
            while (::getpwuid(unknown)) ++unknown;
            if (::setresuid(unknown, unknown, unknown) != 0) ::_exit(10);
            ::_exit(posix::defaultStorePath() ? 11 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    set("XDG_DATA_HOME", savedXdg ? keepXdg.c_str() : nullptr);
    set("HOME", savedHome ? keepHome.c_str() : nullptr);
}

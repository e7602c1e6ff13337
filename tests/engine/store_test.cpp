// The key-value store: its file format and the edits a person may make to it, writing
// in the background, durability through the POSIX medium, what happens to a damaged
// file, and what the medium refuses to touch.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/store.h"
#include "hosts/posix/file_store.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Drives the store at three levels: its text format alone, its background writer over a medium in
// memory, and real files through the POSIX medium. The file tests work in a temporary folder and
// collect log lines, so that each problem can be checked to be reported exactly once. The writer
// tests share a state object with their medium, through which they hold a write, let it go or make
// it fail. Writes may still be under way after a flush, so a test waits for them or destroys the
// store before it looks at the result. Some tests fork, and their children report through the exit
// status.
std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted, since a folder is listed in no fixed order. Comparing the full list shows that no
// temporary or set-aside file was left behind.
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
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char pattern[] = "/tmp/noughts-store-XXXXXX";
        folder = ::mkdtemp(pattern);
        // The folder "sub" is not created here, so a test that does not create it also checks that
        // the store makes its own folder.
        path = folder / "sub" / "store.txt";
        setLogSink([this](LogPriority, std::string_view, std::string_view m) { logged.emplace_back(m); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and must be removed before the fixture is
        // destroyed.
        setLogSink(nullptr);
        fs::remove_all(folder);
    }
    // Each call builds a new store that reads the file again, so a value seen through a fresh
    // open() has really reached the disk.
    KeyValueStore open() { return KeyValueStore(posix::openFileStore(path.string())); }
    // Puts bytes in place without going through the store, for contents the store itself would not
    // write.
    void write(const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

// A medium in memory whose writes a test can hold up, as a slow disk does.
struct HeldWrites {
    std::mutex mutex;
    std::condition_variable changed;
    // Holds finished writes only; a write that is held up or has failed counts in started but is
    // not here.
    std::vector<std::string> written;
    bool held = false;
    // Set without the lock, so change it only while no write can be running: before the store
    // exists or after waitUntilWritten().
    bool failing = false;
    int started = 0;
    StoreMedium::ReadStatus readStatus = StoreMedium::ReadStatus::Absent;
    int setAsides = 0;

    void hold() {
        std::lock_guard lock(mutex);
        held = true;
    }
    // The lock is given up before the notification, so the waiting writer can take it as soon as
    // it wakes.
    void release() {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        changed.notify_all();
    }
    // Counts from the beginning and not from the last hold: the third write of a test is awaited
    // with 3.
    void waitForStart(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started >= count; });
    }
    std::vector<std::string> writes() {
        std::lock_guard lock(mutex);
        return written;
    }
};

class HeldMedium final : public StoreMedium {
public:
    explicit HeldMedium(std::shared_ptr<HeldWrites> state) : state_(std::move(state)) {}
    ReadStatus read(std::string& bytes) override {
        bytes = "not a store";
        return state_->readStatus;
    }
    // Announces itself before it waits, so that waitForStart() returns while the write is still
    // held. Waiting gives up the mutex, which lets the test call writes() or release() meanwhile.
    bool writeDurably(const std::string& bytes) override {
        std::unique_lock lock(state_->mutex);
        ++state_->started;
        state_->changed.notify_all();
        state_->changed.wait(lock, [this] { return !state_->held; });
        if (state_->failing) return false;
        state_->written.push_back(bytes);
        return true;
    }
    std::string setAside() override {
        ++state_->setAsides;
        return "aside";
    }
    // Makes the store write away from the calling thread; otherwise a held write would block the
    // test inside flush() before it could release it.
    bool slowToWrite() const override { return true; }

private:
    // Shared, because tests look at the writes after the store, and the medium with it, is
    // destroyed.
    std::shared_ptr<HeldWrites> state_;
};

// The exact bytes expected on the medium for a store whose only key is A.
std::string storeOf(int value) { return KeyValueStore::serialize({{"A", value}}); }

}  // namespace

TEST_F(StoreFile, FlushedValuesSurviveAReopenAndAbsentKeysReadZero) {
    {
        auto store = open();
        EXPECT_EQ(store.getIntegerForKey("SCORE_P1_2_KEY"), 0);
        store.setIntegerForKey("ONE_TIME_LOAD_KEY", 1);
        store.setIntegerForKey("SCORE_P1_2_KEY", -3);
        store.flush();
        // Shows that destroying a store does not save what was set after the last flush.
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
    // Cutting four bytes off this reaches into its closing line, as a write broken off near the
    // end would.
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
        // Removed so that the next round cannot find this round's file and take it for its own.
        fs::remove(path.string() + ".corrupt");
        store.setIntegerForKey("A", 5);
        store.flush();
        store.waitUntilWritten();
        // The damage must not stop later saving: a new store reads back what was written after the
        // reset.
        EXPECT_EQ(open().getIntegerForKey("A"), 5);
    }
}

TEST_F(StoreFile, AFailedWriteIsReportedOnceAndRetriedOnTheNextFlush) {
    // A plain file takes the name of the store's folder, so the folder cannot be made and every
    // write fails.
    std::ofstream(path.parent_path()) << "a file where the store's folder should be";
    auto store = open();
    store.setIntegerForKey("A", 1);
    store.flush();
    store.waitUntilWritten();
    // Nothing has changed since the failure, yet this tries again; the second failure in a row
    // adds no log line.
    store.flush();
    store.waitUntilWritten();
    EXPECT_EQ(logged.size(), 1u);
    fs::remove(path.parent_path());
    // No value is set again here: the failed change is still pending, and the flush alone must
    // write it.
    store.flush();
    store.waitUntilWritten();
    EXPECT_EQ(open().getIntegerForKey("A"), 1);
    EXPECT_EQ(logged.size(), 1u);
}

// An editor may save the file with a byte-order mark, CRLF line ends or no final newline.
TEST(StoreFormat, HandEditedFilesReadAsTheSameContents) {
    const KeyValueStore::Entries entries{{"ONE_TIME_LOAD_KEY", 1}, {"SCORE_P1_1_KEY", 12}};
    const std::string crlf = "noughts-store 1\r\nONE_TIME_LOAD_KEY 1\r\nSCORE_P1_1_KEY 12\r\nend 2\r\n";
    const std::string lf = KeyValueStore::serialize(entries);
    const std::string bom = "\xEF\xBB\xBF";
    // Removing one byte from the CRLF text leaves a CR as its last character, which is accepted at
    // the end, unlike the CR inside a line refused below.
    const std::string edited[] = {
        crlf, bom + lf, lf.substr(0, lf.size() - 1), crlf.substr(0, crlf.size() - 2), crlf.substr(0, crlf.size() - 1),
        bom + crlf.substr(0, crlf.size() - 2),
    };
    for (const std::string& bytes : edited) EXPECT_EQ(KeyValueStore::parse(bytes), entries) << bytes;
    EXPECT_FALSE(KeyValueStore::parse("noughts-store 1\r\nA 1\rB 2\r\nend 2\r\n"));  // a lone CR is no line end
    EXPECT_FALSE(KeyValueStore::parse(bom));
}

TEST(StoreFormat, RoundTripsAndRefusesKeysThatWouldBreakTheFile) {
    // The largest and smallest 32-bit values. The smallest is built by subtraction, because
    // 2147483648 does not fit an int.
    KeyValueStore::Entries entries{{"SCORE_P1_1_KEY", 2147483647}, {"SCORE_DRAW_22_KEY", -2147483647 - 1}};
    EXPECT_EQ(KeyValueStore::parse(KeyValueStore::serialize(entries)), entries);
    KeyValueStore store;
    // A space separates key from value and a newline ends the entry, so either one inside a key
    // would make the file unreadable; such keys are refused when set.
    store.setIntegerForKey("two words", 1);
    store.setIntegerForKey("line\nbreak", 1);
    EXPECT_TRUE(store.entries().empty());
}

// Flushes while a write is held up return at once; what piles up is written once,
// latest contents only; the destructor waits for the last write.
TEST(StoreWriter, FlushNeverWaitsAndWritesThatPileUpAreCoalesced) {
    auto state = std::make_shared<HeldWrites>();
    // Declared outside the block, so that it is joined only after the store's destructor has run.
    std::thread opener;
    {
        KeyValueStore store(std::make_unique<HeldMedium>(state));
        // Must come before the flush, or the write could finish before there is anything to hold
        // it.
        state->hold();
        store.setIntegerForKey("A", 1);
        store.flush();
        // Without this the writer might not have taken up value 1 yet, and the later flushes could
        // replace it before it was written.
        state->waitForStart(1);
        for (int value = 2; value <= 5; ++value) {
            store.setIntegerForKey("A", value);
            store.flush();  // the first write is still held
        }
        EXPECT_TRUE(state->writes().empty());
        state->release();
        store.waitUntilWritten();
        // Five flushes, two writes: value 1 was already under way, and 2 to 5 collapsed into the
        // last.
        EXPECT_EQ(state->writes(), (std::vector<std::string>{storeOf(1), storeOf(5)}));

        state->hold();
        store.setIntegerForKey("A", 6);
        store.flush();
        // The third write altogether, after those of 1 and 5.
        state->waitForStart(3);
        // The destructor at the end of the block waits in this thread, so another one has to
        // release the write.
        opener = std::thread([&] { state->release(); });
    }
    EXPECT_EQ(state->writes().back(), storeOf(6));
    opener.join();
}

TEST(StoreWriter, AFailedBackgroundWriteIsReportedAndTriedAgainWithoutAChange) {
    std::vector<std::string> logged;
    setLogSink([&](LogPriority, std::string_view, std::string_view m) { logged.emplace_back(m); });
    auto state = std::make_shared<HeldWrites>();
    state->failing = true;
    KeyValueStore store(std::make_unique<HeldMedium>(state));
    store.setIntegerForKey("A", 1);
    store.flush();
    store.waitUntilWritten();
    EXPECT_EQ(logged.size(), 1u);
    state->failing = false;
    // Flushes without a new change: the failed contents must still count as unsaved.
    store.flush();
    store.waitUntilWritten();
    EXPECT_EQ(state->writes(), std::vector<std::string>{storeOf(1)});
    setLogSink(nullptr);
}

// Going to the background waits for the last write, as a phone may end the game there.
TEST(StoreWriter, GoingToTheBackgroundWaitsForTheLastWrite) {
    auto state = std::make_shared<HeldWrites>();
    // Installed as the global store, since the lifecycle is given none and has to reach it through
    // store().
    setStore(std::make_unique<KeyValueStore>(std::make_unique<HeldMedium>(state)));
    state->hold();
    store().setIntegerForKey("A", 7);
    store().flush();
    state->waitForStart(1);
    // enterBackground() blocks this thread until the write is done, so the release comes from
    // another one.
    std::thread opener([&] { state->release(); });
    AppLifecycle lifecycle;
    lifecycle.enterBackground();
    EXPECT_EQ(state->writes(), std::vector<std::string>{storeOf(7)});
    opener.join();
    setStore(nullptr);
}

// A medium that cannot be read is reported and never set aside nor written:
// the counters live in memory.
TEST(StoreWriter, AnUnreadableOrForeignMediumIsLeftAlone) {
    for (auto status : {StoreMedium::ReadStatus::Error, StoreMedium::ReadStatus::NotAFile}) {
        std::vector<std::string> logged;
        setLogSink([&](LogPriority, std::string_view, std::string_view m) { logged.emplace_back(m); });
        auto state = std::make_shared<HeldWrites>();
        state->readStatus = status;
        {
            KeyValueStore store(std::make_unique<HeldMedium>(state));
            // Once persists() is false, the store still takes and returns values but leaves the
            // medium alone.
            EXPECT_FALSE(store.persists());
            store.setIntegerForKey("A", 1);
            store.flush();
            store.waitUntilWritten();
            EXPECT_EQ(store.getIntegerForKey("A"), 1);
        }
        // Checked after the store is destroyed, so a report or a write from its destructor would
        // be counted too.
        EXPECT_EQ(logged.size(), 1u);
        EXPECT_EQ(state->setAsides, 0);
        EXPECT_EQ(state->started, 0);
        setLogSink(nullptr);
    }
}

// A FIFO, a folder or a device at the path: one clear error, nothing touched, nothing waited on.
TEST_F(StoreFile, OnlyARegularFileIsEverReadReplacedOrSetAside) {
    fs::create_directories(path.parent_path());
    // The lambdas capture nothing, so they convert to plain function pointers and the cases fit in
    // a constant table.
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
        // Opening, flushing and closing together may report the problem just once.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(path.string() + " is not a regular file"), std::string::npos) << logged[0];
        // lstat looks at the entry itself and does not follow links or open it, so checking a FIFO
        // cannot block.
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(c.stillThere(info));
        EXPECT_EQ(namesIn(path.parent_path()), std::vector<std::string>{"store.txt"});
        // Every case uses the same path, so it has to be free for the next one.
        fs::remove(path);
    }
}

// A link to a file not yet there: the first write creates the target and keeps the link.
TEST_F(StoreFile, AStoreThatIsASymbolicLinkIsWrittenThroughToItsTarget) {
    fs::create_directories(path.parent_path());
    fs::create_directories(folder / "real");
    // A relative target is resolved from the link's own folder: from "sub" it leads to "real"
    // beside it.
    fs::create_symlink("../real/counters.txt", path);
    for (int value : {1, 2}) {
        auto store = open();
        // The first pass finds no target and reads 0; the second reads through the link the 1 the
        // first one wrote. The store's destructor at the end of each pass finishes the write.
        EXPECT_EQ(store.getIntegerForKey("A"), value - 1);
        store.setIntegerForKey("A", value);
        store.flush();
    }
    // Renaming a new file onto the link's own path would have replaced the link, so the replacing
    // has to happen at the target.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(contentsOf(folder / "real" / "counters.txt"), storeOf(2));
    EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{"counters.txt"});
}

// Run as an unprivileged user (root reads every file): a store without read permission.
TEST_F(StoreFile, AStoreThatCannotBeReadIsReportedAndNeverReplaced) {
    write(storeOf(4));
    ::chmod(path.c_str(), 0);
    // mkdtemp makes the folder for its owner alone; the unprivileged child must be able to pass
    // through it.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // The child may create and rename files here, so if the store survives, it is because of the
    // store's restraint and not the folder's permissions.
    fs::permissions(path.parent_path(), fs::perms::owner_all | fs::perms::others_all);
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && !nobody) GTEST_SKIP() << "no unprivileged user to run as";
    // Privileges are dropped in a child, because a process that has given up root cannot take it
    // back for the tests that follow.
    pid_t child = ::fork();
    if (child == 0) {
        // Root's groups go too: a file's group bits would otherwise still apply.
        bool dropped = ::geteuid() != 0 ||
                       (::setgroups(0, nullptr) == 0 && ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) == 0 &&
                        ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) == 0);
        // Groups are given up before the user id, as without root they could no longer be changed.
        // A drop that fails must not go on, since root would be able to read the file.
        if (!dropped) ::_exit(10);
        auto store = open();
        store.setIntegerForKey("A", 9);
        store.flush();
        store.waitUntilWritten();
        // The child's log is its own copy of the fixture's, so its findings travel in the exit
        // status: 11 if the store still persists, 12 if the report is missing or wrong. It leaves
        // by _exit, so that it does not run TearDown and delete the parent's folder.
        bool reported = logged.size() == 1 && logged[0].find("cannot be read") != std::string::npos;
        ::_exit(store.persists() ? 11 : reported ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::chmod(path.c_str(), 0600);
    // The parent may now read the file again, and it must hold the original 4 and not the child's
    // 9.
    EXPECT_EQ(contentsOf(path), storeOf(4));
    EXPECT_EQ(namesIn(path.parent_path()), std::vector<std::string>{"store.txt"});
}

// Two copies of the game on one store: every write succeeds and the last one wins.
TEST_F(StoreFile, TwoProcessesWritingOneStoreNeverCollide) {
    constexpr int kWrites = 150;
    // Returns the number of log lines, and so of reported failures. Each process has its own copy
    // of the log after the fork.
    auto writeMany = [this](int from) {
        auto store = open();
        for (int value = from; value < from + kWrites; ++value) {
            store.setIntegerForKey("A", value);
            store.flush();
            // Waiting after every flush keeps the writes from being merged, so that each process
            // really replaces the file 150 times.
            store.waitUntilWritten();
        }
        return logged.size();
    };
    pid_t child = ::fork();
    if (child == 0) ::_exit(writeMany(1000) == 0 ? 0 : 1);
    EXPECT_EQ(writeMany(0), 0u);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Each process writes its values in rising order, so whichever finishes last leaves its own
    // final value: 149 or 1149.
    int last = open().getIntegerForKey("A");
    EXPECT_TRUE(last == kWrites - 1 || last == 1000 + kWrites - 1) << last;
    EXPECT_EQ(namesIn(path.parent_path()), std::vector<std::string>{"store.txt"});
}

// A process killed in mid-write leaves its temporary file; the next writer removes it.
TEST_F(StoreFile, TemporariesOfAProcessThatIsGoneAreRemoved) {
    // A child that exits at once and is waited for gives a process id that no longer runs; without
    // the wait it would still exist as a zombie.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    write(storeOf(1));
    // The name carries the writer's process id, which is how a leftover is told from a write in
    // progress.
    const std::string stale = path.string() + ".new-" + std::to_string(gone) + "-1";
    // The parent process is certain to be another one that is running, so its file must be left
    // alone.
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

TEST(StorePath, FollowsTheUsersDataFolder) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied, because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    std::string keep = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/data/me", 1);
    EXPECT_EQ(posix::defaultStorePath(), "/data/me/noughts/store.txt");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative folder is ignored, and the path falls back to the one under HOME.
    EXPECT_EQ(posix::defaultStorePath(), std::string(std::getenv("HOME")) + "/.local/share/noughts/store.txt");
    // A variable that was unset is removed again and not left empty, which would be a different
    // state.
    if (saved) ::setenv("XDG_DATA_HOME", keep.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

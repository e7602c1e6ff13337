// The key-value store's file format and the edits a person may make to it, and its
// writing in the background on a medium that a test can hold up or fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/store.h"

using namespace engine;

namespace {

// A medium in memory whose writes a test can hold up, as a slow disk does.
struct HeldWrites {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> written;
    bool held = false;
    bool failing = false;
    int started = 0;
    StoreMedium::ReadStatus readStatus = StoreMedium::ReadStatus::Absent;
    std::string readBytes = "not a store";
    bool setAsideFails = false;
    int setAsides = 0;

    void hold() {
        std::lock_guard lock(mutex);
        held = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        changed.notify_all();
    }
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
    // What was read at start until the first write, then what was last written.
    ReadStatus read(std::string& bytes, std::string& reason) override {
        std::lock_guard lock(state_->mutex);
        if (!state_->written.empty()) {
            bytes = state_->written.back();
            return ReadStatus::Ok;
        }
        bytes = state_->readBytes;
        reason = "the medium's reason";
        return state_->readStatus;
    }
    bool writeDurably(const std::string& bytes, std::string& reason) override {
        std::unique_lock lock(state_->mutex);
        ++state_->started;
        state_->changed.notify_all();
        state_->changed.wait(lock, [this] { return !state_->held; });
        if (state_->failing) {
            reason = "the disk is full";
            return false;
        }
        state_->written.push_back(bytes);
        return true;
    }
    std::string setAside(std::string& reason) override {
        ++state_->setAsides;
        if (!state_->setAsideFails) return "aside";
        reason = "no room to copy it";
        return {};
    }
    std::string location() const override { return "MEDIUM"; }
    Writes writes() const override { return Writes::OnAThread; }

private:
    std::shared_ptr<HeldWrites> state_;
};

std::string storeOf(int value) { return KeyValueStore::serialize({{"A", value}}); }

}  // namespace

// An editor may save the file with a byte-order mark, CRLF line ends or no final newline.
TEST(StoreFormat, HandEditedFilesReadAsTheSameContents) {
    const KeyValueStore::Entries entries{{"ONE_TIME_LOAD_KEY", 1}, {"SCORE_P1_1_KEY", 12}};
    const std::string crlf = "noughts-store 1\r\nONE_TIME_LOAD_KEY 1\r\nSCORE_P1_1_KEY 12\r\nend 2\r\n";
    const std::string lf = KeyValueStore::serialize(entries);
    const std::string bom = "\xEF\xBB\xBF";
    const std::string edited[] = {
        crlf, bom + lf, lf.substr(0, lf.size() - 1), crlf.substr(0, crlf.size() - 2), crlf.substr(0, crlf.size() - 1),
        bom + crlf.substr(0, crlf.size() - 2),
    };
    for (const std::string& bytes : edited) EXPECT_EQ(KeyValueStore::parse(bytes), entries) << bytes;
    EXPECT_FALSE(KeyValueStore::parse("noughts-store 1\r\nA 1\rB 2\r\nend 2\r\n"));  // a lone CR is no line end
    EXPECT_FALSE(KeyValueStore::parse(bom));
}

// A key the file could not give back is refused, with a message naming it, so that a
// written file always parses: "end" would end the file early, white space would split
// the line, a NUL would be cut on its way into the browser's storage.
TEST(StoreFormat, RoundTripsAndRefusesKeysThatWouldBreakTheFile) {
    std::vector<std::string> logged;
    setLogSink([&](LogPriority, std::string_view, std::string_view m) { logged.emplace_back(m); });
    const std::string refused[] = {
        "", "end", "two words", "tab\tkey", "line\nbreak", "cr\rkey", std::string("nul\0key", 7), "vt\vkey", "ff\fkey",
    };
    KeyValueStore store;
    for (const std::string& key : refused) {
        SCOPED_TRACE(key);
        logged.clear();
        store.setIntegerForKey(key, 1);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("the value is not stored"), std::string::npos) << logged[0];
    }
    EXPECT_NE(logged.back().find("\"ff\\x0ckey\""), std::string::npos) << logged.back();
    EXPECT_TRUE(store.entries().empty());
    logged.clear();
    for (const char* key : {"END", "end_", "ending", "caf\xC3\xA9", "a=b", "SCORE_P1_1_KEY"}) store.setIntegerForKey(key, 7);
    store.setIntegerForKey("MOST", 2147483647);
    store.setIntegerForKey("LEAST", -2147483647 - 1);
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(store.entries().size(), 8u);
    EXPECT_EQ(KeyValueStore::parse(KeyValueStore::serialize(store.entries())), store.entries());
    setLogSink(nullptr);
}

// What a copy's changes make of the store there now: steps add up, a key the copy
// made counts as the larger of its value and the one there, and a store that cannot be
// read counts as what the copy last knew.
TEST(StoreFormat, ChangesMergeIntoWhatIsThereNow) {
    using Change = KeyValueStore::Change;
    using Entries = KeyValueStore::Entries;
    const struct {
        const char* what;
        std::optional<Entries> there;  // none: unreadable
        Entries known;
        KeyValueStore::Changes changes;
        Entries merged;
    } cases[] = {
        {"a raise onto another copy's raises", Entries{{"W", 5}}, {{"W", 3}}, {{"W", {1, {}}}}, {{"W", 6}}},
        {"a reset onto another copy's raise", Entries{{"W", 4}}, {{"W", 3}}, {{"W", {-3, {}}}}, {{"W", 1}}},
        {"made where it is absent", Entries{}, {}, {{"M", {0, 1}}}, {{"M", 1}}},
        {"made twice: the marker", Entries{{"M", 1}}, {}, {{"M", {0, 1}}}, {{"M", 1}}},
        {"made with counts over another's zero", Entries{{"W", 0}}, {}, {{"W", {0, 3}}}, {{"W", 3}}},
        {"made at zero, then raised", Entries{{"W", 1}}, {}, {{"W", {1, 0}}}, {{"W", 2}}},
        {"other keys kept", Entries{{"A", 7}, {"W", 1}}, {}, {{"W", {1, {}}}}, {{"A", 7}, {"W", 2}}},
        {"unreadable: onto what was known", std::nullopt, {{"W", 2}}, {{"W", {1, {}}}}, {{"W", 3}}},
        {"stops at the largest int", Entries{{"W", 2147483647}}, {}, {{"W", {1, {}}}}, {{"W", 2147483647}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<std::string> now;
        if (c.there) now = KeyValueStore::serialize(*c.there);
        EXPECT_EQ(KeyValueStore::merged(now, c.known, c.changes), c.merged);
    }
    EXPECT_EQ(KeyValueStore::merged(std::string("not a store"), {{"W", 2}}, {{"W", Change{1, {}}}}),
              (Entries{{"W", 3}}));  // damaged since: onto what was known
}

// Flushes while a write is held up return at once; what piles up is written once,
// latest contents only; the destructor waits for the last write.
TEST(StoreWriter, FlushNeverWaitsAndWritesThatPileUpAreCoalesced) {
    auto state = std::make_shared<HeldWrites>();
    std::thread opener;
    {
        KeyValueStore store(std::make_unique<HeldMedium>(state));
        state->hold();
        store.setIntegerForKey("A", 1);
        store.flush();
        state->waitForStart(1);
        for (int value = 2; value <= 5; ++value) {
            store.setIntegerForKey("A", value);
            store.flush();  // the first write is still held
        }
        EXPECT_TRUE(state->writes().empty());
        state->release();
        store.waitUntilWritten();
        EXPECT_EQ(state->writes(), (std::vector<std::string>{storeOf(1), storeOf(5)}));

        state->hold();
        store.setIntegerForKey("A", 6);
        store.flush();
        state->waitForStart(3);
        opener = std::thread([&] { state->release(); });
    }
    EXPECT_EQ(state->writes().back(), storeOf(6));
    opener.join();
}

// What the store learnt of the medium before a flush is never taken in after it without
// the changes that flush handed over: a poll while their write is under way keeps them,
// and a reset from there takes back exactly what was counted.
TEST(StoreWriter, APollWhileAWriteIsUnderWayKeepsWhatItWrites) {
    auto state = std::make_shared<HeldWrites>();
    KeyValueStore store(std::make_unique<HeldMedium>(state));
    int heard = 0;
    store.setChangeListener([&] { ++heard; });
    store.setIntegerForKey("A", 1);
    store.flush();
    store.waitUntilWritten();  // learns that the medium holds 1
    state->hold();
    store.setIntegerForKey("A", 2);
    store.flush();
    state->waitForStart(2);
    store.poll();
    EXPECT_EQ(store.getIntegerForKey("A"), 2);
    EXPECT_EQ(heard, 0);
    store.setIntegerForKey("A", 0);
    store.flush();
    state->release();
    store.waitUntilWritten();
    EXPECT_EQ(state->writes().back(), storeOf(0));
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
    store.flush();
    store.waitUntilWritten();
    EXPECT_EQ(state->writes(), std::vector<std::string>{storeOf(1)});
    setLogSink(nullptr);
}

// Going to the background waits for the last write, as a phone may end the game there.
TEST(StoreWriter, GoingToTheBackgroundWaitsForTheLastWrite) {
    auto state = std::make_shared<HeldWrites>();
    setStore(std::make_unique<KeyValueStore>(std::make_unique<HeldMedium>(state)));
    state->hold();
    store().setIntegerForKey("A", 7);
    store().flush();
    state->waitForStart(1);
    std::thread opener([&] { state->release(); });
    AppLifecycle lifecycle;
    lifecycle.enterBackground();
    EXPECT_EQ(state->writes(), std::vector<std::string>{storeOf(7)});
    opener.join();
    setStore(nullptr);
}

// A medium that cannot be read, holds something else, is read-only, or whose damaged
// bytes cannot be set aside, is reported once (where, why, what next) and never
// written: the counters live in memory, starting from what a read-only medium held.
TEST(StoreWriter, AMediumThatMustNotBeWrittenIsLeftAlone) {
    using Status = StoreMedium::ReadStatus;
    const std::string valid = storeOf(4), damaged = "noughts-store 1\nA 4\n";
    const struct {
        Status status;
        std::string bytes;
        bool setAsideFails;
        int readValue;
        int setAsides;
        std::string says;
    } cases[] = {
        {Status::Error, valid, false, 0, 0, "store MEDIUM cannot be read (the medium's reason); left alone; counters kept in memory only"},
        {Status::NotAFile, valid, false, 0, 0, "store MEDIUM is not a regular file (the medium's reason); left alone"},
        {Status::ReadOnly, valid, false, 4, 0, "store MEDIUM is read-only (the medium's reason); read, never written; counters kept in memory only"},
        {Status::ReadOnly, damaged, false, 0, 0, "store MEDIUM is read-only (the medium's reason) and cannot be parsed; left alone"},
        {Status::Ok, damaged, true, 0, 1, "store MEDIUM cannot be parsed and could not be set aside (no room to copy it); left in place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> logged;
        setLogSink([&](LogPriority, std::string_view, std::string_view m) { logged.emplace_back(m); });
        auto state = std::make_shared<HeldWrites>();
        state->readStatus = c.status;
        state->readBytes = c.bytes;
        state->setAsideFails = c.setAsideFails;
        {
            KeyValueStore store(std::make_unique<HeldMedium>(state));
            EXPECT_FALSE(store.persists());
            EXPECT_EQ(store.getIntegerForKey("A"), c.readValue);
            store.setIntegerForKey("A", 1);
            store.flush();
            EXPECT_TRUE(store.waitUntilWritten());
            EXPECT_EQ(store.getIntegerForKey("A"), 1);
            EXPECT_TRUE(store.close());  // nothing was to be saved: nothing was lost
        }
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.says), std::string::npos) << logged[0];
        EXPECT_EQ(state->setAsides, c.setAsides);
        EXPECT_EQ(state->started, 0);
        setLogSink(nullptr);
    }
}

// Closing waits for the last write; when that failed (a full disk at exit), it says
// that this session's counters were not saved, once, and answers false.
TEST(StoreWriter, ClosingSaysWhenTheLastWriteFailed) {
    for (bool lastFails : {false, true}) {
        SCOPED_TRACE(lastFails);
        std::vector<std::string> logged;
        setLogSink([&](LogPriority, std::string_view, std::string_view m) { logged.emplace_back(m); });
        auto state = std::make_shared<HeldWrites>();
        {
            KeyValueStore store(std::make_unique<HeldMedium>(state));
            state->hold();
            store.setIntegerForKey("A", 1);
            store.flush();
            state->waitForStart(1);
            {
                std::lock_guard lock(state->mutex);
                state->failing = lastFails;
            }
            std::thread opener([&] { state->release(); });
            EXPECT_EQ(store.close(), !lastFails);
            opener.join();
        }
        if (!lastFails) {
            EXPECT_TRUE(logged.empty());
            continue;
        }
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0], "store MEDIUM could not be written (the disk is full): this session's counters were not saved");
        setLogSink(nullptr);
    }
    setLogSink(nullptr);
}

namespace {

// One database that several copies of the game write, whose writes finish when the
// test runs them, as a browser's database commits a transaction on a later event.
// Each write runs its merge on the bytes there when it runs.
struct Database {
    std::optional<std::string> bytes;
    struct Started {
        StoreMedium::Merge merge;
        StoreMedium::Written done;
        int copy;
    };
    std::vector<Started> started;
    std::vector<char> toldOfAWrite;  // by copy: another copy wrote since this one read
    bool failing = false;

    // Finishes the oldest write under way of `copy` (-1: of any copy).
    void finishWrite(int copy = -1) {
        auto write = std::find_if(started.begin(), started.end(), [&](const Started& s) { return copy < 0 || s.copy == copy; });
        ASSERT_NE(write, started.end());
        Started finishing = std::move(*write);
        started.erase(write);
        if (failing) return finishing.done(false, "the quota is full");
        bytes = finishing.merge(bytes);
        for (size_t other = 0; other < toldOfAWrite.size(); ++other) {
            if (static_cast<int>(other) != finishing.copy) toldOfAWrite[other] = true;
        }
        finishing.done(true, {});
    }
    int underWay(int copy) const {
        return static_cast<int>(std::count_if(started.begin(), started.end(), [&](const Started& s) { return s.copy == copy; }));
    }
};

class LaterMedium final : public StoreMedium {
public:
    LaterMedium(Database& database, int copy) : database_(database), copy_(copy) {
        if (database_.toldOfAWrite.size() <= static_cast<size_t>(copy)) database_.toldOfAWrite.resize(copy + 1);
    }
    ReadStatus read(std::string& bytes, std::string&) override {
        if (!database_.bytes) return ReadStatus::Absent;
        bytes = *database_.bytes;
        return ReadStatus::Ok;
    }
    bool writeDurably(const std::string&, std::string& reason) override {
        reason = "written only later";
        return false;
    }
    std::string setAside(std::string&) override { return "aside"; }
    bool changedElsewhere() override { return std::exchange(database_.toldOfAWrite[copy_], char{0}) != 0; }
    Writes writes() const override { return Writes::Later; }
    void startMerged(Merge merge, Written done) override {
        database_.started.push_back({std::move(merge), std::move(done), copy_});
    }

private:
    Database& database_;
    int copy_;
};

std::string storeOfW(int value) { return KeyValueStore::serialize({{"W", value}}); }

}  // namespace

// Two copies whose writes finish later count every round, whatever order the writes
// finish in: each merges onto what the other wrote. A copy writes one write at a time,
// with what it flushed meanwhile written after it, and a poll while its write is under
// way keeps what it counted.
TEST(StoreWriter, WritesThatFinishLaterCountEveryRoundOfTwoCopies) {
    for (int firstToFinish : {0, 1}) {
        SCOPED_TRACE(firstToFinish);
        Database database;
        KeyValueStore a(std::make_unique<LaterMedium>(database, 0)), b(std::make_unique<LaterMedium>(database, 1));
        int heardByA = 0;
        a.setChangeListener([&] { ++heardByA; });
        a.setIntegerForKey("W", 0);
        a.flush();
        database.finishWrite();
        b.poll();
        a.setIntegerForKey("W", 1);
        a.flush();
        a.setIntegerForKey("W", 2);
        a.flush();  // waits for the write under way
        b.setIntegerForKey("W", 1);
        b.flush();
        EXPECT_EQ(database.underWay(0), 1);
        EXPECT_EQ(database.underWay(1), 1);
        database.finishWrite(firstToFinish);
        a.poll();
        EXPECT_EQ(a.getIntegerForKey("W"), 2) << "nothing of A's counting taken back";
        database.finishWrite(1 - firstToFinish);
        EXPECT_EQ(database.underWay(0), 1) << "A's second write starts once its first is done";
        database.finishWrite(0);
        EXPECT_EQ(database.bytes, storeOfW(3));
        a.poll();
        b.poll();
        EXPECT_EQ(a.getIntegerForKey("W"), 3);
        EXPECT_EQ(b.getIntegerForKey("W"), 3);
        EXPECT_EQ(heardByA, 1);
    }
}

// A write that fails later is told once, at the next flush or poll, and its changes are
// written with the next flush, once; a store closed with a write under way lets it finish.
TEST(StoreWriter, AWriteThatFailsLaterIsToldAndTriedAgainOnce) {
    std::vector<std::string> logged, told;
    setLogSink([&](LogPriority, std::string_view, std::string_view m) { logged.emplace_back(m); });
    Database database;
    {
        KeyValueStore store(std::make_unique<LaterMedium>(database, 0));
        store.setNoticeListener([&](const std::string& sentence) { told.push_back(sentence); });
        database.failing = true;
        store.setIntegerForKey("W", 1);
        store.flush();
        database.finishWrite();
        EXPECT_TRUE(database.started.empty()) << "no write again before the next flush";
        store.poll();
        EXPECT_EQ(logged, std::vector<std::string>{"store (store) could not be written (the quota is full); "
                                                   "will try again at the next save"});
        EXPECT_EQ(told.size(), 1u);
        database.failing = false;
        store.setIntegerForKey("W", 2);
        store.flush();
        store.setIntegerForKey("W", 3);
        store.flush();
        database.finishWrite();
        EXPECT_EQ(database.bytes, storeOfW(2));
        EXPECT_TRUE(store.close());
    }
    database.finishWrite();  // the write started before the close
    EXPECT_EQ(database.bytes, storeOfW(3));
    EXPECT_EQ(logged.size(), 1u);
    setLogSink(nullptr);
}

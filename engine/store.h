// Persisted key-value store of 32-bit integers.
//
// The store keeps its entries in memory; a flush writes to its medium what this copy
// changed since its last flush, merged into what the medium holds at that moment, so
// that two copies of the game on one medium (two windows, two tabs) never undo each
// other's counting: each change is written as the step from the value this copy last
// saw (a counter raised by one here and by two elsewhere ends three higher), under the
// medium's lock where it has one. What other copies wrote reaches this one's entries
// at the next poll() (each frame), which then tells the change listener, so that what
// the game shows and counts next starts from it.
//
// The medium (supplied by a host) replaces the stored bytes atomically and durably,
// so after a write the values survive a crash. A medium that waits on a disk is
// written from a thread of the store's own: flush hands over only the changes and
// returns at once, so its cost does not grow with the store. Changes flushed while a
// write is under way are written together after it, and waitUntilWritten() returns
// once the last of them is on the medium. A medium whose writes finish on the host's
// own events (a browser's database) is written the same way with no thread: each
// write is started and its outcome taken in at a later flush or poll.
//
// What the medium holds is trusted only as far as it can be read: bytes that were
// read and cannot be parsed are reported once in the log, set aside by the medium,
// and the store starts empty. A medium that cannot be read, that holds something
// other than a store (a folder, a device), that is read-only, or whose damaged bytes
// cannot be set aside, is reported once and never written: the store then lives in
// memory only (starting from what a read-only medium held). A medium larger than
// kLargestStore is never read whole: it is set aside as damaged bytes are. Every
// message names the medium's location and the reason, and says what happens next; a
// notice for the player (notices()) says the same once, plainly, for the host to show.
//
// File format (text):   noughts-store 1\n  KEY VALUE\n ...  end COUNT\n
// Read back as the same contents: CRLF line ends, a UTF-8 byte-order mark and a
// missing final newline, as an editor may leave them.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StoreMedium {
public:
    // ReadOnly: the bytes were read but the medium must not be written (a frozen
    // store). Error: there is a store but it cannot be read (no permission, say).
    // NotAFile: something other than a store is there (the reason says what).
    // TooLarge: more than kLargestStore bytes are there (the reason says how many).
    enum class ReadStatus { Absent, Ok, ReadOnly, Error, NotAFile, TooLarge };
    // A store is a few hundred bytes; a medium never reads more than this and one byte.
    static constexpr std::size_t kLargestStore = 64 * 1024;
    // What a merged write makes of the bytes there now (none when nothing could be read).
    using Merge = std::function<std::string(const std::optional<std::string>& now)>;

    virtual ~StoreMedium() = default;
    // Fills `bytes` when Ok or ReadOnly, `reason` otherwise.
    virtual ReadStatus read(std::string& bytes, std::string& reason) = 0;
    // Replaces the stored bytes atomically and durably; false, with the reason, on failure.
    virtual bool writeDurably(const std::string& bytes, std::string& reason) = 0;
    // Reads what is there now and writes what `merge` makes of it, with no other copy
    // of the game writing in between where the medium can lock; read then write here.
    virtual bool writeMerged(const Merge& merge, std::string& reason);
    // True when another copy may have written since this one last read or wrote. Cheap:
    // called often, from the thread that writes.
    virtual bool changedElsewhere() { return false; }
    // Moves the stored bytes aside; returns where they went, or empty with the reason.
    virtual std::string setAside(std::string& reason) = 0;
    // Where the bytes live, for the log.
    virtual std::string location() const { return "(store)"; }
    // How the store writes: in the call (memory); on a thread of its own, for a medium
    // whose writes may wait on a device; or, for a medium whose writes finish on the
    // host's own events after the call that starts them has returned (a browser's
    // database), by startMerged, never waiting for them.
    enum class Writes { InTheCall, OnAThread, Later };
    virtual Writes writes() const { return Writes::InTheCall; }
    using Written = std::function<void(bool written, const std::string& reason)>;
    // Starts a merged write and calls `done`, on this thread, once it is written or has
    // failed. `merge` holds all it needs, so it may run after the call has returned, and
    // `done` does nothing once the store is gone. Here: writeMerged, then `done`.
    virtual void startMerged(Merge merge, Written done);
};

class KeyValueStore {
public:
    using Entries = std::map<std::string, int>;
    // What a copy changed since its last flush, for each key: the step from the value
    // it last saw, and for a key it did not have, the value it made it with; where the
    // medium has that key by then, the larger of the two counts (two copies making the
    // first-run marker and the zero counters at once make them once, and a copy's
    // counting is never lost to another's making the key at 0).
    struct Change {
        long long step = 0;
        std::optional<int> made;
        bool operator==(const Change&) const = default;
    };
    using Changes = std::map<std::string, Change>;

    // With no medium the store lives in memory only.
    explicit KeyValueStore(std::unique_ptr<StoreMedium> medium = nullptr);
    // close(); unflushed changes are dropped.
    virtual ~KeyValueStore();

    // 0 when the key is absent.
    virtual int getIntegerForKey(const std::string& key) const;
    // A key that could not be read back from the file (see acceptsKey) is refused
    // with a message, and its value is not stored. The value counts as a step from the
    // entry's value now: a caller that keeps the value in a variable of its own follows
    // the change listener, else a value counted on from before another copy's write
    // takes back what that copy added.
    virtual void setIntegerForKey(const std::string& key, int value);
    // Writes the entries to the medium when they changed since the last write, or
    // when the last write failed. Never waits on a slow medium.
    virtual void flush();
    // Returns once the last flushed entries are on the medium (or their write failed);
    // false when the last write failed.
    bool waitUntilWritten();
    // Takes in what other copies wrote (learnt at the last flush or since, without
    // waiting on the medium) and calls the change listener when the entries changed.
    // The game's entries change only here and in setIntegerForKey, so what the game
    // holds in its own variables can follow them.
    void poll();
    void setChangeListener(std::function<void()> listener) { changeListener_ = std::move(listener); }
    // Called from the writer's thread once it has read what another copy wrote, so that
    // a host whose loop rests (waiting for input) runs a frame, whose poll() takes it in.
    void setWakeUp(std::function<void()> wakeUp);
    // Once a problem the player should know of is found (the counters are not being
    // saved), its plain sentence goes to the listener, at most once for each kind:
    // the medium refused at start, a write failed, the last write at close failed. A
    // listener set later still hears what was found before it.
    void setNoticeListener(std::function<void(const std::string&)> listener);
    // Waits for the last write and stops writing. False, after saying so with the
    // location and the reason, when the last write failed: this session's counters
    // were not saved. Later flushes write nothing.
    bool close();

    const Entries& entries() const { return entries_; }
    // False once the medium was found unusable at start, or after close(): the store lives in memory.
    bool persists() const { return medium_ != nullptr; }

    // One word of no white space or NUL, other than the file's closing word "end".
    static bool acceptsKey(std::string_view key);
    static std::string serialize(const Entries& entries);
    // The entries a store's bytes hold, or none when they are not a whole store.
    static std::optional<Entries> parse(std::string_view bytes);
    // What `now` (the medium's bytes, none when unreadable) becomes with the changes:
    // each key's value there moved by its step (a key not there: made). Bytes that are not a store count as `known`.
    static Entries merged(const std::optional<std::string>& now, const Entries& known, const Changes& changes);

private:
    class Writer;
    class ThreadedWriter;
    class EventedWriter;
    struct Outcome {
        bool written = true;
        std::string reason;
    };
    enum class Notice { Refused, WriteFailed, NotSaved, kCount };

    void load();
    void setAside(const std::string& why);
    void refuseMedium(const std::string& problem);
    void noteWrite(const Outcome& outcome);
    void takeBackgroundOutcome();
    void tellPlayer(Notice kind, const std::string& sentence);

    std::unique_ptr<StoreMedium> medium_;
    std::unique_ptr<Writer> writer_;  // after medium_: stops before the medium goes
    Entries entries_;
    Entries known_;  // what the medium held at the last read or write, when written from here
    Changes changes_;  // made since the last write was handed over
    std::optional<Entries> learnt_;  // the medium's latest contents, for poll() to take in
    std::optional<std::string> writeProblem_;  // the last write's failure: the next flush writes again
    bool writeFailureReported_ = false;
    std::function<void()> changeListener_;
    std::function<void(const std::string&)> noticeListener_;
    std::vector<std::string> unheardNotices_;
    bool told_[static_cast<int>(Notice::kCount)] = {};
};

KeyValueStore& store();
void setStore(std::unique_ptr<KeyValueStore> store);

}  // namespace engine

// Persisted key-value store of 32-bit integers.
//
// The store keeps its entries in memory and writes all of them to its medium on
// flush. The medium (supplied by a host) replaces the stored bytes atomically and
// durably, so after a write the values survive a crash. A medium that waits on a
// disk is written from a thread of the store's own: flush hands over only the
// entries changed since the last flush and returns at once, so its cost does not
// grow with the store; the writer keeps its own copy of the entries, serialises and
// writes them. Entries flushed while a write is under way are written together after
// it, and waitUntilWritten() returns once the last of them is on the medium.
//
// What the medium holds is trusted only as far as it can be read: bytes that were
// read and cannot be parsed are reported once in the log, set aside by the medium,
// and the store starts empty. A medium that cannot be read, that holds something
// other than a store (a folder, a device), that is read-only, or whose damaged bytes
// cannot be set aside, is reported once and never written: the store then lives in
// memory only (starting from what a read-only medium held). Every message names the
// medium's location and the reason, and says what happens next.
//
// File format (text):   noughts-store 1\n  KEY VALUE\n ...  end COUNT\n
// Read back as the same contents: CRLF line ends, a UTF-8 byte-order mark and a
// missing final newline, as an editor may leave them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class StoreMedium {
public:
    // ReadOnly: the bytes were read but the medium must not be written (a frozen
    // store). Error: there is a store but it cannot be read (no permission, say).
    // NotAFile: something other than a store is there (the reason says what).
    enum class ReadStatus { Absent, Ok, ReadOnly, Error, NotAFile };
    virtual ~StoreMedium() = default;
    // Fills `bytes` when Ok or ReadOnly, `reason` when Error or NotAFile.
    virtual ReadStatus read(std::string& bytes, std::string& reason) = 0;
    // Replaces the stored bytes atomically and durably; false, with the reason, on failure.
    virtual bool writeDurably(const std::string& bytes, std::string& reason) = 0;
    // Moves the stored bytes aside; returns where they went, or empty with the reason.
    virtual std::string setAside(std::string& reason) = 0;
    // Where the bytes live, for the log.
    virtual std::string location() const { return "(store)"; }
    // True when a write may wait on a device: the store then writes in the background.
    virtual bool slowToWrite() const { return false; }
};

class KeyValueStore {
public:
    using Entries = std::map<std::string, int>;

    // With no medium the store lives in memory only.
    explicit KeyValueStore(std::unique_ptr<StoreMedium> medium = nullptr);
    // close(); unflushed changes are dropped.
    virtual ~KeyValueStore();

    // 0 when the key is absent.
    virtual int getIntegerForKey(const std::string& key) const;
    // A key that could not be read back from the file (see acceptsKey) is refused
    // with a message, and its value is not stored.
    virtual void setIntegerForKey(const std::string& key, int value);
    // Writes the entries to the medium when they changed since the last write, or
    // when the last write failed. Never waits on a slow medium.
    virtual void flush();
    // Returns once the last flushed entries are on the medium (or their write failed);
    // false when the last write failed.
    bool waitUntilWritten();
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
    static std::optional<Entries> parse(const std::string& bytes);

private:
    class Writer;
    struct Outcome {
        bool written = true;
        std::string reason;
    };

    void load();
    void refuseMedium(const std::string& problem);
    void noteWrite(const Outcome& outcome);
    void takeBackgroundOutcome();

    std::unique_ptr<StoreMedium> medium_;
    std::unique_ptr<Writer> writer_;  // after medium_: stops before the medium goes
    Entries entries_;
    Entries changes_;  // set since the last write was handed over
    std::optional<std::string> writeProblem_;  // the last write's failure: the next flush writes again
    bool writeFailureReported_ = false;
};

KeyValueStore& store();
void setStore(std::unique_ptr<KeyValueStore> store);

}  // namespace engine

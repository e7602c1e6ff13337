// Persisted key-value store of 32-bit integers.
//
// The store keeps its entries in memory and writes all of them to its medium on
// flush. The medium (supplied by a host) replaces the stored bytes atomically and
// durably, so after a write the values survive a crash. A medium that waits on a
// disk is written from a thread of the store's own: flush hands over the latest
// entries and returns at once, entries flushed while a write is under way are
// written together after it, and waitUntilWritten() (also the destructor) returns
// once the last of them is on the medium.
//
// What the medium holds is trusted only as far as it can be read: bytes that were
// read and cannot be parsed are reported once in the log, set aside by the medium,
// and the store starts empty. A medium that cannot be read, or that holds something
// other than a store (a folder, a device), is reported and left alone: the store
// then lives in memory only and never writes there.
//
// File format (text):   noughts-store 1\n  KEY VALUE\n ...  end COUNT\n
// Read back as the same contents: CRLF line ends, a UTF-8 byte-order mark and a
// missing final newline, as an editor may leave them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class StoreMedium {
public:
    // Error: there is a store but it cannot be read (no permission, say).
    enum class ReadStatus { Absent, Ok, Error, NotAFile };
    virtual ~StoreMedium() = default;
    virtual ReadStatus read(std::string& bytes) = 0;
    // Replaces the stored bytes atomically and durably; false on failure.
    virtual bool writeDurably(const std::string& bytes) = 0;
    // Moves the stored bytes aside; returns where they went, empty on failure.
    virtual std::string setAside() = 0;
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
    // Waits for the last flushed entries to be written; unflushed changes are dropped.
    virtual ~KeyValueStore();

    // 0 when the key is absent.
    virtual int getIntegerForKey(const std::string& key) const;
    virtual void setIntegerForKey(const std::string& key, int value);
    // Writes the entries to the medium when they changed since the last write, or
    // when the last write failed. Never waits on a slow medium.
    virtual void flush();
    // Returns once the last flushed entries are on the medium (or their write failed).
    void waitUntilWritten();

    const Entries& entries() const { return entries_; }
    // False once the medium was found unusable at start: the store lives in memory.
    bool persists() const { return medium_ != nullptr; }

    static std::string serialize(const Entries& entries);
    static std::optional<Entries> parse(const std::string& bytes);

private:
    class Writer;

    void load();
    void refuseMedium(const char* problem);
    void noteWrite(bool written);
    void takeBackgroundOutcome();

    std::unique_ptr<StoreMedium> medium_;
    std::unique_ptr<Writer> writer_;  // after medium_: stops before the medium goes
    Entries entries_;
    bool dirty_ = false;
    bool writeFailureReported_ = false;
};

KeyValueStore& store();
void setStore(std::unique_ptr<KeyValueStore> store);

}  // namespace engine

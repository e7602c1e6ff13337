// Persisted key-value store of 32-bit integers.
//
// The store keeps its entries in memory and writes all of them to its medium on
// flush. The medium (supplied by a host) replaces the stored bytes atomically and
// durably, so after a flush the values survive a crash. Stored bytes that cannot be
// read back are reported once in the log, set aside by the medium, and the store
// starts empty: a damaged file never crashes the game and is never silently lost.
//
// File format (text):   noughts-store 1\n  KEY VALUE\n ...  end COUNT\n
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class StoreMedium {
public:
    enum class ReadStatus { Absent, Ok, Error };
    virtual ~StoreMedium() = default;
    virtual ReadStatus read(std::string& bytes) = 0;
    // Replaces the stored bytes atomically and durably; false on failure.
    virtual bool writeDurably(const std::string& bytes) = 0;
    // Moves the stored bytes aside; returns where they went, empty on failure.
    virtual std::string setAside() = 0;
};

class KeyValueStore {
public:
    using Entries = std::map<std::string, int>;

    // With no medium the store lives in memory only.
    explicit KeyValueStore(std::unique_ptr<StoreMedium> medium = nullptr);
    virtual ~KeyValueStore();

    // 0 when the key is absent.
    virtual int getIntegerForKey(const std::string& key) const;
    virtual void setIntegerForKey(const std::string& key, int value);
    // Writes the entries to the medium when they changed since the last write.
    virtual void flush();

    const Entries& entries() const { return entries_; }

    static std::string serialize(const Entries& entries);
    static std::optional<Entries> parse(const std::string& bytes);

private:
    void load();

    std::unique_ptr<StoreMedium> medium_;
    Entries entries_;
    bool dirty_ = false;
    bool writeFailureReported_ = false;
};

KeyValueStore& store();
void setStore(std::unique_ptr<KeyValueStore> store);

}  // namespace engine

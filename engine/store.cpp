#include "engine/store.h"

#include <charconv>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

constexpr std::string_view kHeader = "noughts-store 1";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool validKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') return false;
    }
    return true;
}

bool parseInt(std::string_view text, long long& value) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The bytes as the store writes them, from a file an editor may have saved with a
// byte-order mark, CRLF line ends or no final newline.
std::string asWritten(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    std::string text;
    text.reserve(bytes.size() + 1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bool lineEnd = i + 1 == bytes.size() || bytes[i + 1] == '\n';
        if (bytes[i] != '\r' || !lineEnd) text += bytes[i];
    }
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

std::unique_ptr<KeyValueStore>& installed() {
    static std::unique_ptr<KeyValueStore> instance = std::make_unique<KeyValueStore>();
    return instance;
}

}  // namespace

// Writes on a thread of its own. Only the latest bytes handed over wait: a newer
// hand-over replaces them, since every write holds all the entries.
class KeyValueStore::Writer {
public:
    explicit Writer(StoreMedium& medium) : medium_(medium), thread_([this] { run(); }) {}

    // Writes what is still waiting, then stops.
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void submit(std::string bytes) {
        {
            std::lock_guard lock(mutex_);
            waiting_ = std::move(bytes);
        }
        wake_.notify_one();
    }

    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !waiting_ && !writing_; });
    }

    // Whether the latest write finished since the last call succeeded; none when no write finished.
    std::optional<bool> takeOutcome() {
        std::lock_guard lock(mutex_);
        return std::exchange(outcome_, std::nullopt);
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return waiting_ || stopping_; });
            if (!waiting_) return;
            std::string bytes = std::move(*waiting_);
            waiting_.reset();
            writing_ = true;
            lock.unlock();
            bool written = medium_.writeDurably(bytes);
            lock.lock();
            writing_ = false;
            outcome_ = written;
            if (!waiting_) idle_.notify_all();
        }
    }

    StoreMedium& medium_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<std::string> waiting_;
    std::optional<bool> outcome_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest is set up
};

KeyValueStore::KeyValueStore(std::unique_ptr<StoreMedium> medium) : medium_(std::move(medium)) {
    load();
    if (medium_ && medium_->slowToWrite()) writer_ = std::make_unique<Writer>(*medium_);
}

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::load() {
    if (!medium_) return;
    std::string bytes;
    switch (medium_->read(bytes)) {
    case StoreMedium::ReadStatus::Absent: return;
    case StoreMedium::ReadStatus::Error: return refuseMedium("cannot be read");
    case StoreMedium::ReadStatus::NotAFile: return refuseMedium("is not a regular file");
    case StoreMedium::ReadStatus::Ok: break;
    }
    if (auto parsed = parse(bytes)) {
        entries_ = std::move(*parsed);
        return;
    }
    std::string aside = medium_->setAside();
    logPrint(LogPriority::Error, kEngineLogTag, "store %s unreadable; kept aside as %s; starting empty",
             medium_->location().c_str(), aside.empty() ? "(could not move it)" : aside.c_str());
}

// What cannot be read is never replaced: the game plays on with the store in memory.
void KeyValueStore::refuseMedium(const char* problem) {
    logPrint(LogPriority::Error, kEngineLogTag, "store %s %s; left alone, counters kept in memory only",
             medium_->location().c_str(), problem);
    medium_.reset();
}

int KeyValueStore::getIntegerForKey(const std::string& key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? 0 : found->second;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    if (!validKey(key)) {
        logPrint(LogPriority::Warn, kEngineLogTag, "store key refused: must be one word");
        return;
    }
    auto [it, inserted] = entries_.try_emplace(key, value);
    if (inserted || it->second != value) dirty_ = true;
    it->second = value;
}

void KeyValueStore::flush() {
    if (!medium_) return;
    takeBackgroundOutcome();
    if (!dirty_) return;
    dirty_ = false;
    if (writer_) {
        writer_->submit(serialize(entries_));
    } else {
        noteWrite(medium_->writeDurably(serialize(entries_)));
    }
}

void KeyValueStore::waitUntilWritten() {
    if (!writer_) return;
    writer_->waitUntilIdle();
    takeBackgroundOutcome();
}

void KeyValueStore::takeBackgroundOutcome() {
    if (!writer_) return;
    if (auto written = writer_->takeOutcome()) noteWrite(*written);
}

// A failed write leaves the entries to be written again at the next flush.
void KeyValueStore::noteWrite(bool written) {
    if (written) {
        writeFailureReported_ = false;
        return;
    }
    dirty_ = true;
    if (!writeFailureReported_) {
        logPrint(LogPriority::Error, kEngineLogTag, "store could not be written; will retry on the next flush");
        writeFailureReported_ = true;
    }
}

std::string KeyValueStore::serialize(const Entries& entries) {
    std::ostringstream out;
    out << kHeader << '\n';
    for (const auto& [key, value] : entries) out << key << ' ' << value << '\n';
    out << "end " << entries.size() << '\n';
    return out.str();
}

std::optional<KeyValueStore::Entries> KeyValueStore::parse(const std::string& bytes) {
    const std::string text = asWritten(bytes);
    std::string_view rest(text);
    auto nextLine = [&rest]() {
        auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return line;
    };
    if (rest.empty() || nextLine() != kHeader) return std::nullopt;
    Entries entries;
    while (!rest.empty()) {
        std::string_view line = nextLine();
        auto space = line.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        std::string_view key = line.substr(0, space);
        long long value = 0;
        if (!parseInt(line.substr(space + 1), value)) return std::nullopt;
        if (key == "end") {
            if (!rest.empty() || value != static_cast<long long>(entries.size())) return std::nullopt;
            return entries;
        }
        if (value < INT32_MIN || value > INT32_MAX || !validKey(key)) return std::nullopt;
        if (!entries.emplace(std::string(key), static_cast<int>(value)).second) return std::nullopt;
    }
    return std::nullopt;  // no end line: truncated
}

KeyValueStore& store() { return *installed(); }

void setStore(std::unique_ptr<KeyValueStore> newStore) {
    installed() = newStore ? std::move(newStore) : std::make_unique<KeyValueStore>();
}

}  // namespace engine

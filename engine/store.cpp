/*
 * Keeps integers in a sorted map and saves the whole map as text through a medium. Setting a value
 * updates that map and a second one of changes; a flush then either writes at once or hands the
 * changes to a writer thread with its own copy of the entries. The thread leaves each result
 * behind for a later flush, wait or close to collect, so the store's failure state stays with the
 * caller. Only the hand-over to the writer is locked, so the store's own methods must not run on
 * several threads at once.
 */
#include "engine/store.h"

#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

constexpr std::string_view kHeader = "noughts-store 1";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A key as the file's lines hold it: one word.
bool validKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') return false;
    }
    return true;
}

// A key for the log, with what would not print shown as \xNN.
std::string printable(std::string_view key) {
    std::string text;
    // Read as unsigned so that a byte such as 0xEF indexes the digits with 14 and 15 rather than
    // with a negative number.
    for (unsigned char c : key) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            text += static_cast<char>(c);
        } else {
            constexpr char kDigits[] = "0123456789abcdef";
            text += {'\\', 'x', kDigits[c >> 4], kDigits[c & 15]};
        }
    }
    return text;
}

// Accepts only a whole decimal number that fits: from_chars stops at the first foreign character,
// so "12x" leaves end short of the text and fails, while an overflow fails through error.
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
        // A carriage return goes only before a newline or as the last byte; one anywhere else
        // stays and makes parse fail.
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

// Writes on a thread of its own, from a copy of the entries that only it touches.
// Changes handed over while a write is under way are merged and written together
// after it, since every write holds all the entries.
class KeyValueStore::Writer {
public:
    Writer(StoreMedium& medium, Entries entries)
        : medium_(medium), entries_(std::move(entries)), thread_([this] { run(); }) {}

    // Writes what is still waiting, then stops.
    ~Writer() {
        {
            // The flag changes under the mutex so that the writer cannot test its wait condition
            // just before the change and then miss the notification.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    // Writes the entries with these changes; with none, writes them again.
    void submit(Entries changes) {
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) {
                waiting_ = std::move(changes);
            } else {
                // A newer value replaces the waiting one: a key set to 1 and then to 2 during one
                // write goes out next as 2.
                for (auto& [key, value] : changes) waiting_.insert_or_assign(key, value);
            }
            // Kept apart from waiting_ because a retry after a failed write may carry no changes.
            due_ = true;
        }
        wake_.notify_one();
    }

    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        // due_ falls before the write begins, so writing_ is needed too; without it this could
        // return while bytes are still going out.
        idle_.wait(lock, [this] { return !due_ && !writing_; });
    }

    // How the latest write finished since the last call went; none when no write finished.
    std::optional<Outcome> takeOutcome() {
        std::lock_guard lock(mutex_);
        return std::exchange(outcome_, std::nullopt);
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return due_ || stopping_; });
            // Nothing due here means stopping_ is set, so changes submitted before the stop are
            // written first.
            if (!due_) return;
            Entries changes = std::exchange(waiting_, {});
            due_ = false;
            writing_ = true;
            // Unlocked while merging and writing, so that submit never waits for the medium.
            lock.unlock();
            for (auto& [key, value] : changes) entries_.insert_or_assign(key, value);
            Outcome outcome;
            outcome.written = medium_.writeDurably(serialize(entries_), outcome.reason);
            lock.lock();
            writing_ = false;
            // Replaces a result that nobody has taken: since each write holds all the entries,
            // only the latest result matters.
            outcome_ = std::move(outcome);
            // A submit during the write has set due_ again; waiters then sleep on until that round
            // is finished too.
            if (!due_) idle_.notify_all();
        }
    }

    StoreMedium& medium_;
    Entries entries_;  // the writer thread's own
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    Entries waiting_;
    bool due_ = false;
    std::optional<Outcome> outcome_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest is set up
};

KeyValueStore::KeyValueStore(std::unique_ptr<StoreMedium> medium) : medium_(std::move(medium)) {
    load();
    // Comes after load so that the writer's copy includes what was read, and tests the medium
    // again because load may have dropped it.
    if (medium_ && medium_->slowToWrite()) writer_ = std::make_unique<Writer>(*medium_, entries_);
}

KeyValueStore::~KeyValueStore() { close(); }

// Keeps the medium when it was absent, parsed or set aside; otherwise refuseMedium drops it.
void KeyValueStore::load() {
    if (!medium_) return;
    std::string bytes, reason;
    const auto status = medium_->read(bytes, reason);
    switch (status) {
    case StoreMedium::ReadStatus::Absent: return;
    case StoreMedium::ReadStatus::Error: return refuseMedium("cannot be read (" + reason + "); left alone");
    case StoreMedium::ReadStatus::NotAFile: return refuseMedium("is not a regular file (" + reason + "); left alone");
    case StoreMedium::ReadStatus::Ok:
    case StoreMedium::ReadStatus::ReadOnly: break;
    }
    auto parsed = parse(bytes);
    if (parsed) entries_ = std::move(*parsed);
    if (status == StoreMedium::ReadStatus::ReadOnly) {
        return refuseMedium("is read-only (" + reason + ")" +
                            (parsed ? "; read, never written" : " and cannot be parsed; left alone, starting empty"));
    }
    if (parsed) return;
    std::string aside = medium_->setAside(reason);
    if (aside.empty()) {
        return refuseMedium("cannot be parsed and could not be set aside (" + reason + "); left in place, starting empty");
    }
    logPrint(LogPriority::Error, kEngineLogTag, "store %s cannot be parsed; kept aside as %s; starting empty",
             medium_->location().c_str(), aside.c_str());
}

// What cannot be read or written is never replaced: the game plays on with the store in memory.
void KeyValueStore::refuseMedium(const std::string& problem) {
    logPrint(LogPriority::Error, kEngineLogTag, "store %s %s; counters kept in memory only",
             medium_->location().c_str(), problem.c_str());
    // Dropping the medium is what turns writing off: flush and close both return early without it.
    medium_.reset();
}

int KeyValueStore::getIntegerForKey(const std::string& key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? 0 : found->second;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    if (!acceptsKey(key)) {
        logPrint(LogPriority::Error, kEngineLogTag,
                 "store key \"%s\" refused: a key is one word without white space or NUL, and not \"end\"; "
                 "the value is not stored",
                 printable(key).c_str());
        return;
    }
    // try_emplace leaves an existing value alone, so it can be compared: setting the same number
    // again causes no write, while a new key counts as a change even with value 0.
    auto [it, inserted] = entries_.try_emplace(key, value);
    if (!inserted && it->second == value) return;
    it->second = value;
    changes_.insert_or_assign(key, value);
}

void KeyValueStore::flush() {
    if (!medium_) return;
    // The earlier write's result is collected first, since a failure there calls for a write even
    // when no value has changed.
    takeBackgroundOutcome();
    if (changes_.empty() && !writeProblem_) return;
    if (writer_) {
        writer_->submit(std::exchange(changes_, {}));
        writeProblem_.reset();  // until the writer says otherwise
        return;
    }
    // The changes can go before the write is known to succeed: entries_ still holds them, and a
    // failure makes the next flush write everything.
    changes_.clear();
    Outcome outcome;
    outcome.written = medium_->writeDurably(serialize(entries_), outcome.reason);
    noteWrite(outcome);
}

bool KeyValueStore::waitUntilWritten() {
    // Without a writer, flush has already finished its write, so only the recorded result is
    // reported.
    if (writer_) {
        writer_->waitUntilIdle();
        takeBackgroundOutcome();
    }
    return !writeProblem_;
}

bool KeyValueStore::close() {
    if (!medium_) return true;
    if (writer_) {
        writer_->waitUntilIdle();
        // Handled here rather than in noteWrite, whose message promises another try at the next
        // save.
        if (auto outcome = writer_->takeOutcome()) {
            writeProblem_.reset();
            if (!outcome->written) writeProblem_ = outcome->reason;
        }
        writer_.reset();
    }
    if (writeProblem_) {
        logPrint(LogPriority::Error, kEngineLogTag,
                 "store %s could not be written (%s): this session's counters were not saved",
                 medium_->location().c_str(), writeProblem_->c_str());
    }
    medium_.reset();
    return !writeProblem_;
}

void KeyValueStore::takeBackgroundOutcome() {
    if (!writer_) return;
    if (auto outcome = writer_->takeOutcome()) noteWrite(*outcome);
}

// A failed write leaves the entries to be written again at the next flush.
void KeyValueStore::noteWrite(const Outcome& outcome) {
    if (outcome.written) {
        writeProblem_.reset();
        writeFailureReported_ = false;
        return;
    }
    writeProblem_ = outcome.reason;
    // One message covers a run of failures, because the flag clears only after a successful write.
    if (!writeFailureReported_) {
        logPrint(LogPriority::Error, kEngineLogTag, "store %s could not be written (%s); will try again at the next save",
                 medium_->location().c_str(), outcome.reason.c_str());
        writeFailureReported_ = true;
    }
}

bool KeyValueStore::acceptsKey(std::string_view key) {
    // Stricter than validKey: parse would take "end" for the closing line. The length 3 is given
    // because the literal begins with NUL and would otherwise count as empty.
    return validKey(key) && key != "end" && key.find_first_of(std::string_view("\0\v\f", 3)) == std::string_view::npos;
}

std::string KeyValueStore::serialize(const Entries& entries) {
    std::string out;
    size_t size = kHeader.size() + 32;
    // Besides its key an entry takes up to 13 bytes: a space, 11 characters for a number such as
    // -2147483648, and a newline.
    for (const auto& entry : entries) size += entry.first.size() + 13;
    out.reserve(size);
    char number[24];
    auto appendNumber = [&](long long value) {
        out.append(number, std::to_chars(number, number + sizeof number, value).ptr);
    };
    out.append(kHeader).push_back('\n');
    for (const auto& [key, value] : entries) {
        out.append(key).push_back(' ');
        appendNumber(value);
        out.push_back('\n');
    }
    out.append("end ");
    appendNumber(static_cast<long long>(entries.size()));
    out.push_back('\n');
    return out;
}

// All or nothing: a header, the line "a 5" and "end 1" give one entry, but with "end 2" the count
// is wrong and the result is null.
std::optional<KeyValueStore::Entries> KeyValueStore::parse(const std::string& bytes) {
    const std::string text = asWritten(bytes);
    std::string_view rest(text);
    auto nextLine = [&rest]() {
        // Needs a rest that is not empty; asWritten ends the text with a newline, so the search
        // then succeeds.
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
        // A repeated key rejects the whole file instead of letting one of its values win.
        if (!entries.emplace(std::string(key), static_cast<int>(value)).second) return std::nullopt;
    }
    return std::nullopt;  // no end line: truncated
}

KeyValueStore& store() { return *installed(); }

// The old store's destructor waits for its last background write, and references obtained earlier
// from store() become invalid.
void setStore(std::unique_ptr<KeyValueStore> newStore) {
    installed() = newStore ? std::move(newStore) : std::make_unique<KeyValueStore>();
}

}  // namespace engine

#include "engine/store.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

constexpr std::string_view kHeader = "noughts-store 1";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How often the writer looks whether another copy wrote: a stat of the medium.
constexpr auto kLookElsewhereEvery = std::chrono::milliseconds(250);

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

// The lines of a store as an editor may have saved it: after a byte-order mark, with
// LF or CRLF line ends, the last one perhaps without its newline. Read in place.
class Lines {
public:
    explicit Lines(std::string_view bytes) : rest_(bytes) {
        if (rest_.starts_with(kByteOrderMark)) rest_.remove_prefix(kByteOrderMark.size());
    }
    bool done() const { return rest_.empty(); }
    std::string_view next() {
        auto end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        return line;
    }

private:
    std::string_view rest_;
};

int clamped(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// The entries with the steps made on top of them.
void applyChanges(KeyValueStore::Entries& entries, const KeyValueStore::Changes& changes) {
    for (const auto& [key, change] : changes) {
        auto [it, absent] = entries.try_emplace(key, change.made.value_or(0));
        long long from = it->second;
        if (!absent && change.made) from = std::max(from, static_cast<long long>(*change.made));
        it->second = clamped(from + change.step);
    }
}

// A later change after an earlier one: a key made anew starts over.
void addChange(KeyValueStore::Change& into, const KeyValueStore::Change& later) {
    if (later.made) {
        into = later;
    } else {
        into.step += later.step;
    }
}

void addChanges(KeyValueStore::Changes& into, const KeyValueStore::Changes& more) {
    for (const auto& [key, change] : more) addChange(into[key], change);
}

std::unique_ptr<KeyValueStore>& installed() {
    static std::unique_ptr<KeyValueStore> instance = std::make_unique<KeyValueStore>();
    return instance;
}

}  // namespace

bool StoreMedium::writeMerged(const Merge& merge, std::string& reason) {
    std::string bytes, why;
    const ReadStatus status = read(bytes, why);
    const bool readable = status == ReadStatus::Ok || status == ReadStatus::Absent;
    return writeDurably(merge(readable ? std::optional(status == ReadStatus::Ok ? bytes : "") : std::nullopt), reason);
}

void StoreMedium::startMerged(Merge merge, Written done) {
    std::string reason;
    const bool written = writeMerged(merge, reason);
    done(written, reason);
}

// Writes the changes handed over, one write at a time, with a copy of what the medium
// held that only it touches. Changes handed over while a write is under way are added
// up and written together after it. Between writes it looks, now and then, whether
// another copy wrote, and reads what that copy left.
class KeyValueStore::Writer {
public:
    virtual ~Writer() = default;

    // Writes the changes, with those of a write that failed.
    virtual void submit(const Changes& changes) = 0;
    // Returns once no write is under way or waiting, where a write can be waited for.
    virtual void waitUntilIdle() = 0;

    void setWakeUp(std::function<void()> wakeUp) {
        std::lock_guard lock(mutex_);
        wakeUp_ = std::move(wakeUp);
    }

    // How the latest write finished, none when no write finished since the last call;
    // and what the medium holds, when it is known and no change is on its way to it.
    virtual std::optional<Outcome> takeOutcome(std::optional<Entries>& learnt) {
        std::lock_guard lock(mutex_);
        if (idle() && waiting_.empty() && learnt_) learnt = std::exchange(learnt_, std::nullopt);
        return std::exchange(outcome_, std::nullopt);
    }

protected:
    Writer(StoreMedium& medium, Entries known) : medium_(medium), known_(std::move(known)) {}

    bool idle() const { return !due_ && !writing_; }

    // Under the lock: the changes are written with the next write.
    void queue(const Changes& changes) {
        addChanges(waiting_, changes);
        due_ = true;
    }

    // Under the lock: the changes of the write that starts now.
    Changes startWrite() {
        due_ = false;
        writing_ = true;
        return std::exchange(waiting_, {});
    }

    // The write of `changes` onto what the medium holds when it runs, leaving what it
    // wrote in `written`; it holds copies of all it needs.
    StoreMedium::Merge mergeOf(const Changes& changes, const std::shared_ptr<Entries>& written) const {
        return [known = known_, changes, written](const std::optional<std::string>& now) {
            *written = merged(now, known, changes);
            return serialize(*written);
        };
    }

    // Under the lock: a failed write's changes are written with the next flush.
    void finishWrite(Outcome outcome, const Changes& changes, Entries written) {
        if (outcome.written) {
            known_ = std::move(written);
        } else {
            addChanges(waiting_, changes);
        }
        writing_ = false;
        outcome_ = std::move(outcome);
        if (outcome_->written) learnt_ = known_;
        if (!due_) idle_.notify_all();
    }

    // Under the lock, between writes: takes in what another copy wrote, if it did.
    void lookElsewhere(std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        std::optional<Entries> read;
        if (medium_.changedElsewhere()) {
            std::string bytes, reason;
            if (medium_.read(bytes, reason) == StoreMedium::ReadStatus::Ok) read = parse(bytes);
        }
        lock.lock();
        if (!read || !idle()) return;
        known_ = *read;
        learnt_ = std::move(read);
        if (wakeUp_) wakeUp_();
    }

    StoreMedium& medium_;
    Entries known_;  // the writer's own
    std::mutex mutex_;
    std::condition_variable idle_;
    Changes waiting_;
    bool due_ = false;
    bool writing_ = false;
    std::optional<Outcome> outcome_;
    std::optional<Entries> learnt_;
    std::function<void()> wakeUp_;
};

// Writes on a thread of its own; between writes it looks every so often whether
// another copy wrote.
class KeyValueStore::ThreadedWriter final : public Writer {
public:
    ThreadedWriter(StoreMedium& medium, Entries known) : Writer(medium, std::move(known)), thread_([this] { run(); }) {}

    // Writes what is still waiting, then stops.
    ~ThreadedWriter() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void submit(const Changes& changes) override {
        {
            std::lock_guard lock(mutex_);
            queue(changes);
        }
        wake_.notify_one();
    }

    void waitUntilIdle() override {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return idle(); });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait_for(lock, kLookElsewhereEvery, [this] { return due_ || stopping_; });
            if (!due_) {
                if (stopping_) return;
                lookElsewhere(lock);
                continue;
            }
            const Changes changes = startWrite();
            auto written = std::make_shared<Entries>();
            const StoreMedium::Merge merge = mergeOf(changes, written);
            lock.unlock();
            Outcome outcome;
            outcome.written = medium_.writeMerged(merge, outcome.reason);
            lock.lock();
            finishWrite(std::move(outcome), changes, std::move(*written));
        }
    }

    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest is set up
};

// Starts each write on the medium, which says on the host's own events when it is
// done; the next starts then. It looks whether another copy wrote when the store
// takes in its outcome, and never waits: a write under way at close finishes on its own.
class KeyValueStore::EventedWriter final : public Writer {
public:
    EventedWriter(StoreMedium& medium, Entries known) : Writer(medium, std::move(known)) {}

    void submit(const Changes& changes) override {
        std::unique_lock lock(mutex_);
        queue(changes);
        startNext(lock);
    }

    void waitUntilIdle() override {}

    std::optional<Outcome> takeOutcome(std::optional<Entries>& learnt) override {
        {
            std::unique_lock lock(mutex_);
            if (idle()) lookElsewhere(lock);
        }
        return Writer::takeOutcome(learnt);
    }

private:
    void startNext(std::unique_lock<std::mutex>& lock) {
        if (!due_ || writing_) return;
        const Changes changes = startWrite();
        auto written = std::make_shared<Entries>();
        const StoreMedium::Merge merge = mergeOf(changes, written);
        lock.unlock();
        medium_.startMerged(merge, [this, alive = std::weak_ptr<int>(alive_), changes, written](bool ok,
                                                                                                const std::string& reason) {
            if (alive.expired()) return;  // the store is gone
            std::unique_lock relock(mutex_);
            finishWrite(Outcome{ok, reason}, changes, std::move(*written));
            if (ok) startNext(relock);  // a failed write is tried again at the next flush
        });
        lock.lock();
    }

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

KeyValueStore::KeyValueStore(std::unique_ptr<StoreMedium> medium) : medium_(std::move(medium)) {
    load();
    known_ = entries_;
    if (!medium_) return;
    switch (medium_->writes()) {
    case StoreMedium::Writes::InTheCall: break;
    case StoreMedium::Writes::OnAThread: writer_ = std::make_unique<ThreadedWriter>(*medium_, entries_); break;
    case StoreMedium::Writes::Later: writer_ = std::make_unique<EventedWriter>(*medium_, entries_); break;
    }
}

KeyValueStore::~KeyValueStore() { close(); }

void KeyValueStore::load() {
    if (!medium_) return;
    std::string bytes, reason;
    const auto status = medium_->read(bytes, reason);
    switch (status) {
    case StoreMedium::ReadStatus::Absent: return;
    case StoreMedium::ReadStatus::Error: return refuseMedium("cannot be read (" + reason + "); left alone");
    case StoreMedium::ReadStatus::NotAFile: return refuseMedium("is not a regular file (" + reason + "); left alone");
    case StoreMedium::ReadStatus::TooLarge: return setAside("is too large for a store (" + reason + ")");
    case StoreMedium::ReadStatus::Ok:
    case StoreMedium::ReadStatus::ReadOnly: break;
    }
    auto parsed = parse(bytes);
    bytes = {};
    if (parsed) entries_ = std::move(*parsed);
    if (status == StoreMedium::ReadStatus::ReadOnly) {
        return refuseMedium("is read-only (" + reason + ")" +
                            (parsed ? "; read, never written" : " and cannot be parsed; left alone, starting empty"));
    }
    if (!parsed) setAside("cannot be parsed");
}

// Bytes that are no store are moved aside, never deleted: the game starts from zero.
void KeyValueStore::setAside(const std::string& why) {
    std::string reason;
    std::string aside = medium_->setAside(reason);
    if (aside.empty()) {
        return refuseMedium(why + " and could not be set aside (" + reason + "); left in place, starting empty");
    }
    logPrint(LogPriority::Error, kEngineLogTag, "store %s %s; kept aside as %s; starting empty",
             medium_->location().c_str(), why.c_str(), aside.c_str());
}

// What cannot be read or written is never replaced: the game plays on with the store in memory.
void KeyValueStore::refuseMedium(const std::string& problem) {
    logPrint(LogPriority::Error, kEngineLogTag, "store %s %s; counters kept in memory only",
             medium_->location().c_str(), problem.c_str());
    tellPlayer(Notice::Refused, "Your scores are not being saved: " + medium_->location() + " " +
                                    problem.substr(0, problem.find(';')) +
                                    ". They are kept until the game closes.");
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
    auto [it, inserted] = entries_.try_emplace(key, value);
    if (!inserted && it->second == value) return;
    addChange(changes_[key], inserted ? Change{0, value} : Change{static_cast<long long>(value) - it->second, std::nullopt});
    it->second = value;
}

void KeyValueStore::flush() {
    if (!medium_) return;
    takeBackgroundOutcome();
    if (changes_.empty() && !writeProblem_) return;
    if (writer_) {
        Changes submitted = std::exchange(changes_, {});
        // What was learnt before holds these changes too: a poll before the writer has
        // written them must not take this copy's entries back.
        if (learnt_) applyChanges(*learnt_, submitted);
        writer_->submit(submitted);
        writeProblem_.reset();  // until the writer says otherwise
        return;
    }
    const Changes changes = std::exchange(changes_, {});
    Entries written;
    Outcome outcome;
    outcome.written = medium_->writeMerged(
        [&](const std::optional<std::string>& now) {
            written = merged(now, known_, changes);
            return serialize(written);
        },
        outcome.reason);
    if (outcome.written) {
        known_ = written;
        learnt_ = std::move(written);
    } else {
        addChanges(changes_, changes);  // written again at the next flush
    }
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

void KeyValueStore::poll() {
    if (!medium_) return;
    if (writer_) {
        takeBackgroundOutcome();
    } else if (medium_->changedElsewhere()) {
        std::string bytes, reason;
        if (medium_->read(bytes, reason) == StoreMedium::ReadStatus::Ok) {
            if (auto read = parse(bytes)) learnt_ = known_ = std::move(*read);
        }
    }
    if (!learnt_) return;
    Entries now = std::move(*learnt_);
    learnt_.reset();
    applyChanges(now, changes_);
    if (now == entries_) return;
    entries_ = std::move(now);
    if (changeListener_) changeListener_();
}

void KeyValueStore::setWakeUp(std::function<void()> wakeUp) {
    if (writer_) writer_->setWakeUp(std::move(wakeUp));
}

bool KeyValueStore::close() {
    if (!medium_) return true;
    if (writer_) {
        writer_->waitUntilIdle();
        std::optional<Entries> learnt;
        if (auto outcome = writer_->takeOutcome(learnt)) {
            writeProblem_.reset();
            if (!outcome->written) writeProblem_ = outcome->reason;
        }
        writer_.reset();
    }
    if (writeProblem_) {
        logPrint(LogPriority::Error, kEngineLogTag,
                 "store %s could not be written (%s): this session's counters were not saved",
                 medium_->location().c_str(), writeProblem_->c_str());
        tellPlayer(Notice::NotSaved, "The scores of this game were not saved: " + medium_->location() +
                                         " could not be written (" + *writeProblem_ + ").");
    }
    medium_.reset();
    return !writeProblem_;
}

void KeyValueStore::takeBackgroundOutcome() {
    if (!writer_) return;
    std::optional<Entries> learnt;
    auto outcome = writer_->takeOutcome(learnt);
    if (learnt) learnt_ = std::move(learnt);
    if (outcome) noteWrite(*outcome);
}

// A failed write leaves the entries to be written again at the next flush.
void KeyValueStore::noteWrite(const Outcome& outcome) {
    if (outcome.written) {
        writeProblem_.reset();
        writeFailureReported_ = false;
        return;
    }
    writeProblem_ = outcome.reason;
    if (!writeFailureReported_) {
        logPrint(LogPriority::Error, kEngineLogTag, "store %s could not be written (%s); will try again at the next save",
                 medium_->location().c_str(), outcome.reason.c_str());
        writeFailureReported_ = true;
        tellPlayer(Notice::WriteFailed, "Your scores could not be saved: " + medium_->location() +
                                            " could not be written (" + outcome.reason +
                                            "). The game tries again after each round.");
    }
}

void KeyValueStore::setNoticeListener(std::function<void(const std::string&)> listener) {
    noticeListener_ = std::move(listener);
    if (!noticeListener_) return;
    for (const std::string& sentence : std::exchange(unheardNotices_, {})) noticeListener_(sentence);
}

void KeyValueStore::tellPlayer(Notice kind, const std::string& sentence) {
    bool& told = told_[static_cast<int>(kind)];
    if (std::exchange(told, true)) return;
    if (noticeListener_) {
        noticeListener_(sentence);
    } else {
        unheardNotices_.push_back(sentence);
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

std::optional<KeyValueStore::Entries> KeyValueStore::parse(std::string_view bytes) {
    Lines lines(bytes);
    if (lines.done() || lines.next() != kHeader) return std::nullopt;
    Entries entries;
    while (!lines.done()) {
        std::string_view line = lines.next();
        auto space = line.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        std::string_view key = line.substr(0, space);
        long long value = 0;
        if (!parseInt(line.substr(space + 1), value)) return std::nullopt;
        if (key == "end") {
            if (!lines.done() || value != static_cast<long long>(entries.size())) return std::nullopt;
            return entries;
        }
        if (value < INT32_MIN || value > INT32_MAX || !validKey(key)) return std::nullopt;
        if (!entries.emplace(std::string(key), static_cast<int>(value)).second) return std::nullopt;
    }
    return std::nullopt;  // no end line: truncated
}

KeyValueStore::Entries KeyValueStore::merged(const std::optional<std::string>& now, const Entries& known,
                                             const Changes& changes) {
    std::optional<Entries> there = now ? parse(*now) : std::nullopt;
    if (now && now->empty()) there = Entries{};
    Entries result = there ? std::move(*there) : known;
    applyChanges(result, changes);
    return result;
}

KeyValueStore& store() { return *installed(); }

// The old store's destructor waits for its last background write, and references obtained earlier
// from store() become invalid.
void setStore(std::unique_ptr<KeyValueStore> newStore) {
    installed() = newStore ? std::move(newStore) : std::make_unique<KeyValueStore>();
}

}  // namespace engine

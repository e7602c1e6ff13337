#include "engine/store.h"

#include <charconv>
#include <sstream>

#include "engine/log.h"

namespace engine {
namespace {

constexpr std::string_view kHeader = "noughts-store 1";

bool validKey(const std::string& key) {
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

std::unique_ptr<KeyValueStore>& installed() {
    static std::unique_ptr<KeyValueStore> instance = std::make_unique<KeyValueStore>();
    return instance;
}

}  // namespace

KeyValueStore::KeyValueStore(std::unique_ptr<StoreMedium> medium) : medium_(std::move(medium)) { load(); }

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::load() {
    if (!medium_) return;
    std::string bytes;
    auto status = medium_->read(bytes);
    if (status == StoreMedium::ReadStatus::Absent) return;
    if (status == StoreMedium::ReadStatus::Ok) {
        if (auto parsed = parse(bytes)) {
            entries_ = std::move(*parsed);
            return;
        }
    }
    std::string aside = medium_->setAside();
    logPrint(LogPriority::Error, kEngineLogTag, "store unreadable; kept aside as %s; starting empty",
             aside.empty() ? "(could not move it)" : aside.c_str());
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
    if (!medium_ || !dirty_) return;
    if (medium_->writeDurably(serialize(entries_))) {
        dirty_ = false;
        writeFailureReported_ = false;
        return;
    }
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
    if (bytes.empty() || bytes.back() != '\n') return std::nullopt;
    std::string_view rest(bytes);
    auto nextLine = [&rest]() {
        auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return line;
    };
    if (nextLine() != kHeader) return std::nullopt;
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
        if (value < INT32_MIN || value > INT32_MAX || !validKey(std::string(key))) return std::nullopt;
        if (!entries.emplace(std::string(key), static_cast<int>(value)).second) return std::nullopt;
    }
    return std::nullopt;  // no end line: truncated
}

KeyValueStore& store() { return *installed(); }

void setStore(std::unique_ptr<KeyValueStore> newStore) {
    installed() = newStore ? std::move(newStore) : std::make_unique<KeyValueStore>();
}

}  // namespace engine

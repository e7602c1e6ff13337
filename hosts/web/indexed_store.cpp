#include "hosts/web/indexed_store.h"

#include <emscripten.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace web {
namespace {

// Module.store (indexed_store.js) has opened the database and read the value as
// noughts.js started; web_store_loaded runs once it is done.
EM_JS(void, store_when_loaded, (), {
    Module.store.whenLoaded(() => Module["_web_store_loaded"]());
});

// The value as the page opened, the value now, why the database could not be read,
// where a damaged value went: each crosses as UTF-8 bytes and a length, so a NUL in it
// is kept. The length of the first in bytes (-1: none), or of the reason it could not
// be read (-2 - length).
EM_JS(int, store_opened_length, (), {
    const store = Module.store;
    if (store.failure !== null) return -2 - lengthBytesUTF8(store.failure);
    return store.opened === null ? -1 : lengthBytesUTF8(store.opened);
});

EM_JS(void, store_copy, (int which, char* out, int capacity), {
    const store = Module.store;
    const texts = [store.opened, store.value, store.failure, store.aside && (store.aside.key !== undefined ? store.aside.key : store.aside.reason)];
    stringToUTF8(texts[which], out, capacity);
});

EM_JS(int, store_value_length, (), {
    const value = Module.store.value;
    return value === null ? -1 : lengthBytesUTF8(value);
});

// The length of where a damaged value went (`moved` 1) or of why it could not go
// (`moved` 0); -1 when it was not moved.
EM_JS(int, store_aside_length, (int* moved), {
    const aside = Module.store.aside;
    if (aside === null) return -1;
    HEAP32[moved >> 2] = aside.key !== undefined ? 1 : 0;
    return lengthBytesUTF8(aside.key !== undefined ? aside.key : aside.reason);
});

EM_JS(int, store_changed, (), {
    const changed = Module.store.changed;
    Module.store.changed = false;
    return changed ? 1 : 0;
});

EM_JS(void, store_move_aside, (const char* base), {
    Module.store.moveAside(UTF8ToString(base), () => Module["_web_store_loaded"]());
});

// Starts write `id`: the game merges its changes into the value there then
// (web_store_merge), and hears once it is committed or has failed (web_store_written).
EM_JS(void, store_start_write, (int id), {
    Module.store.write((now) => {
        const bytes = typeof now === "string" ? new TextEncoder().encode(now) : new Uint8Array(0);
        const at = Module["_web_store_merge_buffer"](bytes.length);  // may grow the memory
        HEAPU8.set(bytes, at);
        const kind = now === undefined ? 0 : typeof now === "string" ? 1 : 2;
        if (!Module["_web_store_merge"](id, bytes.length, kind)) return null;
        const merged = Module.storeMerged;
        Module.storeMerged = null;
        return merged;
    }, (written, reason) => {
        Module.storeError = reason;
        Module["_web_store_written"](id, written ? 1 : 0);
    });
});

EM_JS(void, store_hand_merged, (const char* bytes, int length), {
    Module.storeMerged = new TextDecoder().decode(HEAPU8.subarray(bytes, bytes + length));
});

// Why the last write failed.
EM_JS(int, store_error_length, (), { return lengthBytesUTF8(Module.storeError || "unknown error"); });
EM_JS(void, store_copy_error, (char* out, int capacity), { stringToUTF8(Module.storeError || "unknown error", out, capacity); });

enum Text { kOpened, kValue, kFailure, kAside };

std::string text(Text which, int length) {
    std::string value(static_cast<size_t>(length) + 1, '\0');
    store_copy(which, value.data(), length + 1);
    value.resize(static_cast<size_t>(length));
    return value;
}

std::string lastError() {
    const int length = store_error_length();
    std::string reason(static_cast<size_t>(length) + 1, '\0');
    store_copy_error(reason.data(), length + 1);
    reason.resize(static_cast<size_t>(length));
    return reason;
}

// The writes under way, by id: each holds its merge and what to call when it is done,
// so that a write finishes even when the medium that started it is gone.
struct Write {
    engine::StoreMedium::Merge merge;
    engine::StoreMedium::Written done;
};
std::map<int, Write>& writesUnderWay() {
    static std::map<int, Write> underWay;
    return underWay;
}

std::string& mergeBuffer() {
    static std::string buffer;
    return buffer;
}

// What the page found as it opened: the game's first read, and where a damaged value went.
struct Loaded {
    std::function<void()> then;
    bool movingAside = false;
};
Loaded& loaded() {
    static Loaded state;
    return state;
}

std::string damagedAside() { return std::string(kStoreKey) + ".damaged"; }

// A value that is no store is moved aside before the game reads it, so that what
// the store's first read says of it has happened.
bool damaged(int length) {
    if (length < 0) return false;
    if (static_cast<size_t>(length) > engine::StoreMedium::kLargestStore) return true;
    return !engine::KeyValueStore::parse(text(kOpened, length));
}

class IndexedStore final : public engine::StoreMedium {
public:
    ReadStatus read(std::string& bytes, std::string& reason) override {
        if (firstRead_) return readOpened(bytes, reason);
        const int length = store_value_length();
        if (length < 0) return ReadStatus::Absent;
        if (static_cast<size_t>(length) > kLargestStore) return tooLarge(length, reason);
        bytes = text(kValue, length);
        return ReadStatus::Ok;
    }

    bool writeDurably(const std::string&, std::string& reason) override {
        reason = "the browser's database is written by transactions";
        return false;
    }

    Writes writes() const override { return Writes::Later; }

    void startMerged(Merge merge, Written done) override {
        static int lastId = 0;
        const int id = ++lastId;
        writesUnderWay().emplace(id, Write{std::move(merge), std::move(done)});
        store_start_write(id);
    }

    std::string setAside(std::string& reason) override {
        int moved = 0;
        const int length = store_aside_length(&moved);
        if (length < 0) {
            reason = "it was not moved as the page opened";
            return {};
        }
        if (moved) return "IndexedDB \"" + text(kAside, length) + "\"";
        reason = text(kAside, length);
        return {};
    }

    bool changedElsewhere() override { return store_changed() != 0; }

    std::string location() const override { return "IndexedDB \"" + std::string(kStoreKey) + "\""; }

private:
    ReadStatus readOpened(std::string& bytes, std::string& reason) {
        firstRead_ = false;
        const int length = store_opened_length();
        if (length == -1) return ReadStatus::Absent;
        if (length < -1) {
            reason = text(kFailure, -2 - length);
            return ReadStatus::Error;
        }
        if (static_cast<size_t>(length) > kLargestStore) return tooLarge(length, reason);
        bytes = text(kOpened, length);
        return ReadStatus::Ok;
    }

    static ReadStatus tooLarge(int length, std::string& reason) {
        reason = std::to_string(length) + " bytes, more than the " + std::to_string(kLargestStore) + " a store may hold";
        return ReadStatus::TooLarge;
    }

    bool firstRead_ = true;
};

}  // namespace

void loadIndexedStore(std::function<void()> then) {
    loaded().then = std::move(then);
    store_when_loaded();
}

std::unique_ptr<engine::StoreMedium> openIndexedStore() { return std::make_unique<IndexedStore>(); }

}  // namespace web

extern "C" {

// The database was read as the page opened (or could not be), or a damaged value was moved aside.
EMSCRIPTEN_KEEPALIVE void web_store_loaded() {
    auto& loaded = web::loaded();
    if (!loaded.movingAside && web::damaged(web::store_opened_length())) {
        loaded.movingAside = true;
        web::store_move_aside(web::damagedAside().c_str());
        return;
    }
    if (auto then = std::exchange(loaded.then, nullptr)) then();
}

// Room for the value there now, which web_store_merge reads.
EMSCRIPTEN_KEEPALIVE char* web_store_merge_buffer(int length) {
    web::mergeBuffer().assign(static_cast<size_t>(length), '\0');
    return web::mergeBuffer().data();
}

// Merges write `id`'s changes into the value there now, which is in the buffer: `kind`
// 0 when there is none, 1 when it is the text, 2 when it is no text at all. The result
// goes to Module.storeMerged; 0 when there is no such write.
EMSCRIPTEN_KEEPALIVE int web_store_merge(int id, int length, int kind) {
    auto write = web::writesUnderWay().find(id);
    if (write == web::writesUnderWay().end()) return 0;
    std::string& buffer = web::mergeBuffer();
    buffer.resize(static_cast<size_t>(length));
    std::optional<std::string> now;
    if (kind != 2) now = std::move(buffer);
    const std::string merged = write->second.merge(now);
    web::store_hand_merged(merged.data(), static_cast<int>(merged.size()));
    return 1;
}

EMSCRIPTEN_KEEPALIVE void web_store_written(int id, int written) {
    auto write = web::writesUnderWay().find(id);
    if (write == web::writesUnderWay().end()) return;
    auto done = std::move(write->second.done);
    web::writesUnderWay().erase(write);
    done(written != 0, written ? std::string() : web::lastError());
}

}  // extern "C"

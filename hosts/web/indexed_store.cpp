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

// The page's texts (see indexed_store.js), each crossing as UTF-8 bytes and a length,
// so that a NUL in it is kept: the length of one in bytes, -1 when there is none.
EM_JS(int, store_text_length, (int which), {
    const store = Module.store;
    const text = [store.opened, store.value, store.failure, store.asideKey, store.asideReason, store.writeFailure][which];
    Module.storeText = text;
    return text === null ? -1 : lengthBytesUTF8(text);
});

EM_JS(void, store_copy_text, (char* out, int capacity), {
    stringToUTF8(Module.storeText, out, capacity);
    Module.storeText = null;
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
        Module.store.writeFailure = written ? null : reason;
        Module["_web_store_written"](id, written ? 1 : 0);
    });
});

EM_JS(void, store_hand_merged, (const char* bytes, int length), {
    Module.storeMerged = new TextDecoder().decode(HEAPU8.subarray(bytes, bytes + length));
});

enum Text { kOpened, kValue, kFailure, kAsideKey, kAsideReason, kWriteFailure };

// The text whose length store_text_length just gave.
std::string copyText(int length) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    store_copy_text(text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::optional<std::string> pageText(Text which) {
    const int length = store_text_length(which);
    if (length < 0) return std::nullopt;
    return copyText(length);
}

bool tooLarge(int length) { return static_cast<size_t>(length) > engine::StoreMedium::kLargestStore; }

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

// What runs once the value is read (and a damaged one moved aside), and whether that move is under way.
struct Loaded {
    std::function<void()> then;
    bool movingAside = false;
};
Loaded& loaded() {
    static Loaded state;
    return state;
}

// A value that is no store is moved aside before the game reads it, so that what
// the store's first read says of it has happened.
bool openedDamaged() {
    const int length = store_text_length(kOpened);
    return length >= 0 && (tooLarge(length) || !engine::KeyValueStore::parse(copyText(length)));
}

class IndexedStore final : public engine::StoreMedium {
public:
    ReadStatus read(std::string& bytes, std::string& reason) override {
        if (std::exchange(firstRead_, false)) {
            if (auto failure = pageText(kFailure)) {
                reason = *failure;
                return ReadStatus::Error;
            }
            return readText(kOpened, bytes, reason);
        }
        return readText(kValue, bytes, reason);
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
        if (auto key = pageText(kAsideKey)) return "IndexedDB \"" + *key + "\"";
        reason = pageText(kAsideReason).value_or("it was not moved as the page opened");
        return {};
    }

    bool changedElsewhere() override { return store_changed() != 0; }

    std::string location() const override { return "IndexedDB \"" + std::string(kStoreKey) + "\""; }

private:
    // A value longer than a store may be is never copied.
    static ReadStatus readText(Text which, std::string& bytes, std::string& reason) {
        const int length = store_text_length(which);
        if (length < 0) return ReadStatus::Absent;
        if (tooLarge(length)) {
            reason = std::to_string(length) + " bytes, more than the " + std::to_string(kLargestStore) + " a store may hold";
            return ReadStatus::TooLarge;
        }
        bytes = copyText(length);
        return ReadStatus::Ok;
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
    if (!loaded.movingAside && web::openedDamaged()) {
        loaded.movingAside = true;
        web::store_move_aside((std::string(web::kStoreKey) + ".damaged").c_str());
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
    done(written != 0, written ? std::string() : web::pageText(web::kWriteFailure).value_or("unknown error"));
}

}  // extern "C"

#include "hosts/web/local_storage.h"

#include <emscripten.h>

#include <string>
#include <string_view>

namespace web {
namespace {

// Every call guards against storage that throws, and leaves the reason of a failure
// in Module.storeError. Text goes to JavaScript as bytes and a length, so a NUL in it
// is kept; it comes back in two steps: the value's length in UTF-8 bytes (-1 absent,
// -2 failed, -3 longer than `largest`, when it is not copied), then its bytes.
EM_JS(int, storage_length, (const char* key, int keyLength, int largest), {
    try {
        const value = window.localStorage.getItem(new TextDecoder().decode(HEAPU8.subarray(key, key + keyLength)));
        const length = value === null ? -1 : lengthBytesUTF8(value);
        if (length > largest) {
            Module.storeError = length + " bytes, more than the " + largest + " a store may hold";
            return -3;
        }
        Module.storeValue = value;
        return length;
    } catch (error) {
        Module.storeError = String(error && error.name ? error.name + ": " + error.message : error);
        return -2;
    }
});

EM_JS(void, storage_copy, (char* out, int capacity), {
    stringToUTF8(Module.storeValue, out, capacity);
    Module.storeValue = null;
});

EM_JS(int, storage_write, (const char* key, int keyLength, const char* value, int valueLength), {
    try {
        const text = (at, length) => new TextDecoder().decode(HEAPU8.subarray(at, at + length));
        window.localStorage.setItem(text(key, keyLength), text(value, valueLength));
        return 1;
    } catch (error) {
        Module.storeError = String(error && error.name ? error.name + ": " + error.message : error);
        return 0;
    }
});

// Moves a value to another key (the first of "TO", "TO-2", ... that is free) as
// the browser holds it; the key it went to goes to Module.storeValue. 0 on failure,
// when the value stays where it was.
EM_JS(int, storage_move_aside, (const char* from, const char* to), {
    try {
        const storage = window.localStorage;
        const source = UTF8ToString(from), base = UTF8ToString(to);
        const value = storage.getItem(source);
        if (value === null) {
            Module.storeError = "it is gone";
            return 0;
        }
        let aside = base;
        for (let n = 2; storage.getItem(aside) !== null; ++n) aside = base + "-" + n;
        storage.setItem(aside, value);
        storage.removeItem(source);
        Module.storeValue = aside;
        return lengthBytesUTF8(aside);
    } catch (error) {
        Module.storeError = String(error && error.name ? error.name + ": " + error.message : error);
        return 0;
    }
});

// Another tab (or window) of the same site changed the store, or cleared the storage:
// the browser says so with a storage event in every other page, which wakes the game's
// frame loop.
EM_JS(void, storage_watch, (const char* key), {
    const watched = UTF8ToString(key);
    window.addEventListener('storage', (event) => {
        if (event.key !== watched && event.key !== null) return;
        Module.storeChangedElsewhere = true;
        if (Module["_web_wake"]) Module["_web_wake"]();  // a resting frame loop runs the frame that takes it in
    });
});

EM_JS(int, storage_changed_elsewhere, (), {
    const changed = Module.storeChangedElsewhere === true;
    Module.storeChangedElsewhere = false;
    return changed;
});

EM_JS(int, storage_error_length, (), {
    Module.storeValue = Module.storeError || "unknown error";
    return lengthBytesUTF8(Module.storeValue);
});

// The text of Module.storeValue after a call that returned its length.
std::string copyValue(int length) {
    std::string value(static_cast<size_t>(length) + 1, '\0');
    storage_copy(value.data(), length + 1);
    value.resize(static_cast<size_t>(length));
    return value;
}

std::string lastError() { return copyValue(storage_error_length()); }

class LocalStorage final : public engine::StoreMedium {
public:
    LocalStorage() { storage_watch(kStoreKey); }

    ReadStatus read(std::string& bytes, std::string& reason) override {
        const std::string_view key(kStoreKey);
        int length = storage_length(key.data(), static_cast<int>(key.size()), static_cast<int>(kLargestStore));
        if (length == -1) return ReadStatus::Absent;
        if (length < 0) {
            reason = lastError();
            return length == -3 ? ReadStatus::TooLarge : ReadStatus::Error;
        }
        bytes = copyValue(length);
        return ReadStatus::Ok;
    }

    bool writeDurably(const std::string& bytes, std::string& reason) override {
        const std::string_view key(kStoreKey);
        if (storage_write(key.data(), static_cast<int>(key.size()), bytes.data(), static_cast<int>(bytes.size()))) return true;
        reason = lastError();
        return false;
    }

    std::string setAside(std::string& reason) override {
        const std::string base = std::string(kStoreKey) + ".damaged";
        int length = storage_move_aside(kStoreKey, base.c_str());
        if (length > 0) return "local storage \"" + copyValue(length) + "\"";
        reason = lastError();
        return {};
    }

    bool changedElsewhere() override { return storage_changed_elsewhere() != 0; }

    std::string location() const override { return "local storage \"" + std::string(kStoreKey) + "\""; }
};

}  // namespace

std::unique_ptr<engine::StoreMedium> openLocalStorage() { return std::make_unique<LocalStorage>(); }

}  // namespace web

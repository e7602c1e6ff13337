#include "hosts/web/local_storage.h"

#include <emscripten.h>

#include <string>

#include "engine/log.h"

namespace web {
namespace {

// Every call guards against storage that throws. Reading answers in two steps:
// the value's length in UTF-8 bytes (-1 absent, -2 failed), then its bytes.
// A failure leaves its reason in Module.storeError.
EM_JS(int, storage_length, (const char* key), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        Module.storeValue = value;
        return value === null ? -1 : lengthBytesUTF8(value);
    } catch (error) {
        Module.storeError = String(error && error.name || error);
        return -2;
    }
});

EM_JS(void, storage_copy, (char* out, int capacity), {
    stringToUTF8(Module.storeValue, out, capacity);
    Module.storeValue = null;
});

EM_JS(int, storage_write, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (error) {
        Module.storeError = String(error && error.name || error);
        return 0;
    }
});

// Moves a value to another key (the first of "TO", "TO-2", ... that is free) as
// the browser holds it; the key it went to goes to Module.storeValue. 0 on failure.
EM_JS(int, storage_move_aside, (const char* from, const char* to), {
    try {
        const storage = window.localStorage;
        const source = UTF8ToString(from), base = UTF8ToString(to);
        const value = storage.getItem(source);
        if (value === null) return 0;
        let aside = base;
        for (let n = 2; storage.getItem(aside) !== null; ++n) aside = base + "-" + n;
        storage.setItem(aside, value);
        storage.removeItem(source);
        Module.storeValue = aside;
        return lengthBytesUTF8(aside);
    } catch (error) {
        Module.storeError = String(error && error.name || error);
        return 0;
    }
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

class LocalStorage final : public engine::StoreMedium {
public:
    ReadStatus read(std::string& bytes, std::string&) override {
        int length = storage_length(kStoreKey);
        if (length == -1) return ReadStatus::Absent;
        if (length < 0) {
            // Nothing can be read or set aside: the store starts empty in memory.
            report("cannot be read");
            return ReadStatus::Absent;
        }
        bytes = copyValue(length);
        return ReadStatus::Ok;
    }

    bool writeDurably(const std::string& bytes, std::string&) override {
        if (storage_write(kStoreKey, bytes.c_str())) {
            reported_ = false;
            return true;
        }
        report("cannot be written");
        return false;
    }

    std::string setAside(std::string&) override {
        std::string base = std::string(kStoreKey) + ".damaged";
        int length = storage_move_aside(kStoreKey, base.c_str());
        return length > 0 ? copyValue(length) : std::string();
    }

private:
    // One line until storage works again.
    void report(const char* what) {
        if (reported_) return;
        reported_ = true;
        engine::logPrint(engine::LogPriority::Warn, "store", "local storage %s (%s): playing on from memory, trying again at the next save",
                         what, copyValue(storage_error_length()).c_str());
    }

    bool reported_ = false;
};

}  // namespace

std::unique_ptr<engine::StoreMedium> openLocalStorage() { return std::make_unique<LocalStorage>(); }

}  // namespace web

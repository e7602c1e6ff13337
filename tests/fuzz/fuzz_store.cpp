// The store file's bytes: parsed, and what parses is written and read back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto entries = engine::KeyValueStore::parse(bytes);
    if (!entries) return 0;
    auto again = engine::KeyValueStore::parse(engine::KeyValueStore::serialize(*entries));
    if (!again || *again != *entries) std::abort();
    return 0;
}

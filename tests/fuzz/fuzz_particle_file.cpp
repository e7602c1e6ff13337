// A particle file's bytes: the property list read, and the effect's values taken from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/particle_system.h"
#include "engine/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    engine::parsePlistDict(xml);
    engine::ParticleConfig::parse(xml);
    return 0;
}

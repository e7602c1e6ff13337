// A particle file's bytes: the property list read, the effect's values taken from it,
// and half a second of the effect run and drawn (its values are clamped before use).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/plist.h"
#include "engine/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string xml(reinterpret_cast<const char*>(data), size);
    engine::parsePlistDict(xml);
    auto config = engine::ParticleConfig::parse(xml);
    if (!config) return 0;
    {
        engine::ParticleSystem system("fuzz.plist", config);
        engine::DrawList list;
        for (int frame = 0; frame < 30; ++frame) {
            system.update(1.0f / 60);
            if (frame % 10 == 9) system.draw(list, engine::Affine{});
        }
    }
    engine::TextureCache::instance().clear();  // the picture each input names
    return 0;
}

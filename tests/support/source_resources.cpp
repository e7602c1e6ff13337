// Test and benchmark programs read the source tree's resources: linking this sets
// the engine's resource root before main.
#include "engine/resources.h"

namespace {

const bool sourceResourcesSet = [] {
    engine::setResourceRoot(NOUGHTS_SOURCE_RESOURCES);
    return true;
}();

}  // namespace

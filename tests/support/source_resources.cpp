// Test and benchmark programs read the source tree's resources: linking this chooses
// that folder before main, as the program's main chooses its own.
#include "hosts/posix/resource_root.h"

namespace {

const bool sourceResourcesSet = [] {
    posix::setResourceFolder(NOUGHTS_SOURCE_RESOURCES);
    return true;
}();

}  // namespace

// Engine tests load real assets: point the engine at the source tree's resources.
#include <gtest/gtest.h>

#include "engine/resources.h"

int main(int argc, char** argv) {
    engine::setResourceRoot(NOUGHTS_RESOURCE_DIR);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

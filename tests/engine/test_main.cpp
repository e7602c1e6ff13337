// Engine tests load real assets: the engine reads the source tree's resources.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/resources.h"
#include "hosts/posix/asset_folder.h"

int main(int argc, char** argv) {
    engine::setAssetReader(posix::openAssetFolder(NOUGHTS_RESOURCE_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The engine's tests run no game: the start entry creates no application.
extern "C" void engine_app_init(JNIEnv_*) {}

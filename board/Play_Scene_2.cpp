// The factories of Play_Scene_2 (see Play_Scene_2.h).
#include "board/Play_Scene_2.h"

#include "app/scene_helpers.h"

// Builds the layer or a whole scene through shared helpers, named from the constructor's own
// traits row.
std::unique_ptr<Play_Scene_2> Play_Scene_2::create() {
    return scenes::buildLayer<Play_Scene_2>(kPlayScene2Traits.className);
}

std::unique_ptr<engine::Scene> Play_Scene_2::createScene() { return scenes::sceneOf<Play_Scene_2>(); }

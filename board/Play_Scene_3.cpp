// The factories of Play_Scene_3 (see Play_Scene_3.h).
#include "board/Play_Scene_3.h"

#include "app/scene_helpers.h"

// Hands building to the shared scene helpers; the caller owns the result, and dropping it destroys
// it.
std::unique_ptr<Play_Scene_3> Play_Scene_3::create() {
    return scenes::buildLayer<Play_Scene_3>(kPlayScene3Traits.className);
}

std::unique_ptr<engine::Scene> Play_Scene_3::createScene() { return scenes::sceneOf<Play_Scene_3>(); }

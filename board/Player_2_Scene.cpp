// The factories of Player_2_Scene (see Player_2_Scene.h).
#include "board/Player_2_Scene.h"

#include "app/scene_helpers.h"

// Both factories defer to templates in scenes; className comes from the same traits row the
// constructor passes to BoardScene.
std::unique_ptr<Player_2_Scene> Player_2_Scene::create() {
    return scenes::buildLayer<Player_2_Scene>(kPlayer2SceneTraits.className);
}

std::unique_ptr<engine::Scene> Player_2_Scene::createScene() { return scenes::sceneOf<Player_2_Scene>(); }

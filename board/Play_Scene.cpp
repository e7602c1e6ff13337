// The factories of Play_Scene (see Play_Scene.h).
#include "board/Play_Scene.h"

#include "app/scene_helpers.h"

std::unique_ptr<Play_Scene> Play_Scene::create() {
    return scenes::buildLayer<Play_Scene>(kPlaySceneTraits.className);
}

std::unique_ptr<engine::Scene> Play_Scene::createScene() { return scenes::sceneOf<Play_Scene>(); }

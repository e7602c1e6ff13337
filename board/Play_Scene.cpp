// The factories of Play_Scene (see Play_Scene.h).
#include "board/Play_Scene.h"

std::unique_ptr<Play_Scene> Play_Scene::create() { return build<Play_Scene>(); }

std::unique_ptr<engine::Scene> Play_Scene::createScene() { return sceneOf<Play_Scene>(); }

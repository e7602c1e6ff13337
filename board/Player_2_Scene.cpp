// The factories of Player_2_Scene (see Player_2_Scene.h).
#include "board/Player_2_Scene.h"

std::unique_ptr<Player_2_Scene> Player_2_Scene::create() { return build<Player_2_Scene>(); }

std::unique_ptr<engine::Scene> Player_2_Scene::createScene() { return sceneOf<Player_2_Scene>(); }

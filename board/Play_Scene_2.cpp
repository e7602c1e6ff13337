// The factories of Play_Scene_2 (see Play_Scene_2.h).
#include "board/Play_Scene_2.h"

std::unique_ptr<Play_Scene_2> Play_Scene_2::create() { return build<Play_Scene_2>(); }

std::unique_ptr<engine::Scene> Play_Scene_2::createScene() { return sceneOf<Play_Scene_2>(); }

// The factories of Play_Scene_3 (see Play_Scene_3.h).
#include "board/Play_Scene_3.h"

std::unique_ptr<Play_Scene_3> Play_Scene_3::create() { return build<Play_Scene_3>(); }

std::unique_ptr<engine::Scene> Play_Scene_3::createScene() { return sceneOf<Play_Scene_3>(); }

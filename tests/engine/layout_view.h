// The engine's tests on a fresh director whose view is the game's layout: 768 x 1024
// pixels and design units, at fixed height.
#pragma once

#include "engine/director.h"

namespace engine_test {

inline void freshDirectorOnLayoutView() {
    auto& director = engine::Director::instance();
    director.reset();
    engine::GLView::setDefaultFrameSize({768, 1024});
    director.setOpenGLView(engine::GLView::create("test"));
    director.getOpenGLView()->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::FixedHeight);
}

}  // namespace engine_test

// The game's frames on a window's GLES2 context: the shared GLES2 renderer, with text
// from SDL2_ttf and black around the view. Made and used with the window's context
// current; destroyed before the window.
#pragma once

#include "hosts/common/density.h"
#include "hosts/desktop/sdl_session.h"
#include "hosts/desktop/ttf_text.h"
#include "hosts/gles2/renderer.h"

namespace desktop {

class Drawing {
public:
    explicit Drawing(Window& window) : window_(window), ok_(renderer_.init()) {}
    // False when GLES2 cannot draw on this context (the log says why).
    bool ok() const { return ok_; }
    void draw(const engine::DrawList& list, const engine::GLView& view) {
        renderer_.draw(list, view, window_.pixels(), window_.bufferAge());
    }
    gles2::Renderer& renderer() { return renderer_; }
    // The picture density for a view of the screen's pixels as the window shows it now
    // (fitted into its drawable: more pixels on a high-density display or in a larger window).
    int pictureDensity(engine::Size screen) const { return common::pictureDensityShown(screen, window_.pixels()); }

private:
    Window& window_;
    TtfText text_;
    gles2::Renderer renderer_{text_, {0, 0, 0, 255}};
    bool ok_;
};

}  // namespace desktop

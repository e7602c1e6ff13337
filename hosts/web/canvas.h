// The page's canvas (id "canvas") and its WebGL context. The canvas's CSS box fills a
// portrait viewport, as the phone app fills its screen; a viewport wider than 3:4
// gets the largest 3:4 box, centred by the page, so the art is never stretched
// sideways. Its buffer is the CSS size times devicePixelRatio, so the picture is
// sharp on phones; it is fitted again whenever the viewport or the ratio changes.
#pragma once

#include <emscripten/html5.h>

#include <functional>

#include "engine/director.h"
#include "engine/geometry.h"

namespace web {

inline constexpr const char* kCanvasSelector = "#canvas";

// The canvas's CSS size for a viewport, in whole CSS pixels.
engine::Size canvasBoxFor(engine::Size viewport);

class Canvas {
public:
    // An opaque WebGL 1 context made current, with a depth and a stencil buffer when the
    // attributes ask for any bits of them (WebGL chooses how many); false when the
    // browser has no WebGL. It is opaque whatever alpha bits they ask for: with alpha,
    // blending would let the page show through.
    bool createContext(const engine::GLContextAttrs& asked);
    // Fits the canvas to the viewport and the pixel ratio now.
    void fit();
    // Calls changed() after every later fit that changed the buffer's size.
    void watch(std::function<void()> changed);
    // Calls lost() when the browser takes the WebGL context away (a phone may, in the
    // background) and restored() when it gives it back, empty.
    void watchContext(std::function<void()> lost, std::function<void()> restored);
    bool hasContext() const { return context_ > 0; }
    // The buffer's size in pixels.
    engine::Size pixels() const { return pixels_; }
    // How many frames ago the buffer's pixels were drawn, when a frame starts: it keeps
    // them (a new size or a restored context clears them, which the renderer sees).
    static constexpr int kBufferAge = 1;
    // A point of the page (CSS pixels from the viewport's top left) in buffer pixels.
    engine::Vec2 toPixels(double clientX, double clientY) const;

    // For the browser's callbacks: fits again; tells of the context.
    void refit();
    void contextLost() { lost_(); }
    void contextRestored() { restored_(); }

private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    engine::Size pixels_;
    std::function<void()> changed_;
    std::function<void()> lost_, restored_;
};

}  // namespace web

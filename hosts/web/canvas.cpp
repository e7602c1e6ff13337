#include "hosts/web/canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace web {
namespace {

constexpr float kWidestShape = 3.0f / 4;

// The viewport less the safe areas (a notch, rounded corners, a home indicator),
// which the page's padding keeps clear (env(safe-area-inset-*) in the style sheet).
EM_JS(void, viewport_size, (double* out), {
    const style = getComputedStyle(document.body);
    const inset = (side) => parseFloat(style.getPropertyValue("padding-" + side)) || 0;
    HEAPF64[out >> 3] = window.innerWidth - inset("left") - inset("right");
    HEAPF64[(out >> 3) + 1] = window.innerHeight - inset("top") - inset("bottom");
});

EM_JS(void, canvas_client_rect, (double* out), {
    const box = document.getElementById("canvas").getBoundingClientRect();
    HEAPF64[out >> 3] = box.left;
    HEAPF64[(out >> 3) + 1] = box.top;
    HEAPF64[(out >> 3) + 2] = box.width;
    HEAPF64[(out >> 3) + 3] = box.height;
});

// A change of devicePixelRatio (a page zoom, a move to another screen) fires no
// resize everywhere: a media query on the current ratio tells, and is set again.
EM_JS(void, watch_pixel_ratio, (Canvas* canvas), {
    const arm = () => {
        const query = window.matchMedia("(resolution: " + window.devicePixelRatio + "dppx)");
        query.addEventListener("change", () => { Module["_web_canvas_refit"](canvas); arm(); }, {once: true});
    };
    arm();
});

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* canvas) {
    static_cast<Canvas*>(canvas)->refit();
    return EM_FALSE;
}

// Returning true from the lost event asks the browser for the context back.
EM_BOOL onContextLost(int, const void*, void* canvas) {
    static_cast<Canvas*>(canvas)->contextLost();
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void* canvas) {
    static_cast<Canvas*>(canvas)->contextRestored();
    return EM_TRUE;
}

}  // namespace

engine::Size canvasBoxFor(engine::Size viewport) {
    float width = std::floor(viewport.width), height = std::floor(viewport.height);
    if (width > height * kWidestShape) width = std::floor(height * kWidestShape);
    return {std::max(width, 1.0f), std::max(height, 1.0f)};
}

bool Canvas::createContext(const engine::GLContextAttrs& asked) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;  // opaque: blending never lets the page show through
    attributes.depth = asked.depth > 0 ? EM_TRUE : EM_FALSE;
    attributes.stencil = asked.stencil > 0 ? EM_TRUE : EM_FALSE;
    attributes.antialias = EM_FALSE;
    // The renderer uses no extension: turning them all on costs the page a long moment.
    attributes.enableExtensionsByDefault = EM_FALSE;
    // The buffer keeps the last frame: the renderer redraws only what changed on it.
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    context_ = emscripten_webgl_create_context(kCanvasSelector, &attributes);
    return context_ > 0 && emscripten_webgl_make_context_current(context_) == EMSCRIPTEN_RESULT_SUCCESS;
}

void Canvas::fit() {
    double viewport[2];
    viewport_size(viewport);
    engine::Size box = canvasBoxFor({static_cast<float>(viewport[0]), static_cast<float>(viewport[1])});
    double ratio = emscripten_get_device_pixel_ratio();
    int width = static_cast<int>(std::lround(box.width * ratio)), height = static_cast<int>(std::lround(box.height * ratio));
    emscripten_set_element_css_size(kCanvasSelector, box.width, box.height);
    engine::Size pixels{static_cast<float>(width), static_cast<float>(height)};
    if (pixels == pixels_) return;
    emscripten_set_canvas_element_size(kCanvasSelector, width, height);
    pixels_ = pixels;
}

void Canvas::refit() {
    engine::Size before = pixels_;
    fit();
    if (pixels_ != before && changed_) changed_();
}

void Canvas::watch(std::function<void()> changed) {
    changed_ = std::move(changed);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onResize);
    watch_pixel_ratio(this);
}

void Canvas::watchContext(std::function<void()> lost, std::function<void()> restored) {
    lost_ = std::move(lost);
    restored_ = std::move(restored);
    emscripten_set_webglcontextlost_callback(kCanvasSelector, this, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvasSelector, this, EM_FALSE, onContextRestored);
}

engine::Vec2 Canvas::toPixels(double clientX, double clientY) const {
    double box[4];
    canvas_client_rect(box);
    if (box[2] <= 0 || box[3] <= 0) return {};
    return {static_cast<float>((clientX - box[0]) * pixels_.width / box[2]),
            static_cast<float>((clientY - box[1]) * pixels_.height / box[3])};
}

}  // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE void web_canvas_refit(web::Canvas* canvas) { canvas->refit(); }

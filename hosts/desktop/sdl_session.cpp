#include "hosts/desktop/sdl_session.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace desktop {
namespace {

// The window's first size: the view's, shrunk with its shape kept when the display is smaller.
SDL_Point initialWindowSize(engine::Size view) {
    SDL_Rect usable{0, 0, 0, 0};
    float shrink = 1;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        shrink = std::min({1.0f, static_cast<float>(usable.w) / view.width,
                           static_cast<float>(usable.h) * 0.95f / view.height});
    }
    return {static_cast<int>(std::lround(view.width * shrink)), static_cast<int>(std::lround(view.height * shrink))};
}

SDL_Renderer* createRenderer(SDL_Window* window) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) {
        return renderer;
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

bool environmentHas(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool chooseVisibleVideoDriver() {
    if (environmentHas("SDL_VIDEODRIVER")) return true;
    bool x11 = environmentHas("DISPLAY"), wayland = environmentHas("WAYLAND_DISPLAY");
    if (!x11 && !wayland) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    return true;
}

SdlLibraries::SdlLibraries(Uint32 subsystems) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A click that focuses the window is a touch like any other (a move in a two-player game).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(subsystems) != 0) return;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0 || TTF_Init() != 0) return;
    ok_ = true;
}

SdlLibraries::~SdlLibraries() {
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

std::unique_ptr<Window> Window::open(engine::Size view, const char* title) {
    SDL_Point size = initialWindowSize(view);
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) return nullptr;
    SDL_Renderer* renderer = createRenderer(window);
    if (!renderer) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window, renderer));
}

Window::~Window() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

engine::Size Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::unique_ptr<Canvas> Canvas::create(engine::Size pixels) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(pixels.width),
                                                          static_cast<int>(pixels.height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<Canvas>(new Canvas(surface, renderer));
}

Canvas::~Canvas() {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

bool Canvas::savePng(const std::string& path) const {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return false;
    bool saved = IMG_SavePNG(rgb, path.c_str()) == 0;
    SDL_FreeSurface(rgb);
    return saved;
}

}  // namespace desktop

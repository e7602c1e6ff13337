#include "hosts/desktop/sdl_session.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/desktop/window_icon.h"
#include "hosts/egl/surface_swaps.h"

namespace desktop {
namespace {

// The window's first size: the view's, shrunk with its shape kept when the display is smaller.
SDL_Point initialWindowSize(engine::Size view, Window::Size size) {
    SDL_Rect usable{0, 0, 0, 0};
    float shrink = 1;
    if (size == Window::Size::FitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        shrink = std::min({1.0f, static_cast<float>(usable.w) / view.width,
                           static_cast<float>(usable.h) * 0.95f / view.height});
    }
    return {static_cast<int>(std::lround(view.width * shrink)), static_cast<int>(std::lround(view.height * shrink))};
}

// OpenGL ES 2, double-buffered, 8 bits a colour (what the renderer's offscreen target
// holds, so a frame drawn there and one drawn straight to the window are the same),
// no depth or stencil (the renderer uses neither).
void askForGles2() {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// The smallest window: the view's shape, its longer side kSmallestSide pixels (or the
// window's first size, when that is smaller still).
SDL_Point smallestWindow(engine::Size view, SDL_Point first) {
    const float scale = static_cast<float>(Window::kSmallestSide) / std::max(view.width, view.height);
    return {std::min(first.x, static_cast<int>(std::lround(view.width * scale))),
            std::min(first.y, static_cast<int>(std::lround(view.height * scale)))};
}

// The icon a task bar shows for the window: the 128-pixel one of the installed icons,
// compiled in.
void setIcon(SDL_Window* window) {
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(kWindowIcon, static_cast<int>(kWindowIconSize)), 1);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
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

void chooseOffscreenVideoDriver() { SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE); }

SdlLibraries::SdlLibraries(Uint32 subsystems) {
    // A click that focuses the window is a touch like any other (a move in a two-player game).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // GLES2 through EGL on X11 too: the same path as the offscreen driver's and a phone's.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // The window's class, whatever the program's file is called: the menu entry names it
    // (StartupWMClass) on X11; on Wayland the application id is the entry's own name.
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", "noughts");
    SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", "org.kestrel.noughts");
    if (SDL_Init(subsystems) != 0) return;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0 || TTF_Init() != 0) return;
    ok_ = true;
}

SdlLibraries::~SdlLibraries() {
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

std::unique_ptr<Window> Window::open(engine::Size view, const char* title, Size size, std::string& problem) {
    askForGles2();
    // The GL driver first, on its own: a display without one is not a missing display.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        problem = std::string(kNoGlDriver) + " (" + SDL_GetError() +
                  "): the game draws with OpenGL ES 2 through EGL, which Mesa's drivers give "
                  "(on Debian, libegl-mesa0 and libgl1-mesa-dri)";
        return nullptr;
    }
    SDL_Point pixels = initialWindowSize(view, size);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (size == Size::Exact ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pixels.x, pixels.y, flags);
    SDL_GL_UnloadLibrary();  // the window holds the driver from here on
    if (!window) {
        problem = SDL_GetError();
        return nullptr;
    }
    if (size == Size::FitDisplay) {
        SDL_Point smallest = smallestWindow(view, pixels);
        SDL_SetWindowMinimumSize(window, smallest.x, smallest.y);
        setIcon(window);
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        problem = std::string(kNoGlContext) + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1);
    return std::unique_ptr<Window>(new Window(window, context, egl::keepPixelsAcrossSwaps()));
}

void Window::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

engine::Size Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

engine::Size Window::pixels() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

int Window::bufferAge() const { return egl::bufferAge(swaps_); }

SDL_Surface* Window::readPixels() const {
    engine::Size picture = pixels();
    int w = static_cast<int>(picture.width), h = static_cast<int>(picture.height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    std::vector<Uint8> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows go up the screen.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch, rows.data() + row * static_cast<size_t>(h - 1 - y),
                    row);
    }
    return surface;
}

bool savePng(SDL_Surface* surface, const std::string& path) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return false;
    bool saved = IMG_SavePNG(rgb, path.c_str()) == 0;
    SDL_FreeSurface(rgb);
    return saved;
}

}  // namespace desktop

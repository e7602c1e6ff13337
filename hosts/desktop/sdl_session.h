// What the desktop host opens of SDL: the libraries (SDL itself, SDL2_image and
// SDL2_ttf), a resizable window with its renderer, or an offscreen canvas (a picture
// in memory with SDL's software renderer) for screenshots without any display.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/geometry.h"

namespace desktop {

// Whether there is a display a window could be seen on. When so, SDL is told to try
// only the drivers of the displays present, never its invisible fallbacks (an
// SDL_VIDEODRIVER set in the environment is always obeyed).
bool chooseVisibleVideoDriver();

// Real time in seconds from SDL's high-resolution counter.
inline double seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

class SdlLibraries {
public:
    // subsystems: SDL_INIT_* flags; 0 for none (an offscreen canvas needs none).
    explicit SdlLibraries(Uint32 subsystems);
    ~SdlLibraries();
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

class Window {
public:
    // A window for a view of the given pixels (shrunk to fit the display if need be),
    // hidden until show(): drawn first, it never shows black; null when no window can
    // be opened.
    static std::unique_ptr<Window> open(engine::Size view, const char* title);
    void show() { SDL_ShowWindow(window_); }
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The window's size in its own coordinates (those of mouse events).
    engine::Size size() const;

private:
    Window(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    SDL_Window* window_;
    SDL_Renderer* renderer_;
};

class Canvas {
public:
    // Null when the picture cannot be made.
    static std::unique_ptr<Canvas> create(engine::Size pixels);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }
    // Writes the picture as an RGB PNG; false (and an SDL error) on failure.
    bool savePng(const std::string& path) const;

private:
    Canvas(SDL_Surface* surface, SDL_Renderer* renderer) : surface_(surface), renderer_(renderer) {}
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace desktop

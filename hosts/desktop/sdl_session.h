// What the desktop host opens of SDL: the libraries (SDL itself, SDL2_image and
// SDL2_ttf), and a resizable window with an OpenGL ES 2 context, the one every
// drawing goes through: the game's window, a replay's, and for screenshots a window
// of SDL's offscreen driver, which needs no display (Mesa gives it GLES2 through EGL).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/geometry.h"
#include "hosts/common/buffer_age.h"

namespace desktop {

// Whether there is a display a window could be seen on. When so, SDL is told to try
// only the drivers of the displays present, never its invisible fallbacks (an
// SDL_VIDEODRIVER set in the environment is always obeyed).
bool chooseVisibleVideoDriver();
// Windows from now on are made by SDL's offscreen driver, whatever the environment says.
void chooseOffscreenVideoDriver();

// Real time in seconds from SDL's high-resolution counter.
inline double seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

class SdlLibraries {
public:
    // subsystems: SDL_INIT_* flags.
    explicit SdlLibraries(Uint32 subsystems);
    ~SdlLibraries();
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// How a window's problem begins when the GL driver could not be loaded, or when the
// window has no OpenGL ES 2 context.
inline constexpr const char* kNoGlDriver = "the OpenGL ES 2 driver could not be loaded";
inline constexpr const char* kNoGlContext = "no OpenGL ES 2 context: ";

class Window {
public:
    static constexpr int kSmallestSide = 400;
    enum class Size { FitDisplay, Exact };
    // A window for a view of the given pixels (shrunk to fit the display if need be,
    // unless Exact), with its GLES2 context current, hidden until show(): drawn first,
    // it never shows black. One that fits the display can be resized, never below the
    // view's shape at kSmallestSide pixels on its longer side, and carries the game's
    // icon. Null when no such window can be opened; `problem` then says
    // why (SDL's words).
    static std::unique_ptr<Window> open(engine::Size view, const char* title, Size size, std::string& problem);
    void show() { SDL_ShowWindow(window_); }
    // Full screen on the window's display (its picture kept to the view's shape, with
    // bars where the shapes differ, as in a resized window), or back to the window.
    void toggleFullScreen();
    // Puts the frame drawn on screen (with vertical sync where the display has it).
    void present() { SDL_GL_SwapWindow(window_); }
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    // The window's size in its own coordinates (those of mouse events).
    engine::Size size() const;
    // The size of its picture in pixels (more than size() on a high-density screen).
    engine::Size pixels() const;
    // How many frames ago the picture now in the window's back buffer was drawn, as
    // EGL's buffer age says (1: the last frame's is still there); 0 when unknown.
    int bufferAge() const;
    // The picture drawn so far (before present()), rows top first; null on failure.
    SDL_Surface* readPixels() const;

    // What a swap does to the window's pixels.
    using Swaps = common::SurfaceSwaps;

private:
    Window(SDL_Window* window, SDL_GLContext context, Swaps swaps) : window_(window), context_(context), swaps_(swaps) {}
    SDL_Window* window_;
    SDL_GLContext context_;
    Swaps swaps_;
};

// Writes a surface as an RGB PNG; false (and an SDL error) on failure.
bool savePng(SDL_Surface* surface, const std::string& path);

}  // namespace desktop

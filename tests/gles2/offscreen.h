// A GLES2 context with no display for the renderer's pixel tests: a window of SDL's
// offscreen driver (Mesa's EGL), its pixels read back as a picture. Where there is no
// such context the tests are skipped.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../desktop/picture.h"
#include "hosts/desktop/sdl_session.h"

namespace gles2_test {

// The current output's pixels as GL reads them (RGBA, rows bottom first).
inline std::vector<unsigned char> outputPixels(engine::Size output) {
    std::vector<unsigned char> pixels(static_cast<size_t>(output.width * output.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(output.width), static_cast<GLsizei>(output.height), GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

class Offscreen {
public:
    Offscreen() {
        desktop::chooseOffscreenVideoDriver();
        sdl_ = std::make_unique<desktop::SdlLibraries>(SDL_INIT_VIDEO);
    }
    ~Offscreen() {
        window_.reset();
        sdl_.reset();
    }
    // A context whose output is the given pixels, made current; null (with the reason
    // in problem()) when none can be had.
    desktop::Window* open(engine::Size pixels) {
        window_.reset();
        if (sdl_->ok()) window_ = desktop::Window::open(pixels, "gles2 test", desktop::Window::Size::Exact, problem_);
        else problem_ = SDL_GetError();
        return window_.get();
    }
    const std::string& problem() const { return problem_; }
    desktop_test::Picture picture() const {
        SDL_Surface* surface = window_->readPixels();
        desktop_test::Picture read = desktop_test::Picture::of(surface);
        SDL_FreeSurface(surface);
        return read;
    }

private:
    std::unique_ptr<desktop::SdlLibraries> sdl_;
    std::unique_ptr<desktop::Window> window_;
    std::string problem_;
};

}  // namespace gles2_test

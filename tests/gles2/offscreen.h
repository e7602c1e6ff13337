// A GLES2 context with no display for the renderer's pixel tests: a pbuffer of Mesa's
// surfaceless EGL platform, whose pixels stay as drawn until the next draw. Where no
// such context can be made the tests are skipped.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <string>

#include "engine/geometry.h"
#include "rgba_picture.h"

namespace gles2_test {

class Offscreen {
public:
    Offscreen() = default;
    ~Offscreen() {
        close();
        if (display_ != EGL_NO_DISPLAY) eglTerminate(display_);
    }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    // A new context whose output is the given pixels, made current (the one before it,
    // and every GL object in it, gone); false (with the reason in problem()) when none
    // can be had.
    bool open(engine::Size pixels) {
        close();
        if (!initialized() || !chooseConfig()) return false;
        const EGLint size[] = {EGL_WIDTH, static_cast<EGLint>(pixels.width), EGL_HEIGHT,
                               static_cast<EGLint>(pixels.height), EGL_NONE};
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config_, size);
        if (surface_ != EGL_NO_SURFACE) context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, version);
        if (context_ == EGL_NO_CONTEXT || !eglMakeCurrent(display_, surface_, surface_, context_)) {
            return failed("no GLES2 pbuffer context");
        }
        output_ = pixels;
        return true;
    }
    const std::string& problem() const { return problem_; }
    Picture picture() const { return Picture::ofOutput(output_); }

private:
    bool initialized() {
        if (display_ != EGL_NO_DISPLAY) return true;
        display_ = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ != EGL_NO_DISPLAY && eglInitialize(display_, nullptr, nullptr) && eglBindAPI(EGL_OPENGL_ES_API)) {
            return true;
        }
        display_ = EGL_NO_DISPLAY;
        return failed("no surfaceless EGL display");
    }
    // 8 bits of red, green and blue and no alpha, as a window's output has: a pbuffer
    // with alpha would keep what the blend leaves there.
    bool chooseConfig() {
        const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,     8,               EGL_GREEN_SIZE,      8,
                                 EGL_BLUE_SIZE,    8,               EGL_NONE};
        EGLConfig configs[64];
        EGLint found = 0;
        eglChooseConfig(display_, wanted, configs, 64, &found);
        for (EGLint i = 0; i < found; ++i) {
            EGLint red = 0, alpha = 0;
            eglGetConfigAttrib(display_, configs[i], EGL_RED_SIZE, &red);
            eglGetConfigAttrib(display_, configs[i], EGL_ALPHA_SIZE, &alpha);
            if (red != 8 || alpha != 0) continue;
            config_ = configs[i];
            return true;
        }
        return failed("no EGL configuration for a GLES2 pbuffer of 8-bit RGB");
    }
    void close() {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        context_ = EGL_NO_CONTEXT;
        surface_ = EGL_NO_SURFACE;
    }
    bool failed(const char* what) {
        char error[16];
        std::snprintf(error, sizeof error, "0x%04x", static_cast<unsigned>(eglGetError()));
        problem_ = std::string(what) + " (EGL error " + error + ")";
        return false;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    engine::Size output_;
    std::string problem_;
};

}  // namespace gles2_test

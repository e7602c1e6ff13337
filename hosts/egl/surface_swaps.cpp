/*
 * Tries to make the current EGL draw surface keep its pixels across swaps, and reports what its
 * swaps do. That report is then handed back to ask for the back buffer's age.
 */
#include "hosts/egl/surface_swaps.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace egl {
namespace {

// Whether the current context's configuration can draw on windows.
bool surfaceCanBeAWindow(EGLDisplay display) {
    EGLint id = 0, count = 0, types = 0;
    // A query that fails counts as a window, so keepPixels then rests on the preserved behaviour
    // alone.
    if (eglQueryContext(display, eglGetCurrentContext(), EGL_CONFIG_ID, &id) != EGL_TRUE) return true;
    // With EGL_CONFIG_ID in the list EGL ignores its other criteria, so the default demand for a
    // window surface cannot filter out a pbuffer's configuration.
    const EGLint wanted[] = {EGL_CONFIG_ID, id, EGL_NONE};
    EGLConfig config = nullptr;
    if (eglChooseConfig(display, wanted, &config, 1, &count) != EGL_TRUE || count != 1) return true;
    return eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &types) != EGL_TRUE || (types & EGL_WINDOW_BIT) != 0;
}

}  // namespace

common::SurfaceSwaps keepPixelsAcrossSwaps() {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return {};
    eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    EGLint behaviour = 0;
    // The surface may refuse the attribute, so its behaviour is read back.
    const bool preserved =
        eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE && behaviour == EGL_BUFFER_PRESERVED;
    return {.keepPixels = preserved || !surfaceCanBeAWindow(display),
            .tellAge = extensions && std::strstr(extensions, "EGL_EXT_buffer_age") != nullptr};
}

int bufferAge(const common::SurfaceSwaps& swaps) {
    EGLint age = 0;
    if (swaps.tellAge &&
        eglQuerySurface(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), EGL_BUFFER_AGE_EXT, &age) != EGL_TRUE) {
        age = 0;
    }
    return swaps.outputAge(age);
}

}  // namespace egl

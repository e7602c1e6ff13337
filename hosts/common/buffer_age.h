// How old the pixels in a window surface's back buffer are when a frame starts, as the
// renderer asks for them (its outputAge): a surface whose swaps keep the pixels
// (EGL_BUFFER_PRESERVED, or one that is no window and never swaps) holds the last
// frame's; one that tells its buffer age (EGL_EXT_buffer_age) says how many frames ago
// its pixels were put there. The host asks EGL (or its own platform) once for the
// surface's behaviour and each frame for the age; this puts the two together.
#pragma once

namespace common {

struct SurfaceSwaps {
    bool keepPixels = false;  // a swap leaves the pixels as they are
    bool tellAge = false;     // the surface's buffer age can be asked

    // queried: the age the surface told this frame (0 when not asked, or unknown).
    // 0: the renderer cannot rely on what the buffer holds.
    int outputAge(int queried) const {
        if (tellAge && queried > 0) return queried;
        return keepPixels ? 1 : 0;  // the last frame's pixels are still there
    }
};

}  // namespace common

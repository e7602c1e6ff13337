// What a host drawing through EGL (the desktop's window through SDL, a phone's
// GLSurfaceView) asks of its window surface so that the renderer redraws only what
// changed on it: preserved swaps where the surface's configuration allows, and the
// buffer age where EGL_EXT_buffer_age tells it. Called with the surface's context
// current on this thread.
#pragma once

#include "hosts/common/buffer_age.h"

namespace egl {

// Asks EGL to keep the current draw surface's pixels across swaps, where its
// configuration allows, and says what its swaps then do. A surface that cannot be a
// window (a pbuffer) keeps them too: a swap does nothing to it.
common::SurfaceSwaps keepPixelsAcrossSwaps();

// How many frames ago the pixels now in the current draw surface's back buffer were
// drawn (1: the last frame's are still there); 0 when unknown. For the renderer's
// outputAge, asked each frame before drawing.
int bufferAge(const common::SurfaceSwaps& swaps);

}  // namespace egl

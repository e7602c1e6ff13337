// Pictures for the renderer's pixel tests: RGBA pixels, rows top first, made by filling
// boxes or read from the current output, written as PNG files for the renderer to load.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace gles2_test {

// The pixels of a framebuffer (0: the current output), width x height of them, as GL
// reads them (RGBA, rows bottom first); the framebuffer is left bound.
std::vector<unsigned char> framebufferPixels(GLuint framebuffer, int width, int height);
inline std::vector<unsigned char> outputPixels(engine::Size output) {
    return framebufferPixels(0, static_cast<int>(output.width), static_cast<int>(output.height));
}

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class Picture {
public:
    Picture() = default;
    Picture(int width, int height, Rgba colour);
    // The current output's pixels (framebuffer 0), as a window would show them.
    static Picture ofOutput(engine::Size output);

    int width() const { return width_; }
    int height() const { return height_; }
    // Outside the picture: all zero.
    Rgba at(int x, int y) const;
    // The largest difference of r, g or b from the colour.
    int distance(int x, int y, Rgba colour) const;
    // Fills the box (clipped to the picture) with the colour.
    void fill(int x, int y, int width, int height, Rgba colour);
    bool writePng(const std::string& file) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace gles2_test

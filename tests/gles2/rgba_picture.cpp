/*
 * Reads GL framebuffers back into memory and keeps RGBA pictures that can be filled, sampled,
 * compared and saved as PNG. A pixel takes four bytes and rows are packed without padding, so
 * pixel (x, y) starts at (y * width + x) * 4. GL delivers the bottom row first while a picture
 * holds the top row first, and ofOutput turns the rows over in between. Only the reading functions
 * need a current GL context.
 */
#include "rgba_picture.h"

#include <algorithm>
#include <cstdlib>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace gles2_test {

std::vector<unsigned char> framebufferPixels(GLuint framebuffer, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // A pack alignment of 8 would pad rows of odd width by 4 bytes and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

Picture::Picture(int width, int height, Rgba colour)
    : width_(width), height_(height), rgba_(static_cast<size_t>(width * height) * 4) {
    fill(0, 0, width, height, colour);
}

Picture Picture::ofOutput(engine::Size output) {
    const int width = static_cast<int>(output.width), height = static_cast<int>(output.height);
    Picture picture(width, height, {});
    const std::vector<unsigned char> bottomFirst = outputPixels(output);
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // With height 3, y = 0 copies source row 2 and y = 2 copies row 0.
        std::copy_n(bottomFirst.data() + row * static_cast<size_t>(height - 1 - y), row,
                    picture.rgba_.data() + row * static_cast<size_t>(y));
    }
    return picture;
}

Rgba Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const std::uint8_t* p = &rgba_[static_cast<size_t>(y * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

int Picture::distance(int x, int y, Rgba colour) const {
    Rgba p = at(x, y);
    // Alpha is ignored, and a point outside compares as black.
    return std::max({std::abs(p.r - colour.r), std::abs(p.g - colour.g), std::abs(p.b - colour.b)});
}

void Picture::fill(int x, int y, int width, int height, Rgba colour) {
    // A box at x = -2 of width 5 fills columns 0 to 2.
    for (int row = std::max(y, 0); row < std::min(y + height, height_); ++row) {
        for (int column = std::max(x, 0); column < std::min(x + width, width_); ++column) {
            std::uint8_t* p = &rgba_[static_cast<size_t>(row * width_ + column) * 4];
            p[0] = static_cast<std::uint8_t>(colour.r);
            p[1] = static_cast<std::uint8_t>(colour.g);
            p[2] = static_cast<std::uint8_t>(colour.b);
            p[3] = static_cast<std::uint8_t>(colour.a);
        }
    }
}

bool Picture::writePng(const std::string& file) const {
    return stbi_write_png(file.c_str(), width_, height_, 4, rgba_.data(), width_ * 4) != 0;
}

}  // namespace gles2_test

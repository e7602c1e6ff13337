// Text for the renderer's pixel tests, drawn without a font library: each character a
// ring with soft (antialiased) edges in its advance's cell, the box measured by the
// engine's own font metrics, as the platform's text is. The same text always gives the
// same pixels, and a text drawn at twice the pixel size has its soft pixels along an
// outline twice as long.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/font_metrics.h"
#include "hosts/gles2/text_textures.h"

namespace gles2_test {

class RingText final : public gles2::TextRasterizer {
public:
    bool rasterize(const std::string& text, const std::string& fontFile, int pixelSize, gles2::TextPixels& out) override {
        const engine::FontMetrics* metrics = engine::FontMetrics::forFile(fontFile);
        if (!metrics) return false;
        const auto size = static_cast<float>(pixelSize);
        const engine::Size box = metrics->measure(text, size);
        out.width = static_cast<int>(std::ceil(box.width));
        out.height = static_cast<int>(std::ceil(box.height));
        out.rgba.assign(static_cast<size_t>(out.width * out.height) * 4, 0);
        const float baseline = metrics->ascender(size);
        for (size_t start = 0; start < text.size();) {
            size_t end = start + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) ++end;  // UTF-8
            const float left = metrics->measure(text.substr(0, start), size).width;
            const float right = metrics->measure(text.substr(0, end), size).width;
            ring(out, (left + right) / 2, baseline - size * 0.35f, std::min(right - left, size * 0.7f) * 0.4f, size / 10);
            start = end;
        }
        return true;
    }

private:
    // White, each pixel's alpha its share of the ring of this radius and stroke.
    static void ring(gles2::TextPixels& out, float centreX, float centreY, float radius, float stroke) {
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                const float away = std::hypot(static_cast<float>(x) + 0.5f - centreX, static_cast<float>(y) + 0.5f - centreY);
                const float cover = std::clamp(stroke / 2 + 0.5f - std::abs(away - radius), 0.0f, 1.0f);
                auto* p = &out.rgba[static_cast<size_t>(y * out.width + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = std::max(p[3], static_cast<std::uint8_t>(std::lround(cover * 255)));
            }
        }
    }
};

}  // namespace gles2_test

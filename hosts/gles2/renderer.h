// Draws the engine's frame (a DrawList) with OpenGL ES 2 (WebGL 1 in a browser):
// one program for every item, a textured quad with a vertex colour that tints it.
// Pictures, text and fills all go through it (a fill samples a white pixel, text is
// white on clear and takes its colour from the tint). Neighbouring quads of one
// texture and blend mode go out as one draw call; blending is SDL's (normal: source
// alpha over, the destination's alpha kept sensible; additive: colour times alpha
// added). The view is fitted into the output with one scale and centred, the
// output's margins cleared to the page's background colour.
//
// Supports: pictures (stb_image, decoded up front), text through a TextRasterizer
// the platform supplies, quads at any angle, opacity, normal and additive blending.
// Lacks: depth, stencil, clipping inside the scene (the engine asks for none).
// A lost context is the host's to notice: it calls forgetContext(), then init() and
// preload() again once the context is back.
//
// Plain GLES2 calls only, no platform headers: a phone host can use it as it is.
// Needs a current GL context for every call, from construction to destruction.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "hosts/gles2/pictures.h"
#include "hosts/gles2/text_textures.h"

namespace engine {
class GLView;
}

namespace gles2 {

// Where the view lies in the output: output pixels per view pixel, and the view's
// top left corner in output pixels (origin top left).
struct OutputFit {
    float scale = 1;
    engine::Vec2 offset;

    static OutputFit of(engine::Size view, engine::Size output);
    engine::Vec2 toOutput(engine::Vec2 view) const { return offset + view * scale; }
    engine::Vec2 toView(engine::Vec2 output) const { return (output - offset) * (1 / scale); }
};

class Renderer {
public:
    // background: the colour of the output around the view.
    Renderer(TextRasterizer& text, engine::Color4B background);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the program and makes the buffers; false (with a log line) on failure.
    bool init();
    // Decodes every PNG of the game's assets and draws each once out of sight, so that no
    // driver prepares a texture or a blend in the middle of an animation. Returns how
    // many were decoded.
    int preload();
    // The GL context was lost and every GL object with it: they are forgotten, not
    // deleted; init() and preload() on the restored context make them again.
    void forgetContext();
    // Clears the output (pixels) and draws the list, the view fitted into it.
    void draw(const engine::DrawList& list, const engine::GLView& view, engine::Size output);

    const OutputFit& fit() const { return fit_; }
    // Draw calls the last draw made (one per batch).
    int lastBatchCount() const { return batches_; }
    Pictures& pictures() { return pictures_; }

private:
    struct Vertex {
        float x, y;  // clip space
        float u, v;
        std::uint8_t r, g, b, a;
    };
    enum class Blend { Normal, Additive };
    struct Corners {
        engine::Vec2 topLeft, topRight, bottomRight, bottomLeft;  // local design units, y up
        static Corners box(float w, float h) { return {{0, h}, {w, h}, {w, 0}, {0, 0}}; }
    };

    void begin(engine::Size output);
    void addItem(const engine::DrawItem& item);
    void addImage(const engine::DrawItem& item);
    void addText(const engine::DrawItem& item);
    void addFill(const engine::DrawItem& item);
    void addQuad(GLuint texture, Blend blend, const engine::Affine& transform, const Corners& corners,
                 engine::Color4B color);
    void flush();
    void warmUp();
    Vertex vertex(engine::Vec2 design, float u, float v, engine::Color4B color) const;

    TextTextures texts_;
    Pictures pictures_;
    engine::Color4B background_;
    GLuint program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    GLint positionAttribute_ = -1, uvAttribute_ = -1, colourAttribute_ = -1;
    const engine::GLView* view_ = nullptr;
    OutputFit fit_;
    engine::Size output_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
    GLuint batchTexture_ = 0;
    Blend batchBlend_ = Blend::Normal;
    int batches_ = 0;
};

}  // namespace gles2

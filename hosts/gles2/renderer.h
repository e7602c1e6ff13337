// Draws the engine's frame (a DrawList) with OpenGL ES 2 (WebGL 1 in a browser), for
// every host (the desktop window, `shot`, `replay --window`, the browser). Every item
// is a quad, shaded by one of three programs: a picture times the vertex colour that
// tints it, a picture as it is (untinted, at full opacity), or a fill's colour alone
// (no picture sampled). Text is a picture too, white on clear, taking its colour from
// the tint. Neighbouring quads of one texture, program, blend mode and clip (and, for
// fills, colour) go out as one draw call; a frame's quads go up in one upload of
// vertices (one more for each 16,383 quads past those, and one for the copy of a kept
// picture onto the output). Blending follows SDL's blend modes (normal: source alpha
// over, the destination's alpha kept sensible; additive: colour times alpha added, the
// destination's alpha left).
//
// Drawing less, as a GPU (and a software rasteriser) is bound by the pixels it fills:
// - a picture whose every pixel is opaque, or a fill, drawn at full opacity, is put
//   there without blending; whatever lies under one that covers the whole view (square
//   to the screen) is not drawn, and the view is then not cleared either;
// - the last picture is kept, and each frame redraws only the boxes of what changed
//   since (what moved, turned, faded, was shown, hidden or changed its picture: old
//   and new place; for a turned or round picture, bands along its outline), clipped
//   to them, boxes joined where one pass costs less than two (at most 48 passes a
//   frame). An output that keeps its pixels (as EGL's buffer age or preserved swaps
//   tell) is itself the kept picture: the boxes changed since the frame it holds are
//   redrawn on it. Otherwise the picture is kept in an offscreen target the size of
//   the view, which is then copied whole onto the output. Most of the view changed
//   (three quarters: a fade), a new size, a new fit or a lost target: the whole view
//   is drawn. Through the target the pixels are a full redraw's exactly; on a kept
//   output a channel may differ from it by the blend's rounding, two levels at most.
//   setRedraws() draws every frame whole instead, through the target or straight onto
//   the output (for comparisons).
// - a picture drawn at half its pixels or less is drawn from its smaller copy
//   (smaller_copies.h) that still has at least half the pixels it shows.
// The view is fitted into the output with one scale and centred, the output's margins
// cleared to the background colour.
//
// Supports: pictures (pictures.h: decoded with stb_image up front or on worker threads,
// or made into textures by a source the host gives, as the browser does, whose smaller
// copies it then makes on the GPU: gpu_copies.h), at the screen's density
// (engine/texture.h); text through a TextRasterizer the platform
// supplies; quads at any angle, opacity, normal and additive blending. Lacks: depth,
// stencil, clipping inside the scene (the engine asks for none). Without framebuffer
// objects that work, every frame is drawn whole straight onto the output, unless the
// output keeps its pixels.
// A lost context is the host's to notice: it calls forgetContext(), then, once the
// context is back, init() and preload() again (or, with a source, gives its pictures
// anew); the first frame after it is drawn whole.
//
// Plain GLES2 calls only, no platform headers: a phone host can use it as it is.
// Needs a current GL context for every call, from construction to destruction.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "hosts/common/view_fit.h"
#include "hosts/gles2/damage.h"
#include "hosts/gles2/gpu_copies.h"
#include "hosts/gles2/pictures.h"
#include "hosts/gles2/text_textures.h"

namespace engine {
class GLView;
}

namespace gles2 {

// What each frame redraws: what changed (the default); the whole view, in the target
// and then whole on the output (the pixels of a frame that changed all over, where the
// output keeps none); or the whole view straight onto the output with no picture kept
// (drawing as without one).
enum class Redraws { Changed, Whole, Direct };

// What the last draw redrew.
struct Redrawn {
    bool whole = false;      // the whole view
    int boxes = 0;           // clipped boxes drawn (1 for the whole view)
    long long pixels = 0;    // pixels inside them
};

class Renderer {
public:
    // background: the colour of the output around the view, and under a view that no
    // opaque picture covers.
    Renderer(TextRasterizer& text, engine::Color4B background);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the programs and makes the buffers; false (with a log line) on failure.
    bool init();
    // Compiles the program that makes smaller copies on the GPU now rather than in the
    // first frame that needs one (a browser's compile can hold that frame up).
    void prepareGpuCopies() { copies_.prepare(); }
    // Decodes every PNG of the game's assets (on `workers` threads besides this one)
    // and draws each once out of sight, so that no driver prepares a texture or a blend in
    // the middle of an animation. Returns how many were decoded.
    int preload(int workers = 0);
    // Takes pictures from a decoder at work instead: each is uploaded when first drawn,
    // or by uploadDecoded(), which uploads (and draws out of sight, as preload() does)
    // what is decoded for up to `seconds`; false once every picture is uploaded. Call
    // it between frames.
    void decodeInBackground(std::unique_ptr<PictureDecoder> decoder);
    bool uploadDecoded(double seconds);
    // Pictures at another density (engine/texture.h): the engine's textures take their
    // files at it, every picture is made again as preload() makes them, and the next
    // frame is drawn whole. Returns how many were decoded; nothing changes (0) when the
    // density is the one already used.
    int usePictureDensity(int density, int workers = 0);
    // The GL context was lost and every GL object with it: they are forgotten, not
    // deleted; init() and preload() on the restored context make them again.
    void forgetContext();
    // Draws the list on the output (pixels, the window's framebuffer), the view fitted
    // into it: what changed, or all of it. outputAge: how many frames ago the output's
    // pixels were put there by this renderer, as a platform that keeps them can tell
    // (EGL's buffer age; 1 when they are kept from the last frame); 0 when unknown.
    void draw(const engine::DrawList& list, const engine::GLView& view, engine::Size output, int outputAge = 0);
    void setRedraws(Redraws redraws) { redraws_ = redraws; }

    const common::ViewFit& fit() const { return fit_; }
    // Draw calls of items the last draw made (one per batch).
    int lastBatchCount() const { return batches_; }
    const Redrawn& lastRedrawn() const { return redrawn_; }
    Pictures& pictures() { return pictures_; }

private:
    struct Vertex {
        float x, y;  // clip space
        float u, v;
        std::uint8_t r, g, b, a;
    };
    enum class Blend { Opaque, Normal, Additive };
    // How a batch's pixels are coloured, one program each: a picture times the tint; a
    // picture as it is (untinted); a fill's colour alone (one a batch).
    enum class Shading { Tinted, Plain, Colour };
    static constexpr size_t kShadings = 3;
    struct Corners {
        engine::Vec2 topLeft, topRight, bottomRight, bottomLeft;  // local design units, y up
        static Corners box(float w, float h) { return {{0, h}, {w, h}, {w, 0}, {0, 0}}; }
    };
    // One item as it is drawn: its texture, blend and corners (local design units).
    struct Quad {
        GLuint texture = 0;
        Blend blend = Blend::Normal;
        Corners corners;
        engine::Affine transform;
        float reach = 0;  // a picture's: how far from the corners' centre it paints (local units); 0: anywhere in them
    };
    struct Target {
        GLuint framebuffer = 0, texture = 0;
        int width = 0, height = 0;
    };

    void bindAttributes();
    bool ensureTarget(int width, int height);
    void dropTarget();
    std::vector<PixelBox> boxesToRedraw(const engine::DrawList& list, const PixelBox& whole, bool fresh);
    bool keptOnOutput(engine::Size output, const PixelBox& area, int age) const;
    void drawOnOutput(const engine::DrawList& list, engine::Size output, const PixelBox& area, int age);
    void drawThroughTarget(const engine::DrawList& list, engine::Size output, const PixelBox& area);
    void remember(std::vector<PixelBox> put);
    static bool fillsOutput(const PixelBox& area, engine::Size output);
    void clearOutput();
    void redraw(const std::vector<engine::DrawItem>& items, const std::vector<PixelBox>& boxes, int surfaceHeight,
                bool clearBoxes);
    void putOnOutput(const PixelBox& area, engine::Size output);
    void findCover(const std::vector<engine::DrawItem>& items);
    bool isOpaque(const engine::DrawItem& item);
    float shownPerPixel(const engine::DrawItem& item, const Pictures::Picture& picture) const;
    void makeDueCopies(const engine::DrawList& list);
    GLuint pictureAsShown(const engine::DrawItem& item, const Pictures::Picture& picture) const;
    bool quadOf(const engine::DrawItem& item, Quad& quad);
    Footprint footprintOf(const Quad& quad, const PixelBox& whole) const;
    PixelBox surfaceBox(const engine::Affine& transform, const std::array<engine::Vec2, 4>& points) const;
    // Quads are gathered into batches, one draw call each, and drawn together by
    // submit(): the vertices go to the driver once for all of them.
    struct Batch {
        GLuint texture = 0;
        Blend blend = Blend::Normal;
        Shading shading = Shading::Tinted;
        engine::Color4B colour;  // a fill batch's, the same for all its quads
        PixelBox scissor;        // in GL's window coordinates (rows from the bottom); empty: none
        bool clearFirst = false;  // the scissor's box cleared to the background before the quads
        size_t firstQuad = 0, quads = 0;
        bool takes(const Batch& other) const;
    };
    void addQuad(const Quad& quad, engine::Color4B color);
    void addQuad(const Batch& state, const std::array<Vertex, 4>& corners);
    void submit();
    void drawBatch(const Batch& batch);
    void warmUp(const std::vector<GLuint>& textures);
    engine::Vec2 toSurface(engine::Vec2 design) const;
    Vertex vertex(engine::Vec2 design, float u, float v, engine::Color4B color) const;

    TextTextures texts_;
    Pictures pictures_;
    GpuCopies copies_;
    engine::Color4B background_;
    std::array<GLuint, kShadings> programs_{};
    GLuint vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;  // the index buffer: every quad's two triangles
    GLint colourUniform_ = -1;  // the fill program's colour
    GLuint usedProgram_ = 0;  // the program in use, 0 after a state this renderer does not know
    Target target_;
    bool targetFresh_ = false;  // made anew: nothing kept in it yet
    bool targetWorks_ = true;  // false once framebuffer objects have failed on this context
    Redraws redraws_ = Redraws::Changed;

    // The frame being drawn.
    const engine::GLView* view_ = nullptr;
    common::ViewFit fit_;
    engine::Vec2 origin_;   // where the view's top left corner lies on the surface drawn on
    engine::Size surface_;  // the surface drawn on: the target or the output
    std::vector<Vertex> vertices_;
    std::vector<Batch> pending_;
    PixelBox scissor_;  // the quads' to come
    std::optional<PixelBox> appliedScissor_;  // GL's, when known
    int batches_ = 0;
    Redrawn redrawn_;
    std::vector<Quad> quads_;      // of each item of the frame; none for what a cover hides
    std::vector<Footprint> paint_;  // where each item paints
    size_t firstDrawn_ = 0;        // the cover, or the first item
    bool covered_ = false;         // an opaque picture or fill covers the whole view

    // What the last frames changed on the output, newest first, in output pixels.
    std::deque<std::vector<PixelBox>> recentlyPut_;
    engine::Size putOutput_;
    PixelBox putArea_;

    // The frame kept in the target, to tell what changes.
    std::vector<engine::DrawItem> shown_;
    std::vector<Footprint> shownPaint_;
    common::ViewFit shownFit_;
    engine::Vec2 shownOrigin_;
    float shownScale_ = 0;
};

}  // namespace gles2

// Draws the engine's frame (a DrawList) with an SDL renderer: every item becomes a
// textured quad through SDL_RenderGeometry, so anchor, scale, rotation and opacity
// are exact; neighbouring quads of one picture and blend mode go out as one batch
// (a particle system is one call). The drawing is bound by pixels on a software
// rasteriser, so an opaque picture is copied without blending, and whatever lies under
// an opaque picture that covers the whole view is not drawn at all. Text comes from
// SDL2_ttf at the size it shows on screen. The view is fitted into the output with one scale, black bars around.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/draw_list.h"
#include "hosts/desktop/text_cache.h"
#include "hosts/desktop/texture_store.h"
#include "hosts/desktop/window_fit.h"

namespace engine {
class GLView;
}

namespace desktop {

class FrameRenderer {
public:
    explicit FrameRenderer(SDL_Renderer* renderer);

    // Decodes every picture of the game's assets before the first frame, and draws each once
    // out of sight: a graphics driver that prepares a texture or a blend on first use
    // does it now, not in the middle of a fade. Returns how many were decoded.
    int preload();
    // Takes pictures from a decoder at work instead: each is uploaded when first drawn,
    // or by uploadDecoded(), which uploads (and draws out of sight, as preload() does)
    // what is decoded for up to `seconds`; false once every picture is uploaded. Call
    // it between frames.
    void decodeInBackground(std::unique_ptr<PictureDecoder> decoder);
    bool uploadDecoded(double seconds);
    // Clears the output and draws the list; the view's frame size is fitted into the output.
    void draw(const engine::DrawList& list, const engine::GLView& view);
    // Where the view lies in the output of the last draw.
    const WindowFit& fit() const { return fit_; }
    SDL_Renderer* sdl() const { return renderer_; }
    TextureStore& textures() { return textures_; }
    // SDL calls the last draw made (one per batch).
    int lastBatchCount() const { return batches_; }

    // One SDL call as it is made, for tools that replay the same drawing elsewhere.
    struct Batch {
        SDL_Texture* texture;
        SDL_BlendMode blend;
        const std::vector<SDL_Vertex>& vertices;
        const std::vector<int>& indices;
    };
    void setBatchObserver(std::function<void(const Batch&)> observer) { observer_ = std::move(observer); }

private:
    struct Corners {
        engine::Vec2 topLeft, topRight, bottomRight, bottomLeft;  // local design units, y up
        // A w x h rectangle from the local origin.
        static Corners box(float w, float h) { return {{0, h}, {w, h}, {w, 0}, {0, 0}}; }
    };
    bool isOpaque(const engine::DrawItem& item);
    size_t firstUncovered(const std::vector<engine::DrawItem>& items);
    void addItem(const engine::DrawItem& item);
    void addImage(const engine::DrawItem& item);
    void addText(const engine::DrawItem& item);
    void addFill(const engine::DrawItem& item);
    void addQuad(SDL_Texture* texture, SDL_BlendMode blend, const engine::Affine& transform, const Corners& corners,
                 engine::Color4B color);
    void flush();
    void decodeSoon(const engine::DrawList& list);
    void warmUp(const std::vector<SDL_Texture*>& textures);
    SDL_FPoint toOutput(engine::Vec2 design) const;

    SDL_Renderer* renderer_;
    TextureStore textures_;
    TextCache texts_;
    const engine::GLView* view_ = nullptr;
    WindowFit fit_;
    engine::Size output_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    int batches_ = 0;
    bool decoding_ = false;  // pictures are still coming from a decoder
    std::function<void(const Batch&)> observer_;
};

}  // namespace desktop

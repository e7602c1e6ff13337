#include "hosts/desktop/frame_renderer.h"

#include <cmath>

#include "engine/director.h"
#include "engine/texture.h"

namespace desktop {

FrameRenderer::FrameRenderer(SDL_Renderer* renderer) : renderer_(renderer), textures_(renderer), texts_(renderer) {}

void FrameRenderer::draw(const engine::DrawList& list, const engine::GLView& view) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    output_ = {static_cast<float>(width), static_cast<float>(height)};
    view_ = &view;
    fit_ = WindowFit::of(view.frameSize(), output_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    engine::Vec2 corner = fit_.toWindow({0, 0});
    SDL_Rect clip{static_cast<int>(std::lround(corner.x)), static_cast<int>(std::lround(corner.y)),
                  static_cast<int>(std::lround(view.frameSize().width * fit_.scale)),
                  static_cast<int>(std::lround(view.frameSize().height * fit_.scale))};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    batches_ = 0;
    for (const engine::DrawItem& item : list.items()) addItem(item);
    flush();
    texts_.endFrame();
}

void FrameRenderer::addItem(const engine::DrawItem& item) {
    using Kind = engine::DrawItem::Kind;
    switch (item.kind) {
        case Kind::Image: return addImage(item);
        case Kind::Text: return addText(item);
        case Kind::Fill: return addFill(item);
    }
}

void FrameRenderer::addImage(const engine::DrawItem& item) {
    if (!item.texture || item.texture->size.width <= 0) return;
    SDL_Texture* texture = textures_.get(*item.texture);
    if (!texture) return;
    float w = item.size.width, h = item.size.height;
    addQuad(texture, item.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND, item.transform,
            {{0, 0}, {w, 0}, {w, h}, {0, h}}, item.color);
}

// The text at its natural size, against the top left corner of the item's rectangle.
void FrameRenderer::addText(const engine::DrawItem& item) {
    float pixelsPerUnit = view_->scale() * fit_.scale;
    int pixelSize = std::max(1, static_cast<int>(std::lround(item.fontSize * pixelsPerUnit)));
    RenderedText text = texts_.get(item.text, item.fontFile, pixelSize);
    if (!text.texture) return;
    float w = static_cast<float>(text.width) / pixelsPerUnit, h = static_cast<float>(text.height) / pixelsPerUnit;
    float top = item.size.height;
    addQuad(text.texture, SDL_BLENDMODE_BLEND, item.transform, {{0, top - h}, {w, top - h}, {w, top}, {0, top}},
            item.color);
}

void FrameRenderer::addFill(const engine::DrawItem& item) {
    // A fill covers the whole output: in design units, whatever lies around the view.
    engine::Vec2 low = view_->viewToDesign(fit_.toView({0, output_.height}));
    engine::Vec2 high = view_->viewToDesign(fit_.toView({output_.width, 0}));
    addQuad(nullptr, SDL_BLENDMODE_BLEND, {}, {low, {high.x, low.y}, high, {low.x, high.y}}, item.color);
}

SDL_FPoint FrameRenderer::toOutput(engine::Vec2 design) const {
    engine::Vec2 out = fit_.toWindow(view_->designToView(design));
    return {out.x, out.y};
}

void FrameRenderer::addQuad(SDL_Texture* texture, SDL_BlendMode blend, const engine::Affine& transform,
                            const Corners& corners, engine::Color4B color) {
    if (texture != batchTexture_ || blend != batchBlend_) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    SDL_Color tint{color.r, color.g, color.b, color.a};
    int first = static_cast<int>(vertices_.size());
    // Local y points up, a picture's rows go down: the bottom edge takes the last row.
    vertices_.push_back({toOutput(transform.apply(corners.bottomLeft)), tint, {0, 1}});
    vertices_.push_back({toOutput(transform.apply(corners.bottomRight)), tint, {1, 1}});
    vertices_.push_back({toOutput(transform.apply(corners.topRight)), tint, {1, 0}});
    vertices_.push_back({toOutput(transform.apply(corners.topLeft)), tint, {0, 0}});
    for (int corner : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + corner);
}

void FrameRenderer::flush() {
    if (indices_.empty()) return;
    if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++batches_;
    vertices_.clear();
    indices_.clear();
}

}  // namespace desktop

#include "hosts/desktop/frame_renderer.h"

#include <cmath>

#include "engine/director.h"
#include "engine/texture.h"

namespace desktop {

FrameRenderer::FrameRenderer(SDL_Renderer* renderer) : renderer_(renderer), textures_(renderer), texts_(renderer) {}

int FrameRenderer::preload() {
    int decoded = textures_.preload();
    std::vector<SDL_Texture*> all;
    textures_.forEachDecoded([&](SDL_Texture* texture) { all.push_back(texture); });
    warmUp(all);
    return decoded;
}

void FrameRenderer::decodeInBackground(std::unique_ptr<PictureDecoder> decoder) {
    textures_.decodeFrom(std::move(decoder));
    decoding_ = true;
}

bool FrameRenderer::uploadDecoded(double seconds) {
    std::vector<SDL_Texture*> uploaded;
    decoding_ = textures_.uploadDecoded(seconds, uploaded);
    if (!uploaded.empty()) warmUp(uploaded);
    return decoding_;
}

// The pictures a frame shows are decoded side by side before it asks for them one by one.
void FrameRenderer::decodeSoon(const engine::DrawList& list) {
    std::vector<const engine::Texture*> shown;
    for (const engine::DrawItem& item : list.items()) {
        if (item.kind == engine::DrawItem::Kind::Image && item.texture) shown.push_back(item.texture);
    }
    textures_.decodeSoon(shown);
}

// Each picture as a one-pixel quad in every blend mode, and a fill; the reading back
// waits until the driver has done the work; then the output is cleared.
void FrameRenderer::warmUp(const std::vector<SDL_Texture*>& textures) {
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex quad[4] = {{{0, 0}, white, {0, 0}}, {{1, 0}, white, {1, 0}}, {{1, 1}, white, {1, 1}},
                                {{0, 1}, white, {0, 1}}};
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    auto drawQuad = [&](SDL_Texture* texture) { SDL_RenderGeometry(renderer_, texture, quad, 4, corners, 6); };
    for (SDL_Texture* texture : textures) {
        for (SDL_BlendMode blend : {SDL_BLENDMODE_ADD, SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
            SDL_SetTextureBlendMode(texture, blend);
            drawQuad(texture);
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    drawQuad(nullptr);
    Uint32 pixel = 0;
    SDL_Rect corner{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &corner, SDL_PIXELFORMAT_ARGB8888, &pixel, sizeof pixel);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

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
    if (decoding_) decodeSoon(list);
    const auto& items = list.items();
    for (size_t i = firstUncovered(items); i < items.size(); ++i) addItem(items[i]);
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

bool FrameRenderer::isOpaque(const engine::DrawItem& item) {
    return item.kind == engine::DrawItem::Kind::Image && item.texture && !item.additive && item.color.a == 255 &&
           textures_.isOpaque(*item.texture);
}

// The last item that hides the whole view (an opaque picture, square to the screen,
// covering it): nothing listed before it can show.
size_t FrameRenderer::firstUncovered(const std::vector<engine::DrawItem>& items) {
    engine::Size view = view_->visibleSize();
    for (size_t i = items.size(); i-- > 0;) {
        const engine::DrawItem& item = items[i];
        if (item.transform.b != 0 || item.transform.c != 0 || !isOpaque(item)) continue;
        engine::Rect box = engine::transformRect(item.transform, {{0, 0}, item.size});
        if (box.minX() <= 0 && box.minY() <= 0 && box.maxX() >= view.width && box.maxY() >= view.height) return i;
    }
    return 0;
}

void FrameRenderer::addImage(const engine::DrawItem& item) {
    if (!item.texture || item.texture->size.width <= 0) return;
    SDL_Texture* texture = textures_.get(*item.texture);
    if (!texture) return;
    SDL_BlendMode blend = item.additive ? SDL_BLENDMODE_ADD : isOpaque(item) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    addQuad(texture, blend, item.transform, Corners::box(item.size.width, item.size.height), item.color);
}

// The text at its natural size, against the top left corner of the item's rectangle.
void FrameRenderer::addText(const engine::DrawItem& item) {
    float pixelsPerUnit = view_->scale() * fit_.scale;
    int pixelSize = std::max(1, static_cast<int>(std::lround(item.fontSize * pixelsPerUnit)));
    RenderedText text = texts_.get(item.text, item.fontFile, pixelSize);
    if (!text.texture) return;
    float w = static_cast<float>(text.width) / pixelsPerUnit, h = static_cast<float>(text.height) / pixelsPerUnit;
    float top = item.size.height;
    addQuad(text.texture, SDL_BLENDMODE_BLEND, item.transform, {{0, top}, {w, top}, {w, top - h}, {0, top - h}},
            item.color);
}

// A fill covers the visible area (the whole view).
void FrameRenderer::addFill(const engine::DrawItem& item) {
    addQuad(nullptr, SDL_BLENDMODE_BLEND, {}, Corners::box(item.size.width, item.size.height), item.color);
}

SDL_FPoint FrameRenderer::toOutput(engine::Vec2 design) const {
    engine::Vec2 out = fit_.toWindow(view_->designToView(design));
    return {out.x, out.y};
}

namespace {

// Whether the picture's rows run up or down the screen: its top edge is vertical.
bool quarterTurned(SDL_FPoint topLeft, SDL_FPoint topRight) {
    return std::abs(topRight.x - topLeft.x) < 1e-4f * std::abs(topRight.y - topLeft.y);
}

}  // namespace

void FrameRenderer::addQuad(SDL_Texture* texture, SDL_BlendMode blend, const engine::Affine& transform,
                            const Corners& corners, engine::Color4B color) {
    if (texture != batchTexture_ || blend != batchBlend_) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    SDL_Color tint{color.r, color.g, color.b, color.a};
    int first = static_cast<int>(vertices_.size());
    // Local y points up, a picture's rows go down: the top edge takes the first row.
    vertices_.push_back({toOutput(transform.apply(corners.topLeft)), tint, {0, 0}});
    vertices_.push_back({toOutput(transform.apply(corners.topRight)), tint, {1, 0}});
    vertices_.push_back({toOutput(transform.apply(corners.bottomRight)), tint, {1, 1}});
    vertices_.push_back({toOutput(transform.apply(corners.bottomLeft)), tint, {0, 1}});
    if (!quarterTurned(vertices_[first].position, vertices_[first + 1].position)) {
        for (int corner : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + corner);
        return;
    }
    // SDL 2.26's software renderer copies a quad that lines up with the screen's axes as
    // a rectangle, and a rectangle copy cannot turn a picture by a quarter: such a quad
    // goes out as four triangles around its centre, which it draws as triangles.
    SDL_FPoint a = vertices_[first].position, c = vertices_[first + 2].position;
    vertices_.push_back({{(a.x + c.x) / 2, (a.y + c.y) / 2}, tint, {0.5f, 0.5f}});
    for (int corner : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}) indices_.push_back(first + corner);
}

void FrameRenderer::flush() {
    if (indices_.empty()) return;
    if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++batches_;
    if (observer_) observer_({batchTexture_, batchBlend_, vertices_, indices_});
    vertices_.clear();
    indices_.clear();
}

}  // namespace desktop

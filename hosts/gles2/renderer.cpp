#include "hosts/gles2/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "hosts/gles2/programs.h"

namespace gles2 {
namespace {

constexpr const char* kTag = "gles2";

constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_colour;
varying vec2 v_uv;
varying vec4 v_colour;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_colour;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_colour;
}
)";

// A picture as it is (untinted, or the kept picture): no colour to interpolate per
// pixel (kPlainVertexShader).
constexpr const char* kPlainFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv);
}
)";

// A fill: its colour alone, one for the batch, no picture to sample.
constexpr const char* kColourVertexShader = R"(
attribute vec2 a_position;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";
constexpr const char* kColourFragmentShader = R"(
precision mediump float;
uniform vec4 u_colour;
void main() {
    gl_FragColor = u_colour;
}
)";

// The most quads drawn from one upload of vertices: indices are 16-bit.
constexpr size_t kMostQuads = (std::numeric_limits<std::uint16_t>::max() + 1) / 4 - 1;
// The most boxes one frame redraws one by one (each is a pass over the items, and a
// draw call or more); a box costs about as much as filling this fraction of the view,
// so boxes whose joining adds less than that are drawn as one.
constexpr size_t kMostBoxes = 48;
constexpr long long kBoxCostOfView = 2048;  // 1/2048 of the view
// Past this share of the view changed, the whole view is drawn at once.
constexpr double kMostChangedShare = 0.75;

// The corners of a polygon around the unit circle (its edges touch the circle).
const std::array<engine::Vec2, Footprint::kMostCorners> kAroundCircle = [] {
    std::array<engine::Vec2, Footprint::kMostCorners> corners{};
    const double step = 2 * 3.14159265358979323846 / static_cast<double>(corners.size());
    const double outward = 1 / std::cos(step / 2);
    for (size_t i = 0; i < corners.size(); ++i) {
        corners[i] = {static_cast<float>(std::cos(step * static_cast<double>(i)) * outward),
                      static_cast<float>(std::sin(step * static_cast<double>(i)) * outward)};
    }
    return corners;
}();
// How many frames back the boxes put on the output are remembered, for outputs that
// keep their pixels for a few frames (a swap chain of that many buffers).
constexpr size_t kFramesRemembered = 4;

float unit(std::uint8_t channel) { return static_cast<float>(channel) / 255.0f; }

int rounded(float value) { return static_cast<int>(std::lround(value)); }

// Boxes to redraw, each a pass of its own: joined where that saves more than it adds.
std::vector<PixelBox> asPasses(std::vector<PixelBox> boxes, const PixelBox& whole) {
    return mergeBoxes(std::move(boxes), kMostBoxes, whole.area() / kBoxCostOfView);
}

bool sameFit(const common::ViewFit& a, const common::ViewFit& b) {
    return a.scale == b.scale && a.offset.x == b.offset.x && a.offset.y == b.offset.y;
}

}  // namespace

Renderer::Renderer(TextRasterizer& text, engine::Color4B background) : texts_(text), background_(background) {}

Renderer::~Renderer() {
    dropTarget();
    if (white_) glDeleteTextures(1, &white_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    for (GLuint program : programs_) {
        if (program) glDeleteProgram(program);
    }
}

bool Renderer::init() {
    struct Sources {
        const char *vertex, *fragment;
    };
    const Sources sources[kShadings] = {
        {kVertexShader, kFragmentShader}, {kPlainVertexShader, kPlainFragmentShader}, {kColourVertexShader, kColourFragmentShader}};
    for (size_t i = 0; i < kShadings; ++i) {
        programs_[i] = buildProgram(sources[i].vertex, sources[i].fragment);
        if (!programs_[i]) return false;
        glUseProgram(programs_[i]);
        if (GLint sampler = glGetUniformLocation(programs_[i], "u_texture"); sampler >= 0) glUniform1i(sampler, 0);
    }
    colourUniform_ = glGetUniformLocation(programs_[static_cast<size_t>(Shading::Colour)], "u_colour");
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    std::vector<std::uint16_t> indices;
    indices.reserve(kMostQuads * 6);
    for (size_t quad = 0; quad < kMostQuads; ++quad) {
        for (size_t corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(quad * 4 + corner));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = uploadTexture(white, 1, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    targetWorks_ = true;
    return vertexBuffer_ && indexBuffer_ && white_;
}

void Renderer::forgetContext() {
    programs_ = {};
    vertexBuffer_ = indexBuffer_ = white_ = 0;
    target_ = {};
    recentlyPut_.clear();
    putOutput_ = {};  // a new context's output holds nothing of ours
    shown_.clear();
    shownPaint_.clear();
    pictures_.forgetContext();
    copies_.forgetContext();
    texts_.forgetContext();
    vertices_.clear();
    pending_.clear();
}

int Renderer::preload(int workers) {
    int decoded = pictures_.preload(workers);
    std::vector<GLuint> all;
    pictures_.forEachDecoded([&](GLuint texture) { all.push_back(texture); });
    warmUp(all);
    return decoded;
}

int Renderer::usePictureDensity(int density, int workers) {
    auto& textures = engine::TextureCache::instance();
    if (density == textures.density()) return 0;
    textures.setDensity(density);
    pictures_.clear();
    putOutput_ = {};  // nothing on the output or in the target is kept: the same items draw other pixels
    targetFresh_ = true;
    return preload(workers);
}

void Renderer::decodeInBackground(std::unique_ptr<PictureDecoder> decoder) { pictures_.decodeFrom(std::move(decoder)); }

bool Renderer::uploadDecoded(double seconds) {
    std::vector<GLuint> uploaded;
    bool more = pictures_.uploadDecoded(seconds, uploaded);
    if (!uploaded.empty()) warmUp(uploaded);
    return more;
}

void Renderer::bindAttributes() {
    usedProgram_ = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    for (GLuint attribute : {kPositionAttribute, kUvAttribute, kColourAttribute}) glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(kColourAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    appliedScissor_.reset();
}

// Each picture as a tiny quad in every blend mode, tinted and not, and a fill, on the
// output's corner (the next frame puts its whole picture there again).
void Renderer::warmUp(const std::vector<GLuint>& textures) {
    putOutput_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1, 1);
    bindAttributes();
    view_ = nullptr;
    surface_ = {1, 1};
    const engine::Color4B untinted, tinted{255, 255, 255, 128};
    // Each in a batch of its own, as no two in a row are alike.
    auto tinyQuad = [&](GLuint texture, Blend blend, engine::Color4B color) {
        addQuad({texture, blend, Corners::box(1, 1), {}}, color);
    };
    for (GLuint texture : textures) {
        for (Blend blend : {Blend::Additive, Blend::Opaque, Blend::Normal}) {
            for (engine::Color4B color : {untinted, tinted}) tinyQuad(texture, blend, color);
        }
    }
    for (Blend blend : {Blend::Opaque, Blend::Normal}) tinyQuad(white_, blend, tinted);
    submit();
}

void Renderer::dropTarget() {
    if (target_.framebuffer) glDeleteFramebuffers(1, &target_.framebuffer);
    if (target_.texture) glDeleteTextures(1, &target_.texture);
    target_ = {};
}

// A target of the size, made anew when it has another or none (then nothing is kept in
// it yet); false when there can be none: frames then go straight to the output.
bool Renderer::ensureTarget(int width, int height) {
    if (target_.framebuffer && target_.width == width && target_.height == height) return true;
    dropTarget();
    if (width <= 0 || height <= 0) return false;
    glGenTextures(1, &target_.texture);
    glBindTexture(GL_TEXTURE_2D, target_.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &target_.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_.texture, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (complete) {
        target_.width = width;
        target_.height = height;
        targetFresh_ = true;
        return true;
    }
    engine::logPrint(engine::LogPriority::Warn, kTag, "no offscreen target: every frame is drawn whole");
    dropTarget();
    targetWorks_ = false;
    return false;
}

void Renderer::draw(const engine::DrawList& list, const engine::GLView& view, engine::Size output, int outputAge) {
    view_ = &view;
    fit_ = common::ViewFit::of(view.frameSize(), output);
    engine::Vec2 corner = fit_.toOutput({0, 0});
    int width = rounded(view.frameSize().width * fit_.scale), height = rounded(view.frameSize().height * fit_.scale);
    PixelBox area{rounded(corner.x), rounded(corner.y), rounded(corner.x) + width, rounded(corner.y) + height};
    batches_ = 0;
    if (pictures_.decoding()) {
        std::vector<const engine::Texture*> shown;
        for (const engine::DrawItem& item : list.items()) {
            if (item.kind == engine::DrawItem::Kind::Image && item.texture) shown.push_back(item.texture);
        }
        pictures_.decodeSoon(shown);
    }
    findCover(list.items());
    makeDueCopies(list);
    bindAttributes();
    const bool outputKept = redraws_ == Redraws::Changed && keptOnOutput(output, area, outputAge);
    if (outputKept || redraws_ == Redraws::Direct || !targetWorks_ || !ensureTarget(width, height)) {
        dropTarget();
        drawOnOutput(list, output, area, outputKept ? outputAge : 0);
    } else {
        drawThroughTarget(list, output, area);
    }
    putOutput_ = output;
    putArea_ = area;
    texts_.endFrame();
}

// Whether the output holds this renderer's picture of `age` frames ago, with the view
// where it is now, and the boxes changed since are known.
bool Renderer::keptOnOutput(engine::Size output, const PixelBox& area, int age) const {
    return age >= 1 && static_cast<size_t>(age) <= kFramesRemembered && output == putOutput_ && area == putArea_ &&
           static_cast<size_t>(age - 1) <= recentlyPut_.size();
}

// An output that keeps its pixels is the kept picture itself: what changed since the
// frame it holds (this frame's boxes and those of the frames between) is redrawn on it.
// Otherwise the whole view is drawn there, the margins cleared.
void Renderer::drawOnOutput(const engine::DrawList& list, engine::Size output, const PixelBox& area, int age) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(output.width), static_cast<GLsizei>(output.height));
    surface_ = output;
    origin_ = {static_cast<float>(area.left), static_cast<float>(area.top)};
    std::vector<PixelBox> boxes = boxesToRedraw(list, area, age == 0);
    remember(boxes);
    if (!redrawn_.whole && age > 1) {
        for (size_t i = 1; i < static_cast<size_t>(age); ++i) {
            boxes.insert(boxes.end(), recentlyPut_[i].begin(), recentlyPut_[i].end());
        }
        boxes = asPasses(std::move(boxes), area);
    }
    const bool clearWhole = age == 0 && (!covered_ || !fillsOutput(area, output));
    if (clearWhole) clearOutput();
    redraw(list.items(), boxes, static_cast<int>(output.height), !covered_ && !clearWhole);
}

// What changed is redrawn in the target, then the whole target put on the output.
void Renderer::drawThroughTarget(const engine::DrawList& list, engine::Size output, const PixelBox& area) {
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glViewport(0, 0, target_.width, target_.height);
    surface_ = {static_cast<float>(target_.width), static_cast<float>(target_.height)};
    origin_ = {};
    redraw(list.items(), boxesToRedraw(list, {0, 0, target_.width, target_.height}, targetFresh_), target_.height, !covered_);
    targetFresh_ = false;
    remember({area});
    putOnOutput(area, output);
}

bool Renderer::fillsOutput(const PixelBox& area, engine::Size output) {
    return area == PixelBox{0, 0, rounded(output.width), rounded(output.height)};
}

// The whole surface bound, in the background colour.
void Renderer::clearOutput() {
    glDisable(GL_SCISSOR_TEST);
    appliedScissor_ = PixelBox{};
    glClearColor(unit(background_.r), unit(background_.g), unit(background_.b), 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::remember(std::vector<PixelBox> put) {
    recentlyPut_.push_front(std::move(put));
    if (recentlyPut_.size() > kFramesRemembered) recentlyPut_.pop_back();
}

// The items' quads and boxes for this frame, and the boxes to redraw: those of what
// changed since the frame kept, or the whole view.
std::vector<PixelBox> Renderer::boxesToRedraw(const engine::DrawList& list, const PixelBox& whole, bool fresh) {
    const auto& items = list.items();
    quads_.assign(items.size(), {});
    paint_.assign(items.size(), {});
    for (size_t i = firstDrawn_; i < items.size(); ++i) {
        if (quadOf(items[i], quads_[i])) paint_[i] = footprintOf(quads_[i], whole);
    }
    bool wholeView = fresh || redraws_ != Redraws::Changed || !sameFit(fit_, shownFit_) || shownScale_ != view_->scale() ||
                     origin_.x != shownOrigin_.x || origin_.y != shownOrigin_.y;
    std::vector<PixelBox> boxes;
    long long changed = 0;
    if (!wholeView) {
        boxes = asPasses(changedBoxes(shown_, shownPaint_, items, paint_), whole);
        for (const PixelBox& box : boxes) changed += box.area();
        wholeView = static_cast<double>(changed) > kMostChangedShare * static_cast<double>(whole.area());
    }
    shown_ = items;
    shownPaint_ = paint_;
    shownFit_ = fit_;
    shownOrigin_ = origin_;
    shownScale_ = view_->scale();
    if (wholeView) {
        boxes = {whole};
        changed = whole.area();
    }
    redrawn_ = {wholeView, static_cast<int>(boxes.size()), changed};
    return boxes;
}

// Each box clipped on its own, with every item that paints in it, in the list's order;
// under no cover, the box is cleared first.
void Renderer::redraw(const std::vector<engine::DrawItem>& items, const std::vector<PixelBox>& boxes, int surfaceHeight,
                      bool clearBoxes) {
    for (const PixelBox& box : boxes) {
        scissor_ = {box.left, surfaceHeight - box.bottom, box.right, surfaceHeight - box.top};
        if (clearBoxes) {
            Batch clear;
            clear.scissor = scissor_;
            clear.clearFirst = true;
            clear.firstQuad = vertices_.size() / 4;
            pending_.push_back(clear);
        }
        for (size_t i = firstDrawn_; i < items.size(); ++i) {
            if (quads_[i].texture && paint_[i].box.overlaps(box)) addQuad(quads_[i], items[i].color);
        }
    }
    scissor_ = {};
    submit();
}

// The kept picture copied as it is (no filtering, no blending) onto the view's place
// in the output, the margins, if any, cleared.
void Renderer::putOnOutput(const PixelBox& area, engine::Size output) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(output.width), static_cast<GLsizei>(output.height));
    if (!fillsOutput(area, output)) clearOutput();
    auto clip = [&](int x, int y, float u, float v) {
        return Vertex{static_cast<float>(x) / output.width * 2 - 1, 1 - static_cast<float>(y) / output.height * 2, u, v,
                      255, 255, 255, 255};
    };
    const int itemBatches = batches_;
    Batch copy;
    copy.texture = target_.texture;
    copy.blend = Blend::Opaque;
    copy.shading = Shading::Plain;
    addQuad(copy, {clip(area.left, area.top, 0, 1), clip(area.right, area.top, 1, 1), clip(area.right, area.bottom, 1, 0),
                   clip(area.left, area.bottom, 0, 0)});
    submit();
    batches_ = itemBatches;
}

// The last item that hides the whole view (an opaque picture or fill, square to the screen,
// covering it): nothing listed before it can show, and the frame is drawn from it on.
void Renderer::findCover(const std::vector<engine::DrawItem>& items) {
    engine::Size view = view_->visibleSize();
    for (size_t i = items.size(); i-- > 0;) {
        const engine::DrawItem& item = items[i];
        if (item.transform.b != 0 || item.transform.c != 0 || !isOpaque(item)) continue;
        engine::Rect box = engine::transformRect(item.transform, {{0, 0}, item.size});
        if (box.minX() <= 0 && box.minY() <= 0 && box.maxX() >= view.width && box.maxY() >= view.height) {
            covered_ = true;
            firstDrawn_ = i;
            return;
        }
    }
    covered_ = false;
    firstDrawn_ = 0;
}

// Whether every pixel the item paints is opaque: a fill or an opaque picture, at full opacity.
bool Renderer::isOpaque(const engine::DrawItem& item) {
    if (item.additive || item.color.a != 255) return false;
    using Kind = engine::DrawItem::Kind;
    return item.kind == Kind::Fill || (item.kind == Kind::Image && item.texture && item.texture->size.width > 0 &&
                                       pictures_.get(*item.texture).opaque);
}

// How the item is drawn; false when it draws nothing (a picture or text that cannot be had).
bool Renderer::quadOf(const engine::DrawItem& item, Quad& quad) {
    using Kind = engine::DrawItem::Kind;
    switch (item.kind) {
        case Kind::Image: {
            if (!item.texture || item.texture->size.width <= 0) return false;
            Pictures::Picture picture = pictures_.get(*item.texture);
            Blend blend = item.additive ? Blend::Additive
                          : picture.opaque && item.color.a == 255 ? Blend::Opaque
                                                                   : Blend::Normal;
            const auto density = static_cast<float>(item.texture->density);
            float unitsPerPixel = std::max(item.size.width / (item.texture->size.width * density),
                                           item.size.height / (item.texture->size.height * density));
            quad = {pictureAsShown(item, picture), blend, Corners::box(item.size.width, item.size.height), item.transform,
                    picture.reach * unitsPerPixel};
            return picture.texture != 0;
        }
        case Kind::Text: {
            // The text at the pixel size it shows on screen, against the top left corner
            // of the item's rectangle.
            float pixelsPerUnit = view_->scale() * fit_.scale;
            int pixelSize = std::max(1, rounded(item.fontSize * pixelsPerUnit));
            TextTexture text = texts_.get(item.text, item.fontFile, pixelSize);
            float w = static_cast<float>(text.width) / pixelsPerUnit, h = static_cast<float>(text.height) / pixelsPerUnit;
            float top = item.size.height;
            quad = {text.texture, Blend::Normal, {{0, top}, {w, top}, {w, top - h}, {0, top - h}}, item.transform};
            return text.texture != 0;
        }
        case Kind::Fill:  // a solid rectangle: the whole view for a fade, a band of the focus ring
            quad = {white_, item.color.a == 255 ? Blend::Opaque : Blend::Normal,
                    Corners::box(item.size.width, item.size.height), item.transform};
            return true;
    }
    return false;
}

// The output pixels a pixel of the picture's texture covers along the item's sharper axis.
float Renderer::shownPerPixel(const engine::DrawItem& item, const Pictures::Picture& picture) const {
    const engine::Affine& t = item.transform;
    const float shownPerUnit =
        view_->scale() * fit_.scale / static_cast<float>(item.texture->density) * static_cast<float>(1 << picture.halved);
    const float acrossX = std::sqrt(t.a * t.a + t.b * t.b) * item.size.width / item.texture->size.width;
    const float acrossY = std::sqrt(t.c * t.c + t.d * t.d) * item.size.height / item.texture->size.height;
    return std::max(acrossX, acrossY) * shownPerUnit;
}

// The copies of the pictures made without them that this frame draws (what no cover
// hides) at half their pixels or less, drawn from them from this frame on; most
// pictures are never drawn so small, and never get any.
void Renderer::makeDueCopies(const engine::DrawList& list) {
    const auto& items = list.items();
    for (size_t i = firstDrawn_; i < items.size(); ++i) {
        const engine::DrawItem& item = items[i];
        if (item.kind != engine::DrawItem::Kind::Image || !item.texture || item.texture->size.width <= 0) continue;
        Pictures::Picture* picture = pictures_.copiesDue(*item.texture);
        if (!picture) continue;
        const float shown = shownPerPixel(item, *picture);
        if (shown <= 0 || shown > 0.5f) continue;  // nothing shown, or no copy drawn
        picture->copiesDue = false;
        copies_.make(*picture);
    }
}

// The picture's texture, or the smallest of its smaller copies that still has at least
// half as many pixels as it shows along its sharper axis: linear filtering never
// skips a pixel of what it samples.
GLuint Renderer::pictureAsShown(const engine::DrawItem& item, const Pictures::Picture& picture) const {
    if (!picture.smaller[0]) return picture.texture;
    float shownPerPixel = this->shownPerPixel(item, picture);
    GLuint texture = picture.texture;
    for (GLuint copy : picture.smaller) {
        if (!copy || shownPerPixel > 0.5f) break;
        texture = copy;
        shownPerPixel *= 2;
    }
    return texture;
}

// Where the quad may paint on the surface drawn on, within the whole view: its corners'
// box, a pixel wider each way (linear filtering never reaches past a quad's edge; the
// margin is for rounding), and the outline of its corners when it is turned. A picture
// whose pixels lie within a circle of its centre (a round one) paints within that
// circle too: when that is the tighter bound, its box and outline are the circle's.
Footprint Renderer::footprintOf(const Quad& quad, const PixelBox& whole) const {
    const Corners& c = quad.corners;
    const engine::Affine& t = quad.transform;
    const std::array<engine::Vec2, 4> corners{c.topLeft, c.topRight, c.bottomRight, c.bottomLeft};
    Footprint paint;
    paint.box = surfaceBox(t, corners);
    if (t.b != 0 || t.c != 0) {
        for (engine::Vec2 corner : corners) paint.outline[paint.corners++] = toSurface(t.apply(corner));
    }
    if (quad.reach > 0) {
        engine::Vec2 centre = (c.topLeft + c.bottomRight) * 0.5f, middle = t.apply(centre);
        float x = quad.reach * std::sqrt(t.a * t.a + t.c * t.c), y = quad.reach * std::sqrt(t.b * t.b + t.d * t.d);
        PixelBox round = paint.box.intersect(
            surfaceBox({}, {middle + engine::Vec2{-x, -y}, middle + engine::Vec2{x, -y}, middle + engine::Vec2{x, y},
                            middle + engine::Vec2{-x, y}}));
        if (round.area() < paint.box.area()) {
            paint.box = round;
            paint.corners = 0;
            for (engine::Vec2 unit : kAroundCircle) paint.outline[paint.corners++] = toSurface(t.apply(centre + unit * quad.reach));
        }
    }
    paint.box = paint.box.intersect(whole);
    return paint;
}

// The box of four design points, transformed, on the surface drawn on, a pixel wider each way.
PixelBox Renderer::surfaceBox(const engine::Affine& transform, const std::array<engine::Vec2, 4>& points) const {
    float left = std::numeric_limits<float>::max(), top = left, right = -left, bottom = -left;
    for (engine::Vec2 point : points) {
        engine::Vec2 at = toSurface(transform.apply(point));
        left = std::min(left, at.x);
        right = std::max(right, at.x);
        top = std::min(top, at.y);
        bottom = std::max(bottom, at.y);
    }
    auto clamp = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
    return {clamp(std::floor(left)) - 1, clamp(std::floor(top)) - 1, clamp(std::ceil(right)) + 1,
            clamp(std::ceil(bottom)) + 1};
}

// Design units to pixels of the surface drawn on (y down). Without a view (the warm-up)
// design units are those pixels.
engine::Vec2 Renderer::toSurface(engine::Vec2 design) const {
    return view_ ? origin_ + view_->designToView(design) * fit_.scale : design;
}

Renderer::Vertex Renderer::vertex(engine::Vec2 design, float u, float v, engine::Color4B color) const {
    engine::Vec2 out = toSurface(design);
    return {out.x / surface_.width * 2 - 1, 1 - out.y / surface_.height * 2, u, v, color.r, color.g, color.b, color.a};
}

void Renderer::addQuad(const Quad& quad, engine::Color4B color) {
    const Shading shading = quad.texture == white_         ? Shading::Colour
                            : color == engine::Color4B{} ? Shading::Plain
                                                         : Shading::Tinted;
    const engine::Affine& t = quad.transform;
    // Local y points up, a picture's rows go down: the top edge takes the first row.
    Batch state;
    state.texture = quad.texture;
    state.blend = quad.blend;
    state.shading = shading;
    state.colour = color;
    state.scissor = scissor_;
    addQuad(state, {vertex(t.apply(quad.corners.topLeft), 0, 0, color), vertex(t.apply(quad.corners.topRight), 1, 0, color),
             vertex(t.apply(quad.corners.bottomRight), 1, 1, color), vertex(t.apply(quad.corners.bottomLeft), 0, 1, color)});
}

bool Renderer::Batch::takes(const Batch& other) const {
    return texture == other.texture && blend == other.blend && shading == other.shading && scissor == other.scissor &&
           !other.clearFirst && (shading != Shading::Colour || colour == other.colour);
}

void Renderer::addQuad(const Batch& state, const std::array<Vertex, 4>& corners) {
    if (vertices_.size() / 4 == kMostQuads) submit();
    if (pending_.empty() || !pending_.back().takes(state)) {
        pending_.push_back(state);
        pending_.back().firstQuad = vertices_.size() / 4;
    }
    ++pending_.back().quads;
    vertices_.insert(vertices_.end(), corners.begin(), corners.end());
}

void Renderer::submit() {
    if (!vertices_.empty()) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                     GL_STREAM_DRAW);
    }
    for (const Batch& batch : pending_) drawBatch(batch);
    pending_.clear();
    vertices_.clear();
}

void Renderer::drawBatch(const Batch& batch) {
    if (appliedScissor_ != batch.scissor) {
        const PixelBox& box = batch.scissor;
        if (box.empty()) {
            glDisable(GL_SCISSOR_TEST);
        } else {
            glEnable(GL_SCISSOR_TEST);
            glScissor(box.left, box.top, box.right - box.left, box.bottom - box.top);
        }
        appliedScissor_ = box;
    }
    if (batch.clearFirst) {
        glClearColor(unit(background_.r), unit(background_.g), unit(background_.b), 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (batch.quads == 0) return;
    if (GLuint program = programs_[static_cast<size_t>(batch.shading)]; program != usedProgram_) {
        glUseProgram(program);
        usedProgram_ = program;
    }
    if (batch.shading == Shading::Colour) {
        glUniform4f(colourUniform_, unit(batch.colour.r), unit(batch.colour.g), unit(batch.colour.b), unit(batch.colour.a));
    }
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    // SDL's blend modes: normal keeps the destination's alpha meaningful, additive leaves it.
    switch (batch.blend) {
        case Blend::Opaque:
            glDisable(GL_BLEND);
            break;
        case Blend::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case Blend::Normal:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quads * 6), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(batch.firstQuad * 6 * sizeof(std::uint16_t)));
    ++batches_;
}

}  // namespace gles2

#include "hosts/gles2/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture.h"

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

// The most vertices one batch holds: its indices are 16-bit.
constexpr size_t kMostVertices = std::numeric_limits<std::uint16_t>::max();

// Whether a shader compiled or a program linked; when not, its log goes to ours.
template <typename Status, typename InfoLog>
bool built(GLuint object, GLenum status, Status getStatus, InfoLog getInfoLog, const char* failure) {
    GLint ok = GL_FALSE;
    getStatus(object, status, &ok);
    if (ok) return true;
    char message[512] = "";
    getInfoLog(object, sizeof message, nullptr, message);
    engine::logPrint(engine::LogPriority::Error, kTag, "%s: %s", failure, message);
    return false;
}

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    if (built(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "shader does not compile")) return shader;
    glDeleteShader(shader);
    return 0;
}

GLuint link(GLuint vertexShader, GLuint fragmentShader) {
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    if (built(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "program does not link")) return program;
    glDeleteProgram(program);
    return 0;
}

float unit(std::uint8_t channel) { return static_cast<float>(channel) / 255.0f; }

}  // namespace

OutputFit OutputFit::of(engine::Size view, engine::Size output) {
    if (view.width <= 0 || view.height <= 0) return {};
    float scale = std::min(output.width / view.width, output.height / view.height);
    return {scale, {(output.width - view.width * scale) / 2, (output.height - view.height * scale) / 2}};
}

Renderer::Renderer(TextRasterizer& text, engine::Color4B background) : texts_(text), background_(background) {}

Renderer::~Renderer() {
    if (white_) glDeleteTextures(1, &white_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (program_) glDeleteProgram(program_);
}

bool Renderer::init() {
    GLuint vertexShader = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertexShader || !fragmentShader) return false;
    program_ = link(vertexShader, fragmentShader);
    if (!program_) return false;
    positionAttribute_ = glGetAttribLocation(program_, "a_position");
    uvAttribute_ = glGetAttribLocation(program_, "a_uv");
    colourAttribute_ = glGetAttribLocation(program_, "a_colour");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = uploadTexture(white, 1, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    return vertexBuffer_ && indexBuffer_ && white_;
}

void Renderer::forgetContext() {
    program_ = vertexBuffer_ = indexBuffer_ = white_ = 0;
    pictures_.forgetContext();
    texts_.forgetContext();
    vertices_.clear();
    indices_.clear();
}

int Renderer::preload() {
    int decoded = pictures_.preload();
    warmUp();
    return decoded;
}

// Each picture as a tiny quad in both blend modes, and a fill; then the output is cleared.
void Renderer::warmUp() {
    begin({1, 1});
    const engine::Color4B white;
    auto tinyQuad = [&](GLuint texture, Blend blend) {
        addQuad(texture, blend, {}, Corners::box(1, 1), white);
        flush();
    };
    view_ = nullptr;
    pictures_.forEachDecoded([&](GLuint texture) {
        tinyQuad(texture, Blend::Additive);
        tinyQuad(texture, Blend::Normal);
    });
    tinyQuad(white_, Blend::Normal);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::begin(engine::Size output) {
    output_ = output;
    glViewport(0, 0, static_cast<GLsizei>(output.width), static_cast<GLsizei>(output.height));
    glDisable(GL_SCISSOR_TEST);
    glClearColor(unit(background_.r), unit(background_.g), unit(background_.b), 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(static_cast<GLuint>(positionAttribute_));
    glEnableVertexAttribArray(static_cast<GLuint>(uvAttribute_));
    glEnableVertexAttribArray(static_cast<GLuint>(colourAttribute_));
    glVertexAttribPointer(static_cast<GLuint>(positionAttribute_), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(static_cast<GLuint>(uvAttribute_), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(static_cast<GLuint>(colourAttribute_), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glEnable(GL_BLEND);
    batches_ = 0;
    batchTexture_ = 0;
}

void Renderer::draw(const engine::DrawList& list, const engine::GLView& view, engine::Size output) {
    begin(output);
    view_ = &view;
    fit_ = OutputFit::of(view.frameSize(), output);
    // Only the view's own area is drawn on: the margins keep the background colour.
    engine::Vec2 corner = fit_.toOutput({0, 0});
    GLint left = static_cast<GLint>(std::lround(corner.x));
    GLint top = static_cast<GLint>(std::lround(corner.y));
    GLsizei width = static_cast<GLsizei>(std::lround(view.frameSize().width * fit_.scale));
    GLsizei height = static_cast<GLsizei>(std::lround(view.frameSize().height * fit_.scale));
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, static_cast<GLint>(output.height) - top - height, width, height);
    for (const engine::DrawItem& item : list.items()) addItem(item);
    flush();
    texts_.endFrame();
}

void Renderer::addItem(const engine::DrawItem& item) {
    using Kind = engine::DrawItem::Kind;
    switch (item.kind) {
        case Kind::Image: return addImage(item);
        case Kind::Text: return addText(item);
        case Kind::Fill: return addFill(item);
    }
}

void Renderer::addImage(const engine::DrawItem& item) {
    if (!item.texture || item.texture->size.width <= 0) return;
    GLuint texture = pictures_.get(*item.texture);
    if (!texture) return;
    addQuad(texture, item.additive ? Blend::Additive : Blend::Normal, item.transform,
            Corners::box(item.size.width, item.size.height), item.color);
}

// The text at the pixel size it shows on screen, against the top left corner of the
// item's rectangle.
void Renderer::addText(const engine::DrawItem& item) {
    float pixelsPerUnit = view_->scale() * fit_.scale;
    int pixelSize = std::max(1, static_cast<int>(std::lround(item.fontSize * pixelsPerUnit)));
    TextTexture text = texts_.get(item.text, item.fontFile, pixelSize);
    if (!text.texture) return;
    float w = static_cast<float>(text.width) / pixelsPerUnit, h = static_cast<float>(text.height) / pixelsPerUnit;
    float top = item.size.height;
    addQuad(text.texture, Blend::Normal, item.transform, {{0, top}, {w, top}, {w, top - h}, {0, top - h}},
            item.color);
}

// A fill covers the visible area (the whole view).
void Renderer::addFill(const engine::DrawItem& item) {
    addQuad(white_, Blend::Normal, {}, Corners::box(item.size.width, item.size.height), item.color);
}

// Design units to clip space, through the view's pixels and the output's. Without a
// view (the warm-up) design units are output pixels.
Renderer::Vertex Renderer::vertex(engine::Vec2 design, float u, float v, engine::Color4B color) const {
    engine::Vec2 out = view_ ? fit_.toOutput(view_->designToView(design)) : design;
    return {out.x / output_.width * 2 - 1, 1 - out.y / output_.height * 2, u, v, color.r, color.g, color.b, color.a};
}

void Renderer::addQuad(GLuint texture, Blend blend, const engine::Affine& transform, const Corners& corners,
                       engine::Color4B color) {
    if (texture != batchTexture_ || blend != batchBlend_ || vertices_.size() + 4 > kMostVertices) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    auto first = static_cast<std::uint16_t>(vertices_.size());
    // Local y points up, a picture's rows go down: the top edge takes the first row.
    vertices_.push_back(vertex(transform.apply(corners.topLeft), 0, 0, color));
    vertices_.push_back(vertex(transform.apply(corners.topRight), 1, 0, color));
    vertices_.push_back(vertex(transform.apply(corners.bottomRight), 1, 1, color));
    vertices_.push_back(vertex(transform.apply(corners.bottomLeft), 0, 1, color));
    for (int corner : {0, 1, 2, 0, 2, 3}) indices_.push_back(static_cast<std::uint16_t>(first + corner));
}

void Renderer::flush() {
    if (indices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    // SDL's blend modes: normal keeps the destination's alpha meaningful, additive leaves it.
    if (batchBlend_ == Blend::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint16_t)),
                 indices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
    ++batches_;
    vertices_.clear();
    indices_.clear();
}

}  // namespace gles2

#include "hosts/gles2/gpu_copies.h"

#include "engine/log.h"
#include "hosts/gles2/programs.h"
#include "hosts/gles2/smaller_copies.h"

namespace gles2 {
namespace {

// The quad covers the whole copy; its picture coordinates are, for each output pixel,
// the centre of the top left pixel of its 2 x 2 block in the picture halved, which the
// varying carries exactly (an affine map); the picture is sampled at its pixels'
// centres, nearest, clamped to its edges, so a block past an odd side takes its last
// row or column twice, which weighs the same as taking it once.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec2 u_pixel;
varying vec2 v_uv;
void main() {
    vec4 a = texture2D(u_texture, v_uv);
    vec4 b = texture2D(u_texture, v_uv + vec2(u_pixel.x, 0.0));
    vec4 c = texture2D(u_texture, v_uv + vec2(0.0, u_pixel.y));
    vec4 d = texture2D(u_texture, v_uv + u_pixel);
    float weights = a.a + b.a + c.a + d.a;
    vec3 colour = a.rgb * a.a + b.rgb * b.a + c.rgb * c.a + d.rgb * d.a;
    gl_FragColor = vec4(weights > 0.0 ? colour / weights : vec3(0.0), weights / 4.0);
}
)";

void filter(GLuint texture, GLint how) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, how);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, how);
}

}  // namespace

GpuCopies::~GpuCopies() {
    if (program_) glDeleteProgram(program_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (corners_) glDeleteBuffers(1, &corners_);
}

bool GpuCopies::init() {
    program_ = buildProgram(kPlainVertexShader, kFragmentShader);
    if (program_) {
        glUseProgram(program_);
        glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
        pixelUniform_ = glGetUniformLocation(program_, "u_pixel");
        glGenFramebuffers(1, &framebuffer_);
        glGenBuffers(1, &corners_);
    }
    if (program_ && framebuffer_ && corners_) return true;
    engine::logPrint(engine::LogPriority::Warn, "gles2", "no smaller copies on the GPU: pictures drawn small may shimmer");
    failed_ = true;
    return false;
}

void GpuCopies::forgetContext() {
    program_ = framebuffer_ = corners_ = 0;
    failed_ = drawable_ = false;
}

void GpuCopies::make(Pictures::Picture& picture) {
    if (!picture.texture || failed_ || (!program_ && !init())) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glUseProgram(program_);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // x, y (clip space), u, v for each corner, from one buffer given each copy's.
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kUvAttribute);
    glDisableVertexAttribArray(kColourAttribute);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    GLuint from = picture.texture;
    int width = picture.width, height = picture.height;
    const std::vector<CopySize> sizes = smallerCopySizes(width, height);
    size_t made = 0;
    for (const CopySize& size : sizes) {
        GLuint copy = newTexture();
        if (!copy) break;  // (what is bound, the texture copied from, would be given the copy's size)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy, 0);
        // RGBA bytes can always be drawn into: asked once a context, since the answer
        // waits for the GPU to finish all it was given (a browser's process, a phone's).
        if (!drawable_ && !(drawable_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)) {
            glDeleteTextures(1, &copy);
            break;
        }
        // The copy's rows, top first, as the picture's, at the framebuffer's bottom first.
        const float right = (2.0f * static_cast<float>(size.width) - 0.5f) / static_cast<float>(width);
        const float bottom = (2.0f * static_cast<float>(size.height) - 0.5f) / static_cast<float>(height);
        const float left = -0.5f / static_cast<float>(width), top = -0.5f / static_cast<float>(height);
        const float corners[] = {-1, -1, left, top, 1, -1, right, top, -1, 1, left, bottom, 1, 1, right, bottom};
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
        glViewport(0, 0, size.width, size.height);
        glUniform2f(pixelUniform_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
        filter(from, GL_NEAREST);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        filter(from, GL_LINEAR);
        picture.smaller[made++] = copy;
        from = copy;
        width = size.width;
        height = size.height;
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (made < sizes.size()) {
        engine::logPrint(engine::LogPriority::Warn, "gles2", "%zu of the %zu smaller copies of a %d x %d picture cannot be made",
                         sizes.size() - made, sizes.size(), picture.width, picture.height);
    }
}

}  // namespace gles2

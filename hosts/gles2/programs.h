// Building the renderer's shader programs: every program takes its vertices' position,
// picture coordinates and colour at the same attribute places, so one vertex layout
// serves all. Plain GLES2 calls.
#pragma once

#include <GLES2/gl2.h>

namespace gles2 {

constexpr GLuint kPositionAttribute = 0, kUvAttribute = 1, kColourAttribute = 2;

// A quad's corners and picture coordinates as they are, with no colour.
constexpr const char* kPlainVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
varying vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

// The program of the two shaders' sources (attributes "a_position", "a_uv" and
// "a_colour" at the places above); 0, with the compiler's or linker's log in ours, on failure.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace gles2

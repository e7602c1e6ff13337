/*
 * Turns a pair of shader sources into a linked program. Each source is compiled on its own, then
 * both are attached and linked, and one shared check logs whichever step fails. A failure deletes
 * the objects made so far and gives 0, so the caller has nothing to release. A GL context must be
 * current.
 */
#include "hosts/gles2/programs.h"

#include "engine/log.h"

namespace gles2 {
namespace {

// Whether a shader compiled or a program linked; when not, its log goes to ours.
template <typename Status, typename InfoLog>
bool built(GLuint object, GLenum status, Status getStatus, InfoLog getInfoLog, const char* failure) {
    GLint ok = GL_FALSE;
    getStatus(object, status, &ok);
    if (ok) return true;
    // Starts empty, so that it prints as nothing if no log is written.
    char message[512] = "";
    getInfoLog(object, sizeof message, nullptr, message);
    engine::logPrint(engine::LogPriority::Error, "gles2", "%s: %s", failure, message);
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

}  // namespace

GLuint buildProgram(const char* vertexSource, const char* fragmentSource) {
    GLuint vertexShader = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentSource);
    // Tested after both compilations, so one run logs the errors of both shaders.
    if (!vertexShader || !fragmentShader) {
        if (vertexShader) glDeleteShader(vertexShader);
        if (fragmentShader) glDeleteShader(fragmentShader);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    // Attribute places take effect at linking, so they are bound before it.
    glBindAttribLocation(program, kPositionAttribute, "a_position");
    glBindAttribLocation(program, kUvAttribute, "a_uv");
    glBindAttribLocation(program, kColourAttribute, "a_colour");
    glLinkProgram(program);
    // An attached shader is only marked here, and goes with its program.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    if (built(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "program does not link")) return program;
    glDeleteProgram(program);
    return 0;
}

}  // namespace gles2

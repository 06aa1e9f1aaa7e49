/*
 * Builds GL programs from sources that carry no version line: both stages are compiled with the
 * header for the current context in front, then linked. A failure deletes the objects made so far,
 * leaves the driver's log in error and returns 0. A GL context must be current.
 */
#include "platform/render/gl/gl_shader.h"

namespace kestrel::gl {

const char* versionHeader() {
  return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

namespace {
GLuint compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  // GL joins the strings in order, which puts #version first as GLSL demands; null lengths mean
  // both are null-terminated.
  const char* parts[2] = {versionHeader(), source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof log, &n, log);
    error =
        std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + std::string(log, n);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked here and go when the program goes, so the caller has one
  // object to delete.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    GLsizei n = 0;
    glGetProgramInfoLog(p, sizeof log, &n, log);
    error = "link: " + std::string(log, n);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace kestrel::gl

// GLSL compile and link with readable errors.
#include "platform/render/ShaderProgram.h"

#include "platform/render/Gl.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

namespace bw::render {
namespace {

// The bodies are written in the subset GLSL 3.30 core and GLSL ES 3.00 share.
#ifdef __EMSCRIPTEN__
constexpr const char* kHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr const char* kHeader = "#version 330 core\nprecision highp float;\n";
#endif

GLuint Compile(GLenum type, std::string_view body) {
  const std::string source = std::string(kHeader) + std::string(body);
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("Shader compile failed: ") + log);
  }
  return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view vertexBody, std::string_view fragmentBody) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody);
  GLuint fs = 0;
  try {
    fs = Compile(GL_FRAGMENT_SHADER, fragmentBody);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    glDeleteProgram(program_);
    throw std::runtime_error(std::string("Shader link failed: ") + log);
  }
}

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

void ShaderProgram::Use() const { glUseProgram(program_); }

int ShaderProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const int loc = glGetUniformLocation(program_, name);
  uniforms_.emplace(name, loc);
  return loc;
}

void ShaderProgram::Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
void ShaderProgram::Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
void ShaderProgram::Set(const char* name, const glm::vec2& v) {
  glUniform2fv(Uniform(name), 1, glm::value_ptr(v));
}
void ShaderProgram::Set(const char* name, const glm::vec3& v) {
  glUniform3fv(Uniform(name), 1, glm::value_ptr(v));
}
void ShaderProgram::Set(const char* name, const glm::vec4& v) {
  glUniform4fv(Uniform(name), 1, glm::value_ptr(v));
}
void ShaderProgram::Set(const char* name, const glm::mat4& v) {
  glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace bw::render

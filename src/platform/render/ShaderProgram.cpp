// GLSL compile and link with readable errors, late building and the program cache.
// Depends on: ShaderProgram.h, ProgramCache.h, libepoxy.
#include "platform/render/ShaderProgram.h"

#include "platform/render/Gl.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

#include "platform/render/ProgramCache.h"

namespace bw::render {
namespace {

// The bodies are written in the subset GLSL 3.30 core and GLSL ES 3.00 share.
#ifdef __EMSCRIPTEN__
constexpr const char* kHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr const char* kHeader = "#version 330 core\nprecision highp float;\n";
#endif

GLuint Compile(GLenum type, const std::string& body) {
  const std::string source = std::string(kHeader) + body;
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

ShaderProgram::ShaderProgram(std::string_view vertexBody, std::string_view fragmentBody,
                             std::vector<std::pair<std::string, int>> samplers, std::shared_ptr<ProgramCache> cache)
    : vertex_(vertexBody), fragment_(fragmentBody), samplers_(std::move(samplers)), cache_(std::move(cache)) {}

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

void ShaderProgram::CompileAndLink() {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex_);
  GLuint fs = 0;
  try {
    fs = Compile(GL_FRAGMENT_SHADER, fragment_);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
#ifndef __EMSCRIPTEN__  // the browser build has no program cache
  if (cache_) glProgramParameteri(program_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
  glLinkProgram(program_);
  glDetachShader(program_, vs);
  glDetachShader(program_, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("Shader link failed: ") + log);
  }
}

void ShaderProgram::Build() {
  if (program_) return;
  program_ = glCreateProgram();
  const std::string key = cache_ ? ProgramCache::Key(std::string(kHeader) + vertex_, std::string(kHeader) + fragment_) : "";
  try {
    if (!cache_ || !cache_->Load(program_, key)) {
      if (cache_) {
        // A refused binary may leave the program unusable: start from a fresh one.
        glDeleteProgram(program_);
        program_ = glCreateProgram();
      }
      CompileAndLink();
      if (cache_) cache_->Store(program_, key);
    }
  } catch (...) {
    glDeleteProgram(program_);
    program_ = 0;
    throw;
  }
  if (!samplers_.empty()) {
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program_);
    for (const auto& [name, unit] : samplers_) glUniform1i(glGetUniformLocation(program_, name.c_str()), unit);
    glUseProgram(static_cast<GLuint>(previous));
  }
}

void ShaderProgram::Use() {
  Build();
  glUseProgram(program_);
}

int ShaderProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  Build();
  const int loc = glGetUniformLocation(program_, name);
  uniforms_.emplace(name, loc);
  return loc;
}

void ShaderProgram::Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
void ShaderProgram::Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
void ShaderProgram::Set(const char* name, const glm::vec2& v) { glUniform2fv(Uniform(name), 1, glm::value_ptr(v)); }
void ShaderProgram::Set(const char* name, const glm::vec3& v) { glUniform3fv(Uniform(name), 1, glm::value_ptr(v)); }
void ShaderProgram::Set(const char* name, const glm::vec4& v) { glUniform4fv(Uniform(name), 1, glm::value_ptr(v)); }
void ShaderProgram::Set(const char* name, const glm::mat4& v) {
  glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace bw::render

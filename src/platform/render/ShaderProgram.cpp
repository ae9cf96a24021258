// GLSL compile and link with readable errors, late building and the program cache.
// Depends on: ShaderProgram.h, ProgramCache.h, libepoxy.
#include "platform/render/ShaderProgram.h"

#include "platform/render/Gl.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <utility>

#include "platform/render/ProgramCache.h"

namespace bw::render {
namespace {

// The bodies are written in the subset GLSL 3.30 core and GLSL ES 3.00 share.
#ifdef __EMSCRIPTEN__
constexpr const char* kHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr const char* kHeader = "#version 330 core\nprecision highp float;\n";
#endif

GLuint Submit(GLenum type, const std::string& body) {
  const std::string source = std::string(kHeader) + body;
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

// The driver's log when the shader did not compile; empty when it did.
std::string CompileLog(GLuint shader) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  char log[2048] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  return log[0] ? log : "no log";
}

// Throws with the driver's log (and deletes the shader) when it did not compile.
void CheckCompiled(GLuint shader) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("Shader compile failed: ") + log);
  }
}

// Throws with the driver's log when the program did not link; the caller still owns it.
void ThrowUnlessLinked(GLuint program) {
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("Shader link failed: ") + log);
  }
}

GLuint Compile(GLenum type, const std::string& body) {
  const GLuint shader = Submit(type, body);
  CheckCompiled(shader);
  return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view vertexBody, std::string_view fragmentBody,
                             std::vector<std::pair<std::string, int>> samplers, std::shared_ptr<ProgramCache> cache)
    : vertex_(vertexBody), fragment_(fragmentBody), samplers_(std::move(samplers)), cache_(std::move(cache)) {}

ShaderProgram::~ShaderProgram() {
  if (vs_) glDeleteShader(vs_);
  if (fs_) glDeleteShader(fs_);
  if (program_) glDeleteProgram(program_);
}

void ShaderProgram::StartBuild() {
  if (program_) return;
  if (cache_) {
    Build();
    return;
  }
  program_ = glCreateProgram();
  vs_ = Submit(GL_VERTEX_SHADER, vertex_);
  fs_ = Submit(GL_FRAGMENT_SHADER, fragment_);
  glAttachShader(program_, vs_);
  glAttachShader(program_, fs_);
  glLinkProgram(program_);
  pending_ = true;
}

void ShaderProgram::FinishLink() {
  const GLuint vs = std::exchange(vs_, 0), fs = std::exchange(fs_, 0);
  // A program links only when both its shaders compiled, so a linked one is the one question
  // asked (each waits on a browser's GPU process). Otherwise compile errors come first: their
  // logs say more than the failed link's.
  GLint linked = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  std::string failure;
  if (!linked) {
    failure = CompileLog(vs);
    if (failure.empty()) failure = CompileLog(fs);
  }
  glDetachShader(program_, vs);
  glDetachShader(program_, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (!failure.empty()) throw std::runtime_error("Shader compile failed: " + failure);
  if (!linked) ThrowUnlessLinked(program_);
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
  ThrowUnlessLinked(program_);
}

void ShaderProgram::Build() {
  // Without a cache the sources and the link are handed over together and the result is asked
  // for once: each question to a browser's GPU process waits for its answer.
  if (!program_ && !cache_) StartBuild();
  if (pending_) {
    // The second half of StartBuild: the result is checked only now.
    pending_ = false;
    try {
      FinishLink();
    } catch (...) {
      glDeleteProgram(program_);
      program_ = 0;
      throw;
    }
    SetSamplers();
    return;
  }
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
  SetSamplers();
}

void ShaderProgram::SetSamplers() {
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

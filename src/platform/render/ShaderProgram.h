// ShaderProgram: compiles and links a GLSL vertex/fragment pair and caches uniform locations.
// Sources are written once in the common subset of GLSL 330 core and GLSL ES 300; the header
// line is added here so the phone build can swap it. Needs a current GL context.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

namespace bw::render {

class ShaderProgram {
 public:
  // Throws std::runtime_error with the driver's log when compiling or linking fails.
  ShaderProgram(std::string_view vertexBody, std::string_view fragmentBody);
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ~ShaderProgram();

  void Use() const;
  int Uniform(const char* name);
  void Set(const char* name, float v);
  void Set(const char* name, int v);
  void Set(const char* name, const glm::vec2& v);
  void Set(const char* name, const glm::vec3& v);
  void Set(const char* name, const glm::vec4& v);
  void Set(const char* name, const glm::mat4& v);

 private:
  unsigned program_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace bw::render

// ShaderProgram: a GLSL vertex/fragment pair, built when first used (or when asked), with cached
// uniform locations. Building late lets the first frame pay only for the programs it draws
// with; the renderer builds the rest a frame at a time afterwards. A ProgramCache, when given
// and offered by the driver, keeps linked programs between runs. Sources are written once in
// the common subset of GLSL 330 core and GLSL ES 300; the header line is added here so the
// phone build can swap it. Needs a current GL context.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace bw::render {

class ProgramCache;

class ShaderProgram {
 public:
  // `samplers` are texture units set once the program is built. Nothing is compiled here.
  ShaderProgram(std::string_view vertexBody, std::string_view fragmentBody,
                std::vector<std::pair<std::string, int>> samplers = {},
                std::shared_ptr<ProgramCache> cache = nullptr);
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ~ShaderProgram();

  // Compiles and links now unless already built (or loads the cached program). Throws
  // std::runtime_error with the driver's log when compiling or linking fails. Leaves the
  // previously bound program bound.
  void Build();
  bool built() const { return program_ != 0 && !pending_; }
  // The first half of a build spread over two frames: hands the sources to the driver and asks
  // for the link, without waiting for either (a browser compiles in its GPU process, and asking
  // for the result at once would stall the page until it is done). The next Build, or any
  // use, checks the result. Without a program cache only; otherwise the same as Build.
  void StartBuild();
  bool building() const { return pending_; }

  // Builds first when needed.
  void Use();
  int Uniform(const char* name);
  void Set(const char* name, float v);
  void Set(const char* name, int v);
  void Set(const char* name, const glm::vec2& v);
  void Set(const char* name, const glm::vec3& v);
  void Set(const char* name, const glm::vec4& v);
  void Set(const char* name, const glm::mat4& v);

 private:
  void CompileAndLink();
  void FinishLink();
  void SetSamplers();

  std::string vertex_, fragment_;
  std::vector<std::pair<std::string, int>> samplers_;
  std::shared_ptr<ProgramCache> cache_;
  unsigned program_ = 0;
  // Between StartBuild and the check of its result: the shaders are kept for their logs.
  bool pending_ = false;
  unsigned vs_ = 0, fs_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace bw::render

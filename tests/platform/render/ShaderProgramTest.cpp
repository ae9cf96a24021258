// ShaderProgram on a real GL context: a build spread over two calls gives a usable program,
// and its compile and link faults are still reported, with the driver's log, by the second
// call. Needs a display (Xvfb is enough); skipped without one and in the sanitizer build
// (the GL driver's allocations at exit look like leaks there).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/render/Gl.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/TestWindow.h"
#include "platform/render/Window.h"

namespace bw::render {
namespace {

std::unique_ptr<Window> OpenHiddenWindow(std::string& whyNot) { return testing::OpenTestWindow(64, 64, whyNot); }

constexpr const char* kVertex = "in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
constexpr const char* kFragment = "uniform vec4 uTint;\nout vec4 colour;\nvoid main() { colour = uTint; }\n";

TEST(ShaderProgram, ABuildStartedInOneCallIsCheckedAndUsableAfterTheNext) {
  std::string whyNot;
  auto window = OpenHiddenWindow(whyNot);
  if (!window) GTEST_SKIP() << whyNot;

  ShaderProgram good(kVertex, kFragment);
  good.StartBuild();
  EXPECT_TRUE(good.building());
  EXPECT_FALSE(good.built()) << "not built until its result is checked";
  good.Build();
  EXPECT_TRUE(good.built());
  EXPECT_FALSE(good.building());
  EXPECT_GE(good.Uniform("uTint"), 0);

  // Used while still building: the use finishes the build first.
  ShaderProgram used(kVertex, kFragment);
  used.StartBuild();
  used.Use();
  EXPECT_TRUE(used.built());
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_NE(current, 0);

  // Faults surface at the check, with the driver's words, and leave the program unbuilt.
  struct Case {
    const char* vertex;
    const char* fragment;
    const char* expected;
  };
  const Case cases[] = {
      {kVertex, "out vec4 colour;\nvoid main() { colour = vec4(1.0) + nothing; }\n", "Shader compile failed"},
      {"in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0) }\n", kFragment, "Shader compile failed"},
      // Both compile, but the two stages disagree on the type of the value passed between them.
      {"in vec3 aPos;\nout vec3 vPass;\nvoid main() { vPass = aPos; gl_Position = vec4(aPos, 1.0); }\n",
       "in vec4 vPass;\nout vec4 colour;\nvoid main() { colour = vPass; }\n", "Shader link failed"},
  };
  // Each both started ahead and built in one go, which hands everything over at once too.
  for (const Case& c : cases) {
    for (const bool startedAhead : {true, false}) {
      ShaderProgram bad(c.vertex, c.fragment);
      if (startedAhead) bad.StartBuild();
      try {
        bad.Build();
        ADD_FAILURE() << "built a broken program: " << c.expected << (startedAhead ? " (started ahead)" : "");
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      }
      EXPECT_FALSE(bad.built());
      EXPECT_FALSE(bad.building());
    }
  }
}

}  // namespace
}  // namespace bw::render

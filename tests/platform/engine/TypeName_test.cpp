// Readable type names: plain class names read the same on every build; malformed text is
// handed back unchanged rather than read past its end.
#include "platform/engine/TypeName.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "platform/engine/Errors.h"

namespace bw {
namespace {
struct LocalKind {};
}  // namespace

TEST(TypeName, PlainAndNestedClassNames) {
  const struct {
    const char* mangled;
    const char* readable;
  } cases[] = {
      {"3Foo", "Foo"},
      {"N2bw3kit8AnimalAIE", "bw::kit::AnimalAI"},
      {"N2bw12_GLOBAL__N_19LocalKindE", "bw::(anonymous namespace)::LocalKind"},
      {"N2bw11KitFieldBoxE", "bw::KitFieldBox"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadableTypeName(c.mangled), c.readable) << c.mangled;
  EXPECT_EQ(ReadableTypeName(typeid(EngineError).name()), "bw::EngineError");
  EXPECT_EQ(ReadableTypeName(typeid(LocalKind).name()), "bw::(anonymous namespace)::LocalKind");
}

TEST(TypeName, MalformedTextComesBackUnchanged) {
  // Lengths past the end, a missing 'E', trailing text, and empty input.
  for (const char* bad : {"9Foo", "N2bw3Foo", "N2bwE3Foo", "3Foox", "N99999999999999999999xE", "NE", ""})
    EXPECT_EQ(ReadableTypeName(bad), bad) << bad;
  EXPECT_EQ(ReadableTypeName(nullptr), "");
}

}  // namespace bw

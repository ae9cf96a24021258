// The register of class-wide fields: registering through the type builder (named or not) puts a
// field on the list, one ResetAll clears every kind of field, and registering twice, as
// registration functions may, keeps one entry.
// Depends on: the engine, GoogleTest.
#include "platform/engine/ClassWideFields.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineTestKit.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {
namespace {

class Shared : public Component {
 public:
  static void Register(TypeRegistry& r) {
    r.Add<Shared>("ClassWideShared")
        .Static("count", &Shared::count)
        .Static("on", &Shared::on)
        .Static("label", &Shared::label)
        .ClassWide(&Shared::instance);
  }
  static int32_t count;
  static bool on;
  static std::string label;
  static Ref<Shared> instance;
};
int32_t Shared::count = 0;
bool Shared::on = false;
std::string Shared::label;
Ref<Shared> Shared::instance;

class ClassWideFieldsTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Shared::Register(TypeRegistry::Global());
  }
};

TEST_F(ClassWideFieldsTest, OneResetClearsEveryRegisteredField) {
  SceneObject& o = engine_->NewScene("t").CreateObject("Holder");
  Shared::instance = o.AddComponent<Shared>();
  Shared::count = 7;
  Shared::on = true;
  Shared::label = "kept";
  ClassWideFields::ResetAll();
  EXPECT_EQ(Shared::count, 0);
  EXPECT_FALSE(Shared::on);
  EXPECT_EQ(Shared::label, "");
  EXPECT_FALSE(Shared::instance.assigned());
  // Only the static fields named for scripts are visible as fields.
  const TypeInfo* info = TypeRegistry::Global().Of<Shared>();
  ASSERT_NE(info, nullptr);
  EXPECT_NE(info->FindField("count"), nullptr);
  EXPECT_EQ(info->FindField("instance"), nullptr);
}

TEST_F(ClassWideFieldsTest, RegisteringAgainKeepsOneEntry) {
  const std::size_t before = ClassWideFields::Count();
  Shared::Register(TypeRegistry::Global());
  ClassWideFields::Track(&Shared::count);
  EXPECT_EQ(ClassWideFields::Count(), before);
}

}  // namespace
}  // namespace bw

// The type registry: lookups by name and C++ type, idempotent registration, fields read and
// written by name, class-wide fields, operations called by name with converted arguments,
// routines started through operations, base types and abstract types.
// Depends on: the engine, EngineTestKit.
#include "platform/engine/TypeRegistry.h"

#include <gtest/gtest.h>

#include "EngineTestKit.h"

namespace bw {
namespace {

using test::FieldBox;
using test::Marker;

// Checks the registry through three small component types and the kit's FieldBox and Marker. Each
// type registers itself by name with pointers to its members; the tests then look up the TypeInfo
// and use its field accessors and operations on live components, comparing with the plain C++
// members. Animal and Deer form a base and derived pair, and Shape stands for a type that cannot
// be created. The registry is global, so SetUp registers the same types again before each test and
// relies on that replacing the earlier entries. The base must be registered before the type that
// names it.
class Animal : public Component {
 public:
  static void Register(TypeRegistry& r) {
    r.Add<Animal>("RegAnimal").Field("hp", &Animal::hp).Op("Hit", &Animal::Hit).Op("Blink", &Animal::Blink);
  }
  void Hit() { --hp; }
  // The two increments lie on either side of the wait, so the count tells how far the routine has
  // got: 1 while it is waiting, 2 once it has been resumed.
  Routine Blink() {
    ++blinks;
    co_await NextFrame{};
    ++blinks;
  }
  int32_t hp = 3;
  int blinks = 0;
};

class Deer : public Animal {
 public:
  static void Register(TypeRegistry& r) {
    r.Add<Deer>("RegDeer").Field("speed", &Deer::speed).Op("Run", &Deer::Run);
    // The C++ inheritance alone does not tell the registry about the base; the link is made here
    // by name. An unknown base name throws MissingError, so RegAnimal has to exist by now.
    r.SetBase("RegDeer", "RegAnimal");
  }
  void Run() { ran = true; }
  float speed = 1;
  bool ran = false;
};

class Shape : public Component {
 public:
  static void Register(TypeRegistry& r) { r.Add<Shape>("RegShape"); }
  // Being pure virtual, this makes the class abstract, so its registry entry has no create
  // function.
  virtual float Area() const = 0;
};

class TypeRegistryTest : public test::KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    Animal::Register(reg());
    Deer::Register(reg());
    Shape::Register(reg());
    scene_ = &engine_->NewScene("t");
  }
  static TypeRegistry& reg() { return TypeRegistry::Global(); }
  static const TypeInfo& Type(const char* name) {
    const TypeInfo* t = reg().Find(name);
    // Throwing with the name makes a missing registration fail the test readably instead of
    // returning a reference through a null pointer.
    if (!t) throw std::runtime_error(std::string("not registered: ") + name);
    return *t;
  }
  Scene* scene_ = nullptr;
};

TEST_F(TypeRegistryTest, FindsTypesByNameAndByCppType) {
  const TypeInfo& box = Type("KitFieldBox");
  // Addresses are compared, not contents: lookups by name and by C++ type must lead to the same
  // entry.
  EXPECT_EQ(reg().Of<FieldBox>(), &box);
  EXPECT_EQ(box.cppType, std::type_index(typeid(FieldBox)));
  EXPECT_EQ(reg().Find("kitfieldbox"), nullptr) << "names are exact";
  EXPECT_EQ(reg().Find("Nope"), nullptr);
  const auto all = reg().All();
  EXPECT_NE(std::find(all.begin(), all.end(), &box), all.end());
  // Components made in code learn their registered type.
  EXPECT_EQ(scene_->CreateObject("O").AddComponent<FieldBox>().type(), &box);
}

TEST_F(TypeRegistryTest, RegisteringAgainReplacesInsteadOfAdding) {
  const TypeInfo* before = reg().Find("KitFieldBox");
  // The sizes are copied before registering again because `before` points at the live entry, whose
  // lists would show any duplicates added below.
  const size_t fields = before->fields.size(), ops = before->ops.size();
  FieldBox::Register(reg());
  FieldBox::Register(reg());
  EXPECT_EQ(reg().Find("KitFieldBox"), before) << "components keep pointing at the same entry";
  EXPECT_EQ(before->fields.size(), fields);
  EXPECT_EQ(before->ops.size(), ops);
  // Deer's Register both adds the type and links its base, so the IsA check covers the result of
  // the two steps together.
  Deer::Register(reg());
  EXPECT_TRUE(Type("RegDeer").IsA(Type("RegAnimal"))) << "the base survives registering again";
}

TEST_F(TypeRegistryTest, PlainFieldsAreReadAndWrittenByName) {
  FieldBox& box = scene_->CreateObject("O").AddComponent<FieldBox>();
  const TypeInfo& t = Type("KitFieldBox");
  struct Case {
    const char* field;
    Value value;
  };
  for (const Case& c : {Case{"i", int32_t{-7}}, Case{"f", 2.5f}, Case{"b", true}, Case{"s", std::string("hi")},
                        Case{"mood", int32_t{2}}}) {
    const FieldInfo* f = t.FindField(c.field);
    ASSERT_NE(f, nullptr) << c.field;
    ASSERT_TRUE(f->set && f->get) << c.field;
    f->set(&box, c.value);
    // Comparing the printed text lets one check serve the int, float, bool, string and enum fields
    // alike.
    EXPECT_EQ(ValueToText(f->get(&box)), ValueToText(c.value)) << c.field;
  }
  EXPECT_EQ(box.i, -7);
  // The enum field is written as a plain integer: 2 comes out as Mood::Fleeing.
  EXPECT_EQ(box.mood, test::Mood::Fleeing);
  // A value of the wrong kind is refused; a whole number is fine for a float.
  EXPECT_THROW(t.FindField("i")->set(&box, std::string("7")), MissingError);
  // There is no conversion between int and bool: even 1 is refused for a bool field.
  EXPECT_THROW(t.FindField("b")->set(&box, int32_t{1}), MissingError);
  t.FindField("f")->set(&box, int32_t{4});
  EXPECT_EQ(box.f, 4.0f);
  // Vectors and references are not plain values.
  EXPECT_FALSE(t.FindField("v")->get);
  EXPECT_FALSE(t.FindField("obj")->set);
  // Reference fields have no plain setter but still report what they refer to through their kind.
  EXPECT_EQ(t.FindField("obj")->kind, FieldKind::Object);
  EXPECT_EQ(t.FindField("markers")->kind, FieldKind::ComponentList);
}

TEST_F(TypeRegistryTest, ClassWideFieldsNeedNoInstance) {
  const FieldInfo* f = Type("KitFieldBox").FindField("Shared");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isStatic);
  EXPECT_FALSE(f->load) << "scene files cannot set class-wide fields";
  // No component is needed for a class-wide field, so the instance pointer may be null for both
  // set and get.
  f->set(nullptr, int32_t{11});
  EXPECT_EQ(FieldBox::Shared, 11);
  FieldBox::Shared = 5;
  EXPECT_EQ(std::get<int32_t>(f->get(nullptr)), 5);
  // The value belongs to the class and would otherwise stay at 5 for whichever test runs next.
  FieldBox::Shared = 0;
}

TEST_F(TypeRegistryTest, OperationsConvertTheirArguments) {
  FieldBox& box = scene_->CreateObject("O").AddComponent<FieldBox>();
  const TypeInfo& t = Type("KitFieldBox");
  // The result of FindOp is used unchecked, so the names passed to this helper must be registered
  // operations; an unknown name gives null.
  auto call = [&](const char* op, std::vector<Value> args) { t.FindOp(op)->invoke(box, args); };
  call("Add", {int32_t{3}});
  call("Add", {int32_t{4}});
  EXPECT_EQ(box.i, 7);
  box.f = 2;
  call("Scale", {int32_t{3}});
  call("Scale", {0.5f});
  // 2 * 3 * 0.5 = 3. The first call passes an integer to a float parameter, the second passes a
  // float directly.
  EXPECT_EQ(box.f, 3.0f);
  call("Say", {std::string("hello")});
  EXPECT_EQ(box.s, "hello");
  call("Toggle", {true});
  EXPECT_TRUE(box.b);
  EXPECT_EQ(t.FindOp("Add")->params, std::vector<ArgKind>{ArgKind::Int});

  struct Bad {
    const char* op;
    std::vector<Value> args;
  };
  // Covers too few and too many arguments, a fraction for an int, a number for a string, a string
  // for a bool, and an argument to an operation that takes none.
  for (const Bad& b : {Bad{"Add", {}}, Bad{"Add", {int32_t{1}, int32_t{2}}}, Bad{"Add", {1.5f}},
                       Bad{"Say", {int32_t{1}}}, Bad{"Toggle", {std::string("yes")}}, Bad{"Ping", {true}}}) {
    try {
      call(b.op, b.args);
      ADD_FAILURE() << b.op << " accepted bad arguments";
    } catch (const MissingError& e) {
      // The message must name the operation, so whoever reads the error can tell which call was
      // wrong.
      EXPECT_NE(std::string(e.what()).find(std::string("operation '") + b.op + "'"), std::string::npos) << e.what();
    }
  }
  // Still 3 + 4 from the accepted calls: the refused Add calls changed nothing.
  EXPECT_EQ(box.i, 7);
  EXPECT_EQ(t.FindOp("Nope"), nullptr);
}

TEST_F(TypeRegistryTest, RoutineOperationsStartTheRoutine) {
  Animal& a = scene_->CreateObject("A").AddComponent<Animal>();
  // Invoking an operation that returns a Routine also starts it; no separate StartRoutine call is
  // needed.
  Type("RegAnimal").FindOp("Blink")->invoke(a, {});
  EXPECT_EQ(a.blinks, 1) << "it runs up to its first wait at once";
  Frames(1);
  EXPECT_EQ(a.blinks, 2);
}

TEST_F(TypeRegistryTest, DerivedTypesInheritFieldsAndOperations) {
  const TypeInfo& deer = Type("RegDeer");
  const TypeInfo& animal = Type("RegAnimal");
  EXPECT_TRUE(deer.IsA(animal));
  EXPECT_FALSE(animal.IsA(deer));
  // The pointers are equal because a lookup on the derived type reaches the base's own entry, not
  // a copy of it.
  EXPECT_EQ(deer.FindField("hp"), animal.FindField("hp"));
  Deer& d = scene_->CreateObject("D").AddComponent<Deer>();
  deer.FindOp("Hit")->invoke(d, {});
  deer.FindOp("Run")->invoke(d, {});
  // One Hit through the derived type's entry takes hp from its initial 3 to 2.
  EXPECT_EQ(d.hp, 2);
  EXPECT_TRUE(d.ran);
  EXPECT_EQ(engine_->FindNewest(animal), &d) << "a deer is found as an animal";
  EXPECT_THROW(reg().SetBase("RegDeer", "Nope"), MissingError);

  // Scene files may set inherited fields on the derived type.
  auto s = test::BuildScene(R"({"objects":[{"name":"D","components":[{"type":"RegDeer","fields":{"hp":9,"speed":2}}]}]})");
  Deer* loaded = s->Find("D")->GetComponent<Deer>();
  EXPECT_EQ(loaded->hp, 9);
  EXPECT_EQ(loaded->speed, 2.0f);
}

TEST_F(TypeRegistryTest, AbstractTypesCannotBeMade) {
  const TypeInfo& shape = Type("RegShape");
  EXPECT_FALSE(shape.create);
  // Creating through the TypeInfo fails with an error the caller can catch, not with a call
  // through the empty create function.
  EXPECT_THROW(scene_->CreateObject("S").AddComponent(shape), MissingError);
}

TEST_F(TypeRegistryTest, ReferenceFieldsHandOutTheirTargetsChecked) {
  SceneObject& o = scene_->CreateObject("O");
  FieldBox& box = o.AddComponent<FieldBox>();
  Marker& m = scene_->CreateObject("M").AddComponent<Marker>();
  const TypeInfo& t = Type("KitFieldBox");
  // An unset reference is reported as an error on access, so the function can hand out a plain C++
  // reference.
  EXPECT_THROW(t.FindField("obj")->object(&box, 0), NullReferenceError);
  box.obj = o;
  box.marker = m;
  box.markers.push_back(m);
  EXPECT_EQ(&t.FindField("obj")->object(&box, 0), &o);
  EXPECT_EQ(&t.FindField("marker")->component(&box, 0), &m);
  // Asking a component reference for an object gives the object that owns the component.
  EXPECT_EQ(&t.FindField("marker")->object(&box, 0), &m.gameObject());
  EXPECT_EQ(&t.FindField("markers")->component(&box, 0), &m);
  // The list holds one marker, so index 1 is the first one past its end. The negative index below
  // is refused in the same way.
  EXPECT_THROW(t.FindField("markers")->component(&box, 1), IndexOutOfRangeError);
  EXPECT_THROW(t.FindField("objs")->object(&box, -1), IndexOutOfRangeError);
}

TEST_F(TypeRegistryTest, ValuesPrintForMessages) {
  SceneObject& o = scene_->CreateObject("Canvas").CreateChild("Panel");
  EXPECT_EQ(ValueToText(Value{}), "none");
  EXPECT_EQ(ValueToText(int32_t{7}), "7");
  EXPECT_EQ(ValueToText(0.5f), "0.5");
  EXPECT_EQ(ValueToText(true), "true");
  EXPECT_EQ(ValueToText(std::string("hi")), "\"hi\"");
  // An object prints as its path from the root, which tells apart objects that share a name.
  EXPECT_EQ(ValueToText(ObjectRef(o)), "Canvas/Panel");
  EXPECT_EQ(ValueToText(ObjectRef()), "none");
}

}  // namespace
}  // namespace bw

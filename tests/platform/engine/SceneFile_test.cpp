// Scene and prefab files: every kind of bad file is refused with the file, the JSON pointer of
// the fault and the reason (never a crash), every field kind is assigned, and prefabs expand
// with their overrides and their relative references.
// Depends on: the engine, EngineTestKit.
#include "platform/engine/SceneFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "EngineTestKit.h"

namespace bw {
namespace {

using test::FieldBox;
using test::Marker;

// Prefab files shared by the cases below.
void WritePrefabs(const test::TempAssets& a) {
  // The root's reference "Lid" is written relative to the prefab's root, so it leads to the child
  // below it in whichever instance is built.
  a.Prefab("Crate", R"({"root":{"name":"Crate",
    "components":[{"type":"KitFieldBox","fields":{"obj":"Lid"}}],
    "children":[{"name":"Lid","components":[{"type":"KitMarker"}]}]}})");
  // Holds itself two levels down, so expansion would never end without a depth cap. The pointer
  // restarts at /root in each inclusion, so it stays short however deep the fault lies.
  a.Prefab("Loop", R"({"root":{"name":"Loop","children":[{"name":"Inner","children":[{"prefab":"Loop"}]}]}})");
  // Here the root is itself an instance of the same prefab, so the recursion adds no object at all
  // on its way down.
  a.Prefab("SelfRoot", R"({"root":{"prefab":"SelfRoot"}})");
  a.Prefab("BadJson", "{\"root\": {\n  \"name\": \"X\"\n  \"tag\": 1}}");
  a.Prefab("NoRoot", R"({"objects":[]})");
  a.Prefab("Nameless", R"({"root":{"name":3}})");
  // The reason for this one names the path as 'B/Missing': the reference is shown with the prefab
  // root's name in front.
  a.Prefab("BadRef", R"({"root":{"name":"B","components":[{"type":"KitFieldBox","fields":{"obj":"Missing"}}]}})");
}

// One bad scene and the error it must give. The expected place is compared exactly, while the
// reason may be a part and the file an ending.
struct RejectCase {
  // Becomes the last part of the test's name, so GoogleTest needs it to be unique in the table and
  // made of letters, digits or underscores.
  const char* label;
  std::string text;
  // A JSON pointer in the file at fault, "line L, column C" where the JSON itself cannot be
  // parsed, or empty for the document as a whole.
  std::string where;
  std::string reason;       // a part of the reason
  std::string file = "test.json";  // the end of the file named
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RejectCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.label; }

// A scene holding one KitFieldBox on "A" with the given fields, next to "M" (a KitMarker only).
std::string Box(const std::string& fields) {
  // The given text lands inside the braces of "fields", so it must be written as key and value
  // pairs. A has no marker and M no field box, which the cases about lacking components rely on.
  return R"({"objects":[{"name":"A","components":[{"type":"KitFieldBox","fields":{)" + fields +
         R"(}}]},{"name":"M","components":[{"type":"KitMarker"}]}]})";
}
// Pointer to the fields of the box that Box() writes: object 0, component 0. A case adds the name
// of the field.
const std::string kField = "/objects/0/components/0/fields/";

// A chain of `levels` objects, each the only child of the one before.
std::string NestedObjects(int levels) {
  std::string s = R"({"objects":[)";
  // Opens the objects and leaves them open. For two levels this gives
  // {"name":"N0","children":[{"name":"N1" after the start of the array.
  for (int i = 0; i < levels; ++i) s += std::string(i ? R"(,"children":[)" : "") + R"({"name":"N)" + std::to_string(i) + "\"";
  // Closes from the inside out. The first levels - 1 rounds close an object and the children array
  // around it, and the last closes N0, which sits directly in "objects". For two levels that is }]
  // and then }.
  for (int i = 0; i < levels; ++i) s += i + 1 < levels ? "}]" : "}";
  return s + "]}";
}
std::string NestedPointer(int level) {
  // Level 0 is the root object itself, and each further level adds one step into the first child,
  // so level 2 gives /objects/0/children/0/children/0.
  std::string w = "/objects/0";
  for (int i = 0; i < level; ++i) w += "/children/0";
  return w;
}
// A field value of `levels` arrays inside each other.
std::string NestedValue(int levels) { return Box(R"("objs":)" + std::string(levels, '[') + std::string(levels, ']')); }

// WithParamInterface adds the parameter to a class that already has its test base through
// KitFixture; TestWithParam would bring in a second one.
class SceneFileReject : public test::KitFixture, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(SceneFileReject, NamesFilePlaceAndReason) {
  const RejectCase& c = GetParam();
  test::TempAssets assets;
  // Written afresh for each case, into a directory of its own, so cases do not depend on their
  // order.
  WritePrefabs(assets);
  try {
    test::BuildScene(c.text, assets.prefabs());
    FAIL() << "accepted: " << c.text;
  } catch (const SceneError& e) {
    // Prefab files are named with their full path, which includes the temporary directory, so just
    // the end can be compared.
    EXPECT_TRUE(e.file.ends_with(c.file)) << e.what();
    EXPECT_EQ(e.where, c.where) << e.what();
    // A search, not an equality: the table can leave out the parts of a message that do not matter
    // to the case, such as the parser's own wording.
    EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.what();
    // Fixes the layout of what(): file, place, reason. An empty place is shown as "/", so
    // NotAnObject reads "test.json: /: " and then its reason.
    EXPECT_EQ(std::string(e.what()), e.file + ": " + (e.where.empty() ? "/" : e.where) + ": " + e.reason);
  }
}

// Columns count from 1. Truncated has 13 characters, so the fault is at 14, one past the end; in
// NumberBeyondDouble 1e3000 fills columns 29 to 34 and its end is reported. IntNearTwoToThe64 is
// 2^64 - 1, which would turn into -1 in a signed 64-bit integer and then seem to fit 32 bits.
// ObjectsTooDeep expects the fault at level 128, the 129th object of the chain.
// OverrideMissingObject has ~1 in its place because a JSON pointer writes a slash within a key
// that way.
INSTANTIATE_TEST_SUITE_P(
    Files, SceneFileReject,
    ::testing::Values(
        // Malformed JSON points at the line and column of the fault.
        RejectCase{"TrailingComma", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "line 2, column 16",
                   "malformed JSON: syntax error while parsing object key - unexpected '}'; expected string literal"},
        RejectCase{"Truncated", "{\"objects\": [", "line 1, column 14", "malformed JSON"},
        RejectCase{"Empty", "", "line 1, column 1", "malformed JSON"},
        RejectCase{"NumberBeyondDouble", "{\"objects\": [\n {\"name\": \"A\", \"position\": [1e3000, 0, 0]}]}",
                   "line 2, column 34", "malformed JSON: number overflow parsing '1e3000'"},
        RejectCase{"NotAnObject", "[]", "", "must be a JSON object"},
        RejectCase{"UnknownTopKey", R"({"objects":[],"extra":1})", "/extra", "unknown key 'extra'"},
        RejectCase{"NoObjects", "{}", "/objects", "needs an \"objects\" array"},
        RejectCase{"ObjectNotAnObject", R"({"objects":[3]})", "/objects/0", "must be a JSON object"},
        RejectCase{"UnknownObjectKey", R"({"objects":[{"name":"A","colour":1}]})", "/objects/0/colour", "unknown key 'colour'"},
        RejectCase{"NoName", R"({"objects":[{"tag":"x"}]})", "/objects/0/name", "missing object name"},
        RejectCase{"SlashInName", R"({"objects":[{"name":"A/B"}]})", "/objects/0/name", "cannot contain '/'"},
        RejectCase{"ShortPosition", R"({"objects":[{"name":"A","position":[1,2]}]})", "/objects/0/position", "three numbers"},
        RejectCase{"TextInScale", R"({"objects":[{"name":"A","scale":[1,"2",3]}]})", "/objects/0/scale", "three numbers"},
        RejectCase{"HugeRotation", R"({"objects":[{"name":"A","rotation":[0,1e300,0]}]})", "/objects/0/rotation", "three numbers"},
        RejectCase{"ActiveNotBool", R"({"objects":[{"name":"A","active":"yes"}]})", "/objects/0/active", "true or false"},
        RejectCase{"ChildrenNotArray", R"({"objects":[{"name":"A","children":{}}]})", "/objects/0/children", "expected an array"},
        RejectCase{"DeepChildFault", R"({"objects":[{"name":"A","children":[{"name":"B","children":[{"name":"C","x":1}]}]}]})",
                   "/objects/0/children/0/children/0/x", "unknown key 'x'"},
        RejectCase{"ObjectsTooDeep", NestedObjects(200), NestedPointer(128), "objects nested too deeply"},
        RejectCase{"ValueTooDeep", NestedValue(100), kField + "objs", "value nested too deeply"},
        RejectCase{"ComponentNotObject", R"({"objects":[{"name":"A","components":[1]}]})", "/objects/0/components/0", "must be an object"},
        RejectCase{"UnknownComponentKey", R"({"objects":[{"name":"A","components":[{"typ":"KitMarker"}]}]})",
                   "/objects/0/components/0/typ", "unknown key 'typ'"},
        RejectCase{"NoComponentType", R"({"objects":[{"name":"A","components":[{}]}]})", "/objects/0/components/0/type",
                   "missing component type"},
        RejectCase{"UnknownComponentType", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
                   "/objects/0/components/0/type", "unknown component type 'Nope'"},
        RejectCase{"EnabledNotBool", R"({"objects":[{"name":"A","components":[{"type":"KitMarker","enabled":0}]}]})",
                   "/objects/0/components/0/enabled", "true or false"},
        RejectCase{"FieldsNotObject", R"({"objects":[{"name":"A","components":[{"type":"KitMarker","fields":[]}]}]})",
                   "/objects/0/components/0/fields", "must be an object"},
        RejectCase{"UnknownField", Box(R"("nope":1)"), kField + "nope", "unknown field 'nope' of KitFieldBox"},
        RejectCase{"ClassWideField", Box(R"("Shared":1)"), kField + "Shared", "cannot be set from a scene"},
        // Values that do not fit their field.
        RejectCase{"TextForInt", Box(R"("i":"7")"), kField + "i", "expected an integer, found a text"},
        RejectCase{"FractionForInt", Box(R"("i":3.5)"), kField + "i", "expected an integer, found a number"},
        RejectCase{"IntTooLarge", Box(R"("i":3000000000)"), kField + "i", "does not fit 32 bits"},
        RejectCase{"IntTooSmall", Box(R"("i":-2147483649)"), kField + "i", "does not fit 32 bits"},
        RejectCase{"IntNearTwoToThe64", Box(R"("i":18446744073709551615)"), kField + "i", "does not fit 32 bits"},
        RejectCase{"TextForFloat", Box(R"("f":"x")"), kField + "f", "expected a number, found a text"},
        RejectCase{"FloatTooLarge", Box(R"("f":1e300)"), kField + "f", "does not fit"},
        RejectCase{"FloatAboveRange", Box(R"("share":1.5)"), kField + "share", "expected a number from 0 to 1, found 1.5"},
        RejectCase{"FloatBelowRange", Box(R"("share":-0.25)"), kField + "share", "from 0 to 1, found -0.25"},
        RejectCase{"TextForRangedFloat", Box(R"("share":"x")"), kField + "share", "expected a number, found a text"},
        RejectCase{"NumberForBool", Box(R"("b":1)"), kField + "b", "expected true or false, found a number"},
        RejectCase{"NumberForText", Box(R"("s":5)"), kField + "s", "expected a text, found a number"},
        RejectCase{"ShortVector", Box(R"("v":[1,2])"), kField + "v", "three numbers"},
        RejectCase{"TextInVector", Box(R"("v":[1,2,"x"])"), kField + "v", "expected a number, found a text"},
        RejectCase{"UnknownEnumName", Box(R"("mood":"Angry")"), kField + "mood",
                   "unknown value 'Angry' (expected one of: Calm, Alert, Fleeing)"},
        RejectCase{"NumberForEnum", Box(R"("mood":1)"), kField + "mood", "expected one of the names"},
        RejectCase{"NumberForReference", Box(R"("obj":5)"), kField + "obj", "expected an object path, found a number"},
        RejectCase{"TextForList", Box(R"("objs":"A")"), kField + "objs", "expected an array, found a text"},
        RejectCase{"BadListEntry", Box(R"("objs":["A",3])"), kField + "objs", "entry 1: expected an object path"},
        // References.
        RejectCase{"MissingPath", Box(R"("obj":"A/Nope")"), kField + "obj", "no object at path 'A/Nope'"},
        RejectCase{"LackingComponent", Box(R"("marker":"A")"), kField + "marker",
                   "object 'A' has no component of the field's type (KitMarker)"},
        RejectCase{"LackingComponentInList", Box(R"("markers":["M","A"])"), kField + "markers",
                   "entry 1: object 'A' has no component"},
        // Call bindings.
        RejectCase{"BindingNotObject", Box(R"("onPing":"A")"), kField + "onPing", "expected {\"target\""},
        RejectCase{"BindingUnknownKey", Box(R"("onPing":{"targt":"A","component":"KitFieldBox","op":"Ping"})"),
                   kField + "onPing", "unknown key 'targt' in a call binding"},
        RejectCase{"BindingNoOp", Box(R"("onPing":{"target":"A","component":"KitFieldBox"})"), kField + "onPing",
                   "needs \"target\", \"component\" and \"op\""},
        RejectCase{"BindingUnknownOp", Box(R"("onPing":{"target":"A","component":"KitFieldBox","op":"Pong"})"),
                   kField + "onPing", "KitFieldBox has no operation 'Pong'"},
        RejectCase{"BindingUnknownType", Box(R"("onPing":{"target":"A","component":"Nope","op":"Ping"})"),
                   kField + "onPing", "unknown component type 'Nope'"},
        RejectCase{"BindingTooFewArgs", Box(R"("onPing":{"target":"A","component":"KitFieldBox","op":"Add","args":[]})"),
                   kField + "onPing", "KitFieldBox.Add takes 1 argument(s)"},
        RejectCase{"BindingTooManyArgs", Box(R"("onPing":{"target":"A","component":"KitFieldBox","op":"Ping","args":[1]})"),
                   kField + "onPing", "KitFieldBox.Ping takes 0 argument(s)"},
        RejectCase{"BindingWrongArgType", Box(R"("onPing":{"target":"A","component":"KitFieldBox","op":"Add","args":["x"]})"),
                   kField + "onPing", "argument 1 of KitFieldBox.Add must be an integer"},
        RejectCase{"BindingArgsNotArray", Box(R"("onPing":{"target":"A","component":"KitFieldBox","op":"Add","args":1})"),
                   kField + "onPing", "\"args\" must be an array"},
        RejectCase{"BindingObjectArg", Box(R"("onPing":{"target":"A","component":"KitFieldBox","op":"Add","args":[{}]})"),
                   kField + "onPing", "numbers, booleans or texts"},
        RejectCase{"BindingTargetLacksComponent", Box(R"("onPing":{"target":"M","component":"KitFieldBox","op":"Ping"})"),
                   kField + "onPing", "object 'M' has no component KitFieldBox"},
        RejectCase{"BindingMissingTarget", Box(R"("onPing":{"target":"Nope","component":"KitFieldBox","op":"Ping"})"),
                   kField + "onPing", "no object at path 'Nope'"},
        RejectCase{"BindingNullTarget", Box(R"("onPing":{"target":null,"component":"KitFieldBox","op":"Ping"})"),
                   kField + "onPing", "needs a target object"},
        // Prefabs.
        RejectCase{"MissingPrefab", R"({"objects":[{"prefab":"Ghost"}]})", "/objects/0/prefab", "prefab 'Ghost' not found"},
        RejectCase{"PrefabNameNotText", R"({"objects":[{"prefab":1}]})", "/objects/0/prefab", "expected a prefab name"},
        RejectCase{"PrefabOutsideFolder", R"({"objects":[{"prefab":"../Crate"}]})", "/objects/0/prefab", "bad prefab name"},
        RejectCase{"PrefabIncludesItself", R"({"objects":[{"prefab":"Loop"}]})", "/root/children/0/children/0/prefab",
                   "nested too deeply", "Loop.json"},
        RejectCase{"PrefabRootIsItself", R"({"objects":[{"prefab":"SelfRoot"}]})", "/root/prefab", "nested too deeply",
                   "SelfRoot.json"},
        RejectCase{"MalformedPrefab", R"({"objects":[{"prefab":"BadJson"}]})", "line 3, column 7", "malformed JSON",
                   "BadJson.json"},
        RejectCase{"PrefabWithoutRoot", R"({"objects":[{"prefab":"NoRoot"}]})", "", "\"root\" object", "NoRoot.json"},
        RejectCase{"PrefabRootNameNotText", R"({"objects":[{"prefab":"Nameless"}]})", "/root/name", "missing object name",
                   "Nameless.json"},
        RejectCase{"PrefabBadReference", R"({"objects":[{"prefab":"BadRef"}]})", "/root/components/0/fields/obj",
                   "no object at path 'B/Missing'", "BadRef.json"},
        RejectCase{"SetWithoutPrefab", R"({"objects":[{"name":"A","set":{}}]})", "/objects/0/set", "only allowed on prefab instances"},
        RejectCase{"SetNotObject", R"({"objects":[{"prefab":"Crate","set":[]}]})", "/objects/0/set", "expected an object"},
        RejectCase{"OverrideKeyShape", R"({"objects":[{"prefab":"Crate","set":{"Lid.label":"x"}}]})",
                   "/objects/0/set/Lid.label", "override keys look like"},
        RejectCase{"OverrideUnknownField", R"({"objects":[{"prefab":"Crate","set":{"#KitFieldBox.nope":1}}]})",
                   "/objects/0/set/#KitFieldBox.nope", "unknown field 'nope' of KitFieldBox"},
        RejectCase{"OverrideClassWideField", R"({"objects":[{"prefab":"Crate","set":{"#KitFieldBox.Shared":1}}]})",
                   "/objects/0/set/#KitFieldBox.Shared", "unknown field 'Shared'"},
        RejectCase{"OverrideMissingObject", R"({"objects":[{"prefab":"Crate","set":{"Lid/Knob#KitMarker.label":"x"}}]})",
                   "/objects/0/set/Lid~1Knob#KitMarker.label", "no object 'Lid/Knob' inside the prefab"},
        RejectCase{"OverrideMissingComponent", R"({"objects":[{"prefab":"Crate","set":{"Lid#KitFieldBox.i":1}}]})",
                   "/objects/0/set/Lid#KitFieldBox.i", "has no component KitFieldBox"},
        RejectCase{"OverrideWrongValue", R"({"objects":[{"prefab":"Crate","set":{"#KitFieldBox.i":"x"}}]})",
                   "/objects/0/set/#KitFieldBox.i", "expected an integer"},
        RejectCase{"OverrideMissingReference", R"({"objects":[{"prefab":"Crate","set":{"#KitFieldBox.obj":"Lid"}}]})",
                   "/objects/0/set/#KitFieldBox.obj", "no object at path 'Lid'"}),
    [](const ::testing::TestParamInfo<RejectCase>& info) { return std::string(info.param.label); });

class SceneFileTest : public test::KitFixture {};

TEST_F(SceneFileTest, EveryFieldKindIsAssigned) {
  // A comes first but refers to M and its child, so references have to wait until all objects are
  // made. A is inactive and its box disabled, and their fields must be assigned all the same.
  auto s = test::BuildScene(R"({"objects":[
    {"name":"A","tag":"Player","active":false,"position":[1,2,3],"rotation":[0,90,0],"scale":[2,2,2],
     "components":[{"type":"KitFieldBox","enabled":false,"fields":{
       "i":-2147483648,"f":0.25,"share":1,"b":true,"s":"text","v":[1,-2,3.5],"mood":"Alert",
       "obj":"M/Child","marker":"M","objs":["M",null,"A"],"markers":["M"],
       "onPing":{"target":"A","component":"KitFieldBox","op":"Add","args":[4]}}}]},
    {"name":"M","components":[{"type":"KitMarker","fields":{"label":"here"}}],"children":[{"name":"Child"}]}]})");
  SceneObject& a = *s->Find("A");
  SceneObject& m = *s->Find("M");
  EXPECT_EQ(a.tag(), "Player");
  EXPECT_FALSE(a.activeSelf());
  EXPECT_EQ(a.localPosition(), Vec3(1, 2, 3));
  // The angle passes through a quaternion and back, so it is compared with a tolerance, while
  // position and scale are stored as given.
  EXPECT_NEAR(a.localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(a.localScale(), Vec3(2.0f));
  FieldBox& box = a.RequireComponent<FieldBox>();
  EXPECT_FALSE(box.enabled());
  // The lowest value that fits; one less is the IntTooSmall case above.
  EXPECT_EQ(box.i, INT32_MIN);
  // 0.25 is exact in binary, so float equality is sound here.
  EXPECT_EQ(box.f, 0.25f);
  EXPECT_EQ(box.share, 1.0f);  // the ends of a field's range are allowed
  EXPECT_TRUE(box.b);
  EXPECT_EQ(box.s, "text");
  EXPECT_EQ(box.v, Vec3(1, -2, 3.5f));
  EXPECT_EQ(box.mood, test::Mood::Alert);
  EXPECT_EQ(box.obj.get(), m.Find("Child"));
  EXPECT_EQ(box.marker.get(), m.GetComponent<Marker>());
  ASSERT_EQ(box.objs.size(), 3);
  EXPECT_EQ(&box.objs[0], &m);
  // Read with at(), which hands back the reference itself. The [] operator would look through it
  // and throw on an unassigned entry.
  EXPECT_FALSE(box.objs.at(1).assigned()) << "null is an unassigned entry";
  EXPECT_EQ(&box.objs[2], &a);
  EXPECT_EQ(&box.markers[0], m.GetComponent<Marker>());
  EXPECT_EQ(box.onPing.target.get(), &a);
  EXPECT_EQ(box.onPing.component, "KitFieldBox");
  EXPECT_EQ(box.onPing.operation, "Add");
  ASSERT_EQ(box.onPing.args.size(), 1u);
  // std::get throws if the variant holds another type, so this also checks that the JSON number
  // was stored as an integer and not as a float.
  EXPECT_EQ(std::get<int32_t>(box.onPing.args[0]), 4);
  EXPECT_EQ(m.GetComponent<Marker>()->label, "here");
}

// Stays below the limit of 128 levels that the ObjectsTooDeep case runs into.
TEST_F(SceneFileTest, DeepButReasonableTreesLoad) {
  auto s = test::BuildScene(NestedObjects(100));
  std::string path = "N0";
  // Builds N0/N1/.../N99, the path to the innermost object, so finding it shows that no level was
  // dropped.
  for (int i = 1; i < 100; ++i) path += "/N" + std::to_string(i);
  EXPECT_NE(s->Find(path), nullptr);
}

TEST_F(SceneFileTest, EqualNamesResolveToTheFirstSibling) {
  auto s = test::BuildScene(R"({"objects":[
    {"name":"Twin","components":[{"type":"KitMarker","fields":{"label":"first"}}]},
    {"name":"Twin","components":[{"type":"KitMarker","fields":{"label":"second"}}]},
    {"name":"Ref","components":[{"type":"KitFieldBox","fields":{"marker":"Twin"}}]}]})");
  EXPECT_EQ(s->Find("Ref")->RequireComponent<FieldBox>().marker->label, "first");
}

TEST_F(SceneFileTest, PrefabsExpandWithOverridesAndRelativeReferences) {
  test::TempAssets assets;
  // Covers the forms of reference in a prefab: "Barrel/Scope" starts at the prefab's root, "" and
  // "." are that root, and "/Camera" starts at the scene. Barrel's "." therefore means Gun, not
  // Barrel. Gun also overrides a field of the Scope nested in it.
  assets.Prefab("Gun", R"({"root":{"name":"Gun","tag":"Weapon","position":[9,9,9],
    "components":[{"type":"KitFieldBox","fields":{"i":1,"obj":"Barrel/Scope","objs":["","Barrel"],"marker":"/Camera"}}],
    "children":[{"name":"Barrel","components":[{"type":"KitFieldBox","fields":{"obj":".","s":"base"}}],
                 "children":[{"prefab":"Scope","set":{"#KitFieldBox.obj":""}}]}]}})");
  // Its obj "." would be Scope itself, but Gun's override replaces it. The objs list is left alone
  // and shows what Scope's own references lead to.
  assets.Prefab("Scope", R"({"root":{"name":"Scope",
    "components":[{"type":"KitFieldBox","fields":{"obj":".","objs":[".","/Camera"]}}]}})");
  // Override keys read path#Type.field, and with nothing before the # they mean the instance's
  // root. Gun1 replaces the name, position and active flag, adds a component and a child, and sets
  // three fields; the second Gun changes nothing.
  const std::string text = R"({"objects":[
    {"name":"Camera","components":[{"type":"KitMarker"}]},
    {"name":"Rack","children":[
      {"prefab":"Gun","name":"Gun1","position":[1,0,0],"active":false,
       "components":[{"type":"KitMarker","fields":{"label":"extra"}}],
       "children":[{"name":"Sling"}],
       "set":{"#KitFieldBox.i":5,"Barrel#KitFieldBox.obj":"Camera","Barrel#KitFieldBox.s":"over"}},
      {"prefab":"Gun"}]}]})";
  // Camera and Rack make 2, Gun1 with Barrel, Scope and Sling 4, and the plain Gun with Barrel and
  // Scope 3.
  EXPECT_EQ(ParseScene(text, "test.json", assets.prefabs()).ObjectCount(), 9u);
  auto s = test::BuildScene(text, assets.prefabs());

  SceneObject* gun1 = s->Find("Rack/Gun1");
  ASSERT_NE(gun1, nullptr) << "the instance takes its own name";
  // The instance gives no tag, so the prefab's stays.
  EXPECT_EQ(gun1->tag(), "Weapon");
  EXPECT_EQ(gun1->localPosition(), Vec3(1, 0, 0));
  EXPECT_FALSE(gun1->activeSelf());
  // What the instance adds goes after what the prefab brings, for components and for children
  // alike.
  ASSERT_EQ(gun1->components().size(), 2u);
  EXPECT_EQ(gun1->components()[0]->typeName(), "KitFieldBox");
  EXPECT_EQ(gun1->components()[1]->typeName(), "KitMarker");
  ASSERT_EQ(gun1->childCount(), 2);
  EXPECT_EQ(gun1->child(0).name(), "Barrel");
  EXPECT_EQ(gun1->child(1).name(), "Sling");

  SceneObject* barrel = s->Find("Rack/Gun1/Barrel");
  SceneObject* scope = s->Find("Rack/Gun1/Barrel/Scope");
  SceneObject* camera = s->Find("Camera");
  // The pointers are dereferenced below, so a missing object has to stop the test here.
  ASSERT_TRUE(barrel && scope && camera);
  FieldBox& g = gun1->RequireComponent<FieldBox>();
  EXPECT_EQ(g.i, 5);
  // The reference holds although the instance is called Gun1 and not Gun: it is resolved from the
  // root object, whatever its name.
  EXPECT_EQ(g.obj.get(), scope);
  EXPECT_EQ(&g.objs[0], gun1) << "\"\" is the prefab's own root";
  EXPECT_EQ(&g.objs[1], barrel);
  EXPECT_EQ(g.marker.get(), camera->GetComponent<Marker>()) << "a leading / names a scene path";
  FieldBox& b = barrel->RequireComponent<FieldBox>();
  EXPECT_EQ(b.obj.get(), camera) << "an override's reference starts where the override is written";
  EXPECT_EQ(b.s, "over");
  FieldBox& sc = scope->RequireComponent<FieldBox>();
  EXPECT_EQ(&sc.objs[0], scope) << "a nested prefab's references start at its own root";
  EXPECT_EQ(&sc.objs[1], camera);
  EXPECT_EQ(sc.obj.get(), gun1) << "the enclosing prefab's override, relative to that prefab";

  // The second instance keeps the prefab's own values.
  SceneObject* gun = s->Find("Rack/Gun");
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->localPosition(), Vec3(9, 9, 9));
  EXPECT_TRUE(gun->activeSelf());
  EXPECT_EQ(gun->RequireComponent<FieldBox>().i, 1);
  EXPECT_EQ(s->Find("Rack/Gun/Barrel")->RequireComponent<FieldBox>().obj.get(), gun) << "\".\" is the prefab's root too";
  // The same "" in Gun's file led to gun1 in the first instance. Each instance resolves it to its
  // own root, so the two share nothing.
  EXPECT_EQ(s->Find("Rack/Gun/Barrel/Scope")->RequireComponent<FieldBox>().obj.get(), gun);
}

TEST_F(SceneFileTest, ParsingNeedsNoEngine) {
  // Parsing yields plain definitions, with no scene objects or components, so it has to work with
  // the engine gone.
  engine_.reset();
  const SceneDef def = ParseScene(R"({"objects":[{"name":"A","children":[{"name":"B"},{"name":"C"}]},{"name":"D"}]})",
                                  "scenes/Menu.json", "/nonexistent");
  EXPECT_EQ(def.name, "Menu");
  // Counts the whole tree, A, B, C and D, whereas roots holds just A and D.
  EXPECT_EQ(def.ObjectCount(), 4u);
  ASSERT_EQ(def.roots.size(), 2u);
  EXPECT_EQ(def.roots[0].children[1].name, "C");
  // Each definition keeps its pointer into the file, which is what lets a fault found later, while
  // building, still name its place.
  EXPECT_EQ(def.roots[0].children[1].where, "/objects/0/children/1");
}

// What a scene definition holds, as text, to compare two readings of one file.
void Describe(const ObjectDef& o, std::string& out) {
  // Only what is written here takes part in the comparison. The file and pointer are included, so
  // objects that came from a prefab must also name the same origin in both readings.
  out += o.name + "|" + o.tag + "|" + (o.active ? "on" : "off") + "|" + o.file + "|" + o.where + "{";
  for (const ComponentDef& c : o.components) {
    out += c.type + "(";
    // dump() turns the JSON value into compact text, so values of different types, such as 1 and
    // "1", stay apart.
    for (const FieldDef& f : c.fields) out += f.name + "=" + f.value.dump() + ";";
    out += ")";
  }
  // Children are written inside the parent's braces, so the shape of the tree counts: A{B{}C{}} is
  // not A{B{C{}}}, even with the same objects in the same order.
  for (const ObjectDef& child : o.children) Describe(child, out);
  out += "}";
}

std::string Describe(const SceneDef& d) {
  std::string out = d.name + "|" + d.file + ":";
  for (const ObjectDef& r : d.roots) Describe(r, out);
  return out;
}

// A reader's two steps (the document, then the objects) give what the one-call read gives, and
// each fault comes from the step that meets it, the same fault as the one-call read's.
TEST_F(SceneFileTest, ReadInTwoStepsIsTheOneCallRead) {
  WritePrefabs(Assets());
  Assets().Scene("Yard", R"({"objects":[{"name":"Shed","children":[{"prefab":"Crate","name":"C1"},
    {"prefab":"Crate","name":"C2","active":false}]},{"name":"M","components":[{"type":"KitMarker"}]}]})");
  const std::filesystem::path yard = Assets().root() / "scenes" / "Yard.json";
  SceneReader reader(yard, Assets().prefabs());
  // Taking the result before the reader is done is a mistake of the caller, not of the file, so it
  // is a logic_error and not a SceneError.
  EXPECT_THROW(reader.Take(), std::logic_error);
  // The first step reads the document and the second the objects; true means that the definition
  // is ready to take.
  EXPECT_FALSE(reader.Step());
  EXPECT_THROW(reader.Take(), std::logic_error) << "half read";
  EXPECT_TRUE(reader.Step());
  EXPECT_TRUE(reader.Step()) << "done stays done";
  const SceneDef stepped = reader.Take();
  // Shed and M, and two crates that each bring a Lid: 2 + 2 * 2 = 6.
  EXPECT_EQ(stepped.ObjectCount(), 6u);
  EXPECT_EQ(Describe(stepped), Describe(LoadSceneFile(yard, Assets().prefabs())));

  Assets().Scene("Torn", "{\"objects\": [");
  // The JSON is well formed, so the first step accepts it. The prefab it names does not exist,
  // which shows when the objects are read.
  Assets().Scene("Strays", R"({"objects":[{"prefab":"Nowhere"}]})");
  struct Case {
    std::string scene;
    // "Absent" is never written, so opening the document fails in step 1, as the torn one does.
    int failingStep;  // 1: reading the document, 2: reading the objects
  } cases[] = {{"Torn", 1}, {"Absent", 1}, {"Strays", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::filesystem::path path = Assets().root() / "scenes" / (c.scene + ".json");
    std::string expected;
    try {
      LoadSceneFile(path, Assets().prefabs());
    } catch (const SceneError& e) {
      expected = std::string(e.what());
    }
    // An empty text would mean that the one-call read accepted the file, and then there is no
    // fault to compare with.
    ASSERT_FALSE(expected.empty());
    SceneReader r(path, Assets().prefabs());
    // Declared outside the try block so that it still tells, after the catch, which call threw. If
    // neither does, it ends at 3 and matches no case.
    int step = 0;
    std::string got;
    try {
      for (step = 1; step <= 2; ++step) r.Step();
    } catch (const SceneError& e) {
      got = e.what();
    }
    EXPECT_EQ(step, c.failingStep);
    EXPECT_EQ(got, expected);
  }
}

TEST_F(SceneFileTest, MissingSceneFileIsASceneError) {
  try {
    // A file that is not there gets a reason of its own, without the "cannot read" wording used
    // for files of the wrong kind.
    LoadSceneFile("/nonexistent/scenes/Nope.json", "/nonexistent/prefabs");
    FAIL();
  } catch (const SceneError& e) {
    EXPECT_EQ(e.file, "/nonexistent/scenes/Nope.json");
    EXPECT_EQ(e.reason, "scene file not found");
  }
}

// Prefabs P0..P`levels`, each P(k) holding `fan` instances of P(k-1); P0 is one object with a
// marker. P`levels` expands to 1 + fan + fan^2 + ... + fan^levels objects.
std::map<std::string, std::string> Multiplying(int levels, int fan, const std::string& leafFields = "") {
  std::map<std::string, std::string> out;
  // leafFields is pasted between the braces of "fields", so it is either empty or complete key and
  // value pairs.
  out["P0"] = R"({"root":{"name":"P0","components":[{"type":"KitMarker","fields":{)" + leafFields + "}}]}}";
  for (int k = 1; k <= levels; ++k) {
    std::string kids;
    // The instances are named c0, c1 and so on in place of the prefab's name, so siblings stay
    // distinct. For k = 1 and a fan of 2 this makes P1 with two copies of P0, 3 objects in all.
    for (int i = 0; i < fan; ++i) kids += std::string(i ? "," : "") + R"({"prefab":"P)" + std::to_string(k - 1) + R"(","name":"c)" + std::to_string(i) + "\"}";
    out["P" + std::to_string(k)] = R"({"root":{"name":"P)" + std::to_string(k) + R"(","children":[)" + kids + "]}}";
  }
  return out;
}

TEST_F(SceneFileTest, PrefabsThatMultiplyAreRefusedAtTheCap) {
  // 1 + 5 + 25 + 125 = 156 objects.
  const auto prefabs = Multiplying(3, 5);
  // The prefabs come from the map and not from disk; the folder serves to form the file names seen
  // in errors, such as /assets/prefabs/P0.json below.
  const PrefabSource source("/assets/prefabs", &prefabs);
  const std::string scene = R"({"objects":[{"prefab":"P3"}]})";
  SceneLimits limits;
  limits.maxObjects = 156;
  EXPECT_EQ(ParseScene(scene, "test.json", source, limits).ObjectCount(), 156u) << "exactly at the cap loads";
  // One below the true count, so the refusal must come at the 156th object and no earlier.
  limits.maxObjects = 155;
  try {
    ParseScene(scene, "test.json", source, limits);
    FAIL() << "accepted";
  } catch (const SceneError& e) {
    // The last leaf, inside the file that holds it.
    EXPECT_EQ(e.file, "/assets/prefabs/P0.json");
    EXPECT_EQ(e.where, "/root");
    // The number in the message is the limit passed in, not the default one.
    EXPECT_EQ(e.reason, "the scene expands to more than 155 objects (prefabs that multiply?)");
  }
}

TEST_F(SceneFileTest, TheDefaultCapStopsABombQuickly) {
  // Nine small files that would make 10^9 objects: refused long before memory runs out.
  const auto prefabs = Multiplying(9, 10);
  try {
    // P9 would expand to 1 + 10 + ... + 10^9 = 1111111111 objects. No limits are passed, so the
    // default ones must stop it during expansion, before the objects pile up.
    ParseScene(R"({"objects":[{"prefab":"P9"}]})", "test.json", PrefabSource("/p", &prefabs));
    FAIL() << "accepted";
  } catch (const SceneError& e) {
    // The number is read from SceneLimits, so the test follows the default when that changes.
    EXPECT_NE(e.reason.find("more than " + std::to_string(SceneLimits{}.maxObjects) + " objects"), std::string::npos) << e.what();
  }
}

TEST_F(SceneFileTest, FieldValuesThatMultiplyAreRefused) {
  // Few objects, each carrying a large value: the parts cap catches what the object cap lets by.
  std::string big = R"("label":")" + std::string(16 * 1000, 'x') + "\"";
  // P2 expands to 1 + 10 + 100 = 111 objects, of which the 100 leaves carry 16000 characters each,
  // 1.6 million in all.
  const auto prefabs = Multiplying(2, 10, big);
  SceneLimits limits;
  // 111 objects with one component and one field per leaf come nowhere near 50000 by number, so
  // the refusal shows that the length of a text counts as well.
  limits.maxParts = 50000;
  try {
    ParseScene(R"({"objects":[{"prefab":"P2"}]})", "test.json", PrefabSource("/p", &prefabs), limits);
    FAIL() << "accepted";
  } catch (const SceneError& e) {
    EXPECT_EQ(e.file, "/p/P0.json");
    // The place is the field whose value went over the cap, in the prefab file that holds it and
    // not in the scene.
    EXPECT_EQ(e.where, "/root/components/0/fields/label");
    EXPECT_NE(e.reason.find("more than 50000 components and field values"), std::string::npos) << e.what();
  }
}

TEST_F(SceneFileTest, PrefabDepthIsCapped) {
  // With a fan of 1 the prefabs form a chain, so P(k) expands to k + 1 objects and its depth can
  // be read off directly.
  const auto prefabs = Multiplying(6, 1);
  SceneLimits limits;
  limits.maxPrefabDepth = 6;
  // P5 down to P0 are six prefabs inside each other, exactly the cap. P6 makes a seventh and is
  // refused.
  EXPECT_EQ(ParseScene(R"({"objects":[{"prefab":"P5"}]})", "t.json", PrefabSource("/p", &prefabs), limits).ObjectCount(), 6u);
  EXPECT_THROW(ParseScene(R"({"objects":[{"prefab":"P6"}]})", "t.json", PrefabSource("/p", &prefabs), limits), SceneError);
}

TEST_F(SceneFileTest, ScenesAndPrefabsMustBeRegularFiles) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build's file system has no FIFOs";
#endif
  test::TempAssets assets;
  const auto fifo = assets.root() / "scenes" / "Fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A directory that carries the name of a prefab file, so it is found where the prefab is looked
  // for but cannot be read as one.
  std::filesystem::create_directories(assets.prefabs() / "Folder.json");
  assets.Scene("UsesFolder", R"({"objects":[{"prefab":"Folder"}]})");
  struct Case {
    std::filesystem::path scene;
    std::string file, reason;
  } cases[] = {
      {fifo, fifo.string(), "cannot read the scene file: is a FIFO, not a regular file"},
      {assets.root() / "scenes", (assets.root() / "scenes").string(), "cannot read the scene file: is a directory"},
      {"/dev/null", "/dev/null", "cannot read the scene file: is a device, not a regular file"},
      {assets.root() / "scenes" / "UsesFolder.json", (assets.prefabs() / "Folder.json").string(),
       "cannot read the prefab file: is a directory"},
  };
  for (const Case& c : cases) {
    try {
      LoadSceneFile(c.scene, assets.prefabs());
      // Records the failure and goes on, so that one accepted file does not hide the results for
      // the others.
      ADD_FAILURE() << "accepted " << c.scene;
    } catch (const SceneError& e) {
      // For UsesFolder the error must name the prefab that could not be read, not the scene that
      // asked for it.
      EXPECT_EQ(e.file, c.file);
      EXPECT_EQ(e.reason, c.reason);
    }
  }
}

}  // namespace
}  // namespace bw

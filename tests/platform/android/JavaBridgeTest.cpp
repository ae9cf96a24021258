// Tests of the Java bridge model: Intent's real constants, calls that return the intent itself,
// and the JavaException every kind of misuse throws.
#include "platform/android/JavaClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/android/JavaObject.h"
#include "platform/android/ShareChooser.h"

namespace bw::android {
namespace {

// Each row pairs the field name the game looks up with the string the bridge must hand back. The
// values have to match Android's published constants exactly, because the share flow passes them
// on as actions and extra keys.
TEST(JavaBridgeTest, IntentConstantsHaveTheirAndroidValues) {
  const JavaClass intent("android.content.Intent");
  const struct {
    const char* field;
    const char* value;
  } cases[] = {
      {"ACTION_SEND", "android.intent.action.SEND"},
      {"ACTION_CHOOSER", "android.intent.action.CHOOSER"},
      {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},
      {"EXTRA_TITLE", "android.intent.extra.TITLE"},
      {"EXTRA_TEXT", "android.intent.extra.TEXT"},
      {"EXTRA_INTENT", "android.intent.extra.INTENT"},
  };
  // The field name is streamed into the failure message because every row fails on this same
  // source line.
  for (const auto& c : cases) EXPECT_EQ(intent.GetStaticString(c.field), c.value) << c.field;
}

// Setters must hand back the intent they were called on, not a copy, since callers chain them.
// Equality here means object identity: two intents of the same class, both freshly made, still
// compare unequal.
TEST(JavaBridgeTest, IntentSettersReturnTheSameIntent) {
  const JavaObject intent("android.content.Intent");
  EXPECT_EQ(intent.CallObject("setAction", {std::string("android.intent.action.SEND")}), intent);
  EXPECT_EQ(intent.CallObject("setType", {std::string("text/plain")}), intent);
  EXPECT_EQ(intent.CallObject("putExtra", {std::string("k"), std::string("v")}), intent);
  EXPECT_FALSE(intent == JavaObject("android.content.Intent"));  // a new object each time
  // The activity is read from a static field instead of being constructed. Two lookups through
  // separate JavaClass values must give equal objects, so the class wrapper holds no activity of
  // its own.
  const JavaObject activity = JavaClass("com.brackwold.engine.PlayerActivity").GetStaticObject("currentActivity");
  EXPECT_EQ(activity, JavaClass("com.brackwold.engine.PlayerActivity").GetStaticObject("currentActivity"));
  EXPECT_EQ(activity.ClassName(), "com.brackwold.engine.PlayerActivity");
}

// Each row holds one wrong call, the Java exception type it must raise and a fragment its message
// must contain. The rows cover lookups of classes, fields and methods, then argument count and
// argument types, and last a start that finds no activity.
TEST(JavaBridgeTest, MisuseThrowsJavaExceptionsNamingTheProblem) {
  // The chooser's state is static and shared by the whole process, so a chooser left open by
  // another test would break the final check that none is open.
  ShareChooser::ResetForTesting();
  // The lambdas marked [&] capture these locals by reference, so they must be declared before the
  // table and stay alive until the loop has run.
  const JavaClass intentClass("android.content.Intent");
  const JavaObject intent("android.content.Intent");
  const JavaObject activity = JavaClass("com.brackwold.engine.PlayerActivity").GetStaticObject("currentActivity");
  const std::string s = "x";
  const struct {
    const char* what;
    // Rows capture different things, and std::function gives their lambdas one common type so that
    // they fit in a single array.
    std::function<void()> call;
    const char* javaType;
    const char* inMessage;
  } cases[] = {
      {"unknown class", [] { JavaClass("android.content.Intnet"); }, "java.lang.ClassNotFoundException", "Intnet"},
      {"unknown class for object", [] { JavaObject("java.util.Random"); }, "java.lang.ClassNotFoundException", "Random"},
      {"activity construction", [] { JavaObject("com.brackwold.engine.PlayerActivity"); },
       "java.lang.InstantiationException", "PlayerActivity"},
      {"unknown static field", [&] { intentClass.GetStaticString("ACTION_SENT"); }, "java.lang.NoSuchFieldError", "ACTION_SENT"},
      {"object field read as text",
       [] { JavaClass("com.brackwold.engine.PlayerActivity").GetStaticString("currentActivity"); },
       "java.lang.NoSuchFieldError", "currentActivity"},
      {"text field read as object", [&] { intentClass.GetStaticObject("EXTRA_TEXT"); }, "java.lang.NoSuchFieldError", "EXTRA_TEXT"},
      {"unknown method", [&] { intent.CallObject("setActoin", {s}); }, "java.lang.NoSuchMethodError", "setActoin"},
      {"static method on object", [&] { intent.CallObject("createChooser", {intent, s}); },
       "java.lang.NoSuchMethodError", "is static"},
      {"instance method on class", [&] { intentClass.CallStaticObject("setType", {s}); },
       "java.lang.NoSuchMethodError", "is not static"},
      {"void method as object", [&] { activity.CallObject("startActivity", {intent}); },
       "java.lang.NoSuchMethodError", "does not return an object"},
      {"too few arguments", [&] { intent.CallObject("putExtra", {s}); },
       "java.lang.IllegalArgumentException", "takes 2 argument(s), got 1"},
      {"object where text goes", [&] { intent.CallObject("putExtra", {s, intent}); },
       "java.lang.IllegalArgumentException", "argument 2 must be String"},
      {"text where intent goes", [&] { intentClass.CallStaticObject("createChooser", {s, s}); },
       "java.lang.IllegalArgumentException", "argument 1 must be an object"},
      {"wrong class of object", [&] { intentClass.CallStaticObject("createChooser", {activity, s}); },
       "java.lang.IllegalArgumentException", "must be android.content.Intent"},
      {"plain intent started", [&] { activity.CallVoid("startActivity", {intent}); },
       "android.content.ActivityNotFoundException", "No Activity found"},
  };
  for (const auto& c : cases) {
    // ADD_FAILURE neither throws nor returns, so a row that throws nothing is reported and the
    // loop moves on. An exception of a type other than JavaException escapes the handler and ends
    // the test.
    try {
      c.call();
      ADD_FAILURE() << c.what << ": nothing thrown";
    } catch (const JavaException& e) {
      EXPECT_EQ(e.JavaType(), c.javaType) << c.what;
      // Matching a fragment leaves the rest of the wording free to change; find returns npos when
      // the fragment is absent.
      EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << c.what << ": " << e.what();
    }
  }
  EXPECT_FALSE(ShareChooser::Current().has_value());  // nothing opened by the failed start
}

}  // namespace
}  // namespace bw::android

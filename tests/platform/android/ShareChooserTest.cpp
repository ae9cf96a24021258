// Tests of the share flow as the game drives it through the bridge: building a text intent by
// Android names, opening the chooser on the player activity, what the chooser records and
// offers, and what each target does on a headless desktop.
#include "platform/android/ShareChooser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"

namespace bw::android {
namespace {

// Runs each test against the process-wide ShareChooser with a listener that logs its notices. An
// entry holding a record means a chooser opened, and an empty optional means it closed.
class ShareChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opened counts and last-shared values would otherwise carry over from an earlier test and
    // upset the exact counts checked below.
    ShareChooser::ResetForTesting();
    // The listener captures this, so it must not be called once the fixture has been destroyed.
    ShareChooser::SetListener([this](const std::optional<ChooserRecord>& open) { notices_.push_back(open); });
  }
  // Some tests install callbacks that capture their own locals by reference. Those locals are
  // already gone when TearDown runs, so the reset must not call them.
  void TearDown() override { ShareChooser::ResetForTesting(); }

  // The game's share call, written against the bridge only.
  static JavaObject Share(const std::string& type, const std::string& subject, const std::string& text,
                          const std::string& title) {
    const JavaClass intentClass("android.content.Intent");
    JavaObject intent("android.content.Intent");
    // Chaining works because each setter returns the same intent; the returned values can be
    // dropped, as the changes land in the intent itself.
    intent.CallObject("setAction", {intentClass.GetStaticString("ACTION_SEND")})
        .CallObject("setType", {type})
        .CallObject("putExtra", {intentClass.GetStaticString("EXTRA_SUBJECT"), subject})
        .CallObject("putExtra", {intentClass.GetStaticString("EXTRA_TEXT"), text});
    // The chooser wraps the send intent. Passing the plain intent to startActivity would throw
    // ActivityNotFoundException instead of opening anything.
    const JavaObject chooser = intentClass.CallStaticObject("createChooser", {intent, title});
    JavaClass("com.brackwold.engine.PlayerActivity")
        .GetStaticObject("currentActivity")
        .CallVoid("startActivity", {chooser});
    // The inner intent is returned, not the chooser, so a test can alter it after the share has
    // started.
    return intent;
  }

  std::vector<std::optional<ChooserRecord>> notices_;
};

constexpr const char* kSubject = "android.intent.extra.SUBJECT";
constexpr const char* kText = "android.intent.extra.TEXT";

TEST_F(ShareChooserTest, StartingAChooserRecordsItAndOffersTheTextTargets) {
  Share("text/plain", "Brackwold", "I tracked a stag for 2 km", "Share your hunt");

  const auto current = ShareChooser::Current();
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(current->title, "Share your hunt");
  EXPECT_EQ(current->action, "android.intent.action.SEND");
  EXPECT_EQ(current->type, "text/plain");
  EXPECT_EQ(current->Extra(kSubject), "Brackwold");
  EXPECT_EQ(current->Extra(kText), "I tracked a stag for 2 km");
  EXPECT_EQ(current->targets, (std::vector<std::string>{"Copy to clipboard", "E-mail"}));

  // Opening a chooser sends exactly one notice, and it carries the open record.
  ASSERT_EQ(notices_.size(), 1u);
  ASSERT_TRUE(notices_[0].has_value());
  EXPECT_EQ(notices_[0]->title, "Share your hunt");

  EXPECT_EQ(ShareChooser::OpenedCount("Share your hunt"), 1u);
  // Titles are counted by exact match: "Share" is a prefix of the title used above, yet its count
  // stays zero.
  EXPECT_EQ(ShareChooser::OpenedCount("Share"), 0u);
  EXPECT_EQ(ShareChooser::LastSharedExtra(kText), "I tracked a stag for 2 km");
  // The title given to createChooser belongs to the chooser and does not appear among the shared
  // intent's extras.
  EXPECT_EQ(ShareChooser::LastSharedExtra("android.intent.extra.TITLE"), std::nullopt);
}

TEST_F(ShareChooserTest, EmailTargetHandsAnEncodedMailtoToTheOpener) {
  std::vector<std::string> opened;
  // The opener writes into a local vector by reference, so it may be called only while this test
  // body is running.
  ShareChooser::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  Share("text/plain", "Stag & doe", "Score = 120\nSee you", "Share");
  ShareChooser::Pick(ShareChooser::kEmailTarget);

  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "mailto:?subject=Stag%20%26%20doe&body=Score%20%3D%20120%0ASee%20you");
  EXPECT_EQ(ShareChooser::LastEmailUrl(), opened[0]);
  EXPECT_FALSE(ShareChooser::Current().has_value());
  // One notice came from opening and the second from the pick, which closes the chooser.
  ASSERT_EQ(notices_.size(), 2u);
  EXPECT_FALSE(notices_[1].has_value());  // closed
}

TEST_F(ShareChooserTest, TargetsWorkHeadlessWithoutClipboardOrOpener) {
  Share("text/plain", "s", "copied text", "Share");
  ShareChooser::Pick(ShareChooser::kCopyTarget);  // no SDL video here: recorded, no crash
  EXPECT_EQ(ShareChooser::LastClipboardText(), "copied text");
  EXPECT_FALSE(ShareChooser::Current().has_value());

  Share("text/plain", "s", "mailed", "Share");
  ShareChooser::Pick(ShareChooser::kEmailTarget);  // no opener set: recorded only
  EXPECT_EQ(ShareChooser::LastEmailUrl(), "mailto:?subject=s&body=mailed");
  // Both shares used the same title. Closing the first chooser with a pick did not reset its
  // count, so the total is two.
  EXPECT_EQ(ShareChooser::OpenedCount("Share"), 2u);
}

TEST_F(ShareChooserTest, OtherTypesGetNoTargetsAndBadPicksThrow) {
  // With no chooser open a pick is a logic_error. std::invalid_argument derives from it, so this
  // line would accept either type, while the check further down demands the narrower one.
  EXPECT_THROW(ShareChooser::Pick(ShareChooser::kCopyTarget), std::logic_error);
  // The intent still carries a text extra, so the empty target list follows from the type
  // image/png and not from missing text.
  Share("image/png", "s", "t", "Share picture");
  const auto current = ShareChooser::Current();
  ASSERT_TRUE(current.has_value());
  EXPECT_TRUE(current->targets.empty());
  EXPECT_THROW(ShareChooser::Pick(ShareChooser::kCopyTarget), std::invalid_argument);
  EXPECT_TRUE(ShareChooser::Current().has_value());  // a bad pick leaves it open

  ShareChooser::Dismiss();
  EXPECT_FALSE(ShareChooser::Current().has_value());
  // Neither failed pick may leave a trace in the recorded clipboard text.
  EXPECT_FALSE(ShareChooser::LastClipboardText().has_value());
}

TEST_F(ShareChooserTest, RecordIsASnapshotAndALaterPutReplacesAnExtra) {
  JavaObject intent = Share("text/plain", "first", "text", "Share");
  // This writes the same key into the intent that was already shared. The chooser must have copied
  // the extras when it started, otherwise the next check would read "changed later".
  intent.CallObject("putExtra", {std::string(kSubject), std::string("changed later")});
  EXPECT_EQ(ShareChooser::LastSharedExtra(kSubject), "first");

  Share("text/plain", "second", "text", "Share again");  // replaces the open chooser
  EXPECT_EQ(ShareChooser::Current()->title, "Share again");
  // Two extras, subject and text, show that the new record starts afresh and does not add to those
  // of the chooser it replaced.
  EXPECT_EQ(ShareChooser::Current()->extras.size(), 2u);
  EXPECT_EQ(ShareChooser::LastSharedExtra(kSubject), "second");
  EXPECT_EQ(ShareChooser::OpenedCount("Share"), 1u);
  EXPECT_EQ(ShareChooser::OpenedCount("Share again"), 1u);
}

TEST_F(ShareChooserTest, SystemSheetTakesTheShareOrLeavesItToTheChooser) {
  std::vector<std::string> offered;
  bool take = true;
  // The sheet's return value decides who handles the share: true keeps the in-game chooser closed,
  // false lets it open. Because take is captured by reference, changing it later switches the
  // answer without installing a new sheet.
  ShareChooser::SetSystemSheet([&](const ChooserRecord& share) {
    offered.push_back(share.Extra(kText).value_or(""));
    return take;
  });
  Share("text/plain", "Brackwold", "taken by the system", "Share Via");
  EXPECT_FALSE(ShareChooser::Current().has_value());  // no in-game chooser over the system's
  // The listener hears about in-game choosers only, so a share taken by the system produces no
  // notice, though it is still counted and its extras recorded.
  EXPECT_TRUE(notices_.empty());
  EXPECT_EQ(ShareChooser::OpenedCount("Share Via"), 1u);
  EXPECT_EQ(ShareChooser::LastSharedExtra(kText), "taken by the system");

  take = false;  // a browser without a share sheet declines
  Share("text/plain", "Brackwold", "left to the game", "Share Via");
  ASSERT_TRUE(ShareChooser::Current().has_value());
  EXPECT_EQ(ShareChooser::Current()->targets, (std::vector<std::string>{"Copy to clipboard", "E-mail"}));
  // The sheet was asked once per share and in order, including the share it declined.
  EXPECT_EQ(offered, (std::vector<std::string>{"taken by the system", "left to the game"}));
  // Taken and declined shares count alike, one each.
  EXPECT_EQ(ShareChooser::OpenedCount("Share Via"), 2u);
}

}  // namespace
}  // namespace bw::android

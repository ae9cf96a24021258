// The share control: one press, one chooser titled "Share Via" with the expected extras;
// presses are not merged; the shared texts are fixed at creation.
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "menu/MenuFixture.h"
#include "menu/ShareBtn.h"
#include "platform/android/IntentNames.h"
#include "platform/android/ShareChooser.h"

namespace bw::test {
namespace {

using android::ShareChooser;

// A press goes through the real menu scene, and its result is read back from ShareChooser as a
// running count per title and the chooser now open. At least one frame must run between a press
// and a check for its chooser.
class Share : public MenuFixture {
 protected:
  void PressShare() { Press("Canvas/MainPanel/MainMenu/Share"); }
};

TEST_F(Share, OnePressOpensOneChooserWithTheGameAndStoreAddress) {
  LoadMenu();
  PressShare();
  EXPECT_EQ(ShareChooser::OpenedCount("Share Via"), 0u);  // built at the end of the frame
  Frames(1);
  EXPECT_EQ(ShareChooser::OpenedCount("Share Via"), 1u);
  const auto open = ShareChooser::Current();
  ASSERT_TRUE(open.has_value());
  EXPECT_EQ(open->title, "Share Via");
  EXPECT_EQ(open->action, android::intent::kActionSend);
  EXPECT_EQ(open->type, "text/plain");
  // Comparing whole vectors fixes the order of the extras as well as their values.
  EXPECT_EQ(open->extras, (std::vector<std::pair<std::string, std::string>>{
                              {android::intent::kExtraSubject, "Brackwold"},
                              {android::intent::kExtraTitle, "TITLE"},
                              {android::intent::kExtraText, build::kStoreUrl}}));
  EXPECT_EQ(open->targets, (std::vector<std::string>{ShareChooser::kCopyTarget, ShareChooser::kEmailTarget}));
  // Idle frames must not open the chooser again for a press already served.
  Frames(5);
  EXPECT_EQ(ShareChooser::OpenedCount("Share Via"), 1u);
}

TEST_F(Share, PressesAreNotMerged) {
  LoadMenu();
  PressShare();
  // Both presses fall in the same frame and still give two choosers; the count is cumulative, so
  // the later press makes it three.
  PressShare();
  Frames(1);
  EXPECT_EQ(ShareChooser::OpenedCount("Share Via"), 2u);
  PressShare();
  Frames(1);
  EXPECT_EQ(ShareChooser::OpenedCount("Share Via"), 3u);
}

TEST_F(Share, TheSceneCannotChangeWhatIsShared) {
  LoadMenu();
  auto* btn = Obj("Canvas/MainPanel/MainMenu/Share").GetComponent<ShareBtn>();
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->subjectText(), "Brackwold");
  EXPECT_EQ(btn->bodyText(), build::kStoreUrl);
  // With no registered field of that name, scene data has nothing through which to replace the
  // subject.
  EXPECT_EQ(TypeRegistry::Global().Find("ShareBtn")->FindField("subject"), nullptr);
}

}  // namespace
}  // namespace bw::test

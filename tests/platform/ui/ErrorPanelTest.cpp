// The error panel: shows until answered, a choice hides it before its action runs (so the
// action may show a second fault), and unknown choices do nothing.
#include "platform/ui/ErrorPanel.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

// Both action lambdas capture the local counters by reference, so each count shows exactly which
// action ran, and how often.
TEST(ErrorPanel, AChoiceHidesThePanelAndRunsItsAction) {
  // The panel is static state shared by the whole process, so anything an earlier test left
  // showing must go before the first expectation.
  ErrorPanel::ResetForTesting();
  EXPECT_FALSE(ErrorPanel::Choose("Quit")) << "nothing shown";
  int menu = 0, quit = 0;
  ErrorPanel::Show("The game could not load GamePlay", "GamePlay.json: /: malformed JSON",
                   {{"Back to menu", [&] { ++menu; }}, {"Quit", [&] { ++quit; }}});
  EXPECT_TRUE(ErrorPanel::Shown());
  EXPECT_EQ(ErrorPanel::Labels(), (std::vector<std::string>{"Back to menu", "Quit"}));
  EXPECT_FALSE(ErrorPanel::Choose("Retry"));
  EXPECT_TRUE(ErrorPanel::Shown()) << "an unknown choice leaves it up";
  EXPECT_TRUE(ErrorPanel::Choose("Back to menu"));
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(quit, 0);
  EXPECT_FALSE(ErrorPanel::Shown());
  EXPECT_FALSE(ErrorPanel::Choose("Quit")) << "answered once";
}

TEST(ErrorPanel, AnActionMayShowTheNextFault) {
  ErrorPanel::ResetForTesting();
  // The first action itself calls Show while Choose is still running. If Choose hid the panel
  // after the action, it would take down the second fault and the Shown check below would fail.
  ErrorPanel::Show("The game could not load GamePlay", "x", {{"Back to menu", [] {
                                                               ErrorPanel::Show("The game could not load MainMenu", "y", {{"Quit", nullptr}});
                                                             }}});
  EXPECT_TRUE(ErrorPanel::Choose("Back to menu"));
  EXPECT_TRUE(ErrorPanel::Shown());
  EXPECT_EQ(ErrorPanel::Title(), "The game could not load MainMenu");
  EXPECT_EQ(ErrorPanel::Labels(), std::vector<std::string>{"Quit"});
  // The second panel is still waiting for an answer here, so it is reset rather than left up for a
  // later test.
  ErrorPanel::ResetForTesting();
}

}  // namespace
}  // namespace bw

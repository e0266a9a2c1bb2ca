// The message box stand-in: messages stand in order until OK, each answer arrives as a
// "dialog" event; the window draws the front one and takes its OK click; a script answers
// it with dialog_ok.
#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "test_support.h"

namespace mc {
namespace {

// Keeps the "dialog" answers the game's objects would receive.
class DialogAnswers : public Object<DialogAnswers> {
 public:
  static constexpr std::string_view kName = "dialog_answers_probe";
  void on_async(const AsyncEvent& e) override {
    if (e.source == LocalMessageBox::kSource) ids.push_back(e.data.number("id"));
  }
  std::vector<double> ids;
};

TEST(MessageBox, MessagesStandInOrderAndEachOkAnswersLater) {
  World w;
  LocalMessageBox box(w);
  EXPECT_FALSE(box.showing());
  box.show("Store is not available");
  box.show("Share completed successfully with Mail.");
  ASSERT_TRUE(box.showing());
  EXPECT_EQ(box.standing().front().text, "Store is not available");

  // Drawn over a frame image of the base view, its OK button in the lower middle.
  Canvas frame(108, 192);
  box.draw_over(frame);
  int lit = 0;
  for (int y = 0; y < frame.h(); ++y)
    for (int x = 0; x < frame.w(); ++x) lit += frame.row(y)[x * 4 + 3] == 255;
  EXPECT_GT(lit, 500);
  box.click(2, 2, frame.w(), frame.h());  // outside: nothing
  EXPECT_EQ(box.standing().size(), 2u);
  int ok_x = -1, ok_y = -1;
  for (int y = frame.h() - 1; y >= 0 && ok_x < 0; --y)  // the OK button's blue, lowest first
    for (int x = 0; x < frame.w(); ++x)
      if (frame.row(y)[x * 4] == 62 && frame.row(y)[x * 4 + 2] == 190) ok_x = x, ok_y = y;
  ASSERT_GE(ok_x, 0);
  box.click(ok_x, ok_y, frame.w(), frame.h());
  EXPECT_EQ(box.standing().front().text, "Share completed successfully with Mail.");
  box.answer();
  EXPECT_FALSE(box.showing());
  box.answer();  // nothing standing: only logged
  const auto log = w.log.take();
  EXPECT_NE(std::find(log.begin(), log.end(), "dialog: no message to answer"), log.end());
}

TEST(MessageBox, AScriptedOkReachesTheGameAsADialogEvent) {
  testing::Session t("300 dialog_ok\n");
  HeadlessSession& s = t.s;
  s.run_until(250);
  s.world().services.message_box->show("Store is not available");
  DialogAnswers* probe = s.world().create<DialogAnswers>(0, 0);
  s.run_until(301);
  EXPECT_EQ(probe->ids, std::vector<double>{1});
  EXPECT_FALSE(s.app().message_box.showing());
  EXPECT_EQ(testing::unrefused_lines({{"1 dialog_ok now\n"}}), "");
}

}  // namespace
}  // namespace mc

// The credits screens: leaving each by its back, the partner credits holding the cat select
// screen, and the web buttons opening only the build's two addresses.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>

#include "catselect_fixture.h"
#include "menus_fixture.h"
#include "platform/desktop_url_launcher.h"

namespace mc {
namespace {

using testing::CatSelect;
using testing::Menus;

constexpr double kPartnerCreditsX = 390, kPartnerCreditsY = 50;  // the cat select screen's button

// As the settings screen's credits button does: the credits take its place.
credits* open_credits_screen(Menus& m) {
  m.open()->replace_returning<credits>();
  m.step();
  return m.world().find_first<credits>();
}

// The cat select screen on the first Furlow cat, with the partner credits opened by its
// button.
struct PartnerCredits : CatSelect {
  PartnerCredits() : CatSelect(102) {
    step();
    tap(kPartnerCreditsX, kPartnerCreditsY);
    credit = world().find_first<furlow_credit>();
  }
  furlow_credit* credit = nullptr;
};

TEST(CreditsBack, ALiftAt110LeavesTheCreditsButNotThePartnerCredits) {
  Menus m;
  ASSERT_NE(open_credits_screen(m), nullptr);
  m.tap(testing::kWideBackX, testing::kWideBackY);
  EXPECT_FALSE(m.world().exists<credits>());
  EXPECT_TRUE(m.world().exists<settings>());

  PartnerCredits p;
  ASSERT_NE(p.credit, nullptr);
  p.tap(testing::kWideBackX, testing::kWideBackY);
  EXPECT_TRUE(p.world().exists<furlow_credit>()) << "their back takes lifts only on its picture";
  EXPECT_TRUE(p.screen->held());
  p.tap(testing::kBackX, testing::kBackY);
  EXPECT_FALSE(p.world().exists<furlow_credit>());
  EXPECT_FALSE(p.screen->held());
}

TEST(CreditsBack, TheBackKeyLeavesEachForTheScreenItCameFrom) {
  Menus m;
  open_credits_screen(m);
  m.world().input.push({InputEvent::key_down, 0, 0, Key::backspace});
  m.step();
  EXPECT_FALSE(m.world().exists<credits>());
  EXPECT_TRUE(m.world().exists<settings>());

  PartnerCredits p;
  p.world().input.push({InputEvent::key_down, 0, 0, Key::backspace});
  p.step();
  EXPECT_FALSE(p.world().exists<furlow_credit>());
  EXPECT_TRUE(p.world().exists<catselect_mastercontrol>()) << "the cat select screen stays";
  EXPECT_FALSE(p.over->active()) << "and the game-over screen stays off";
  EXPECT_FALSE(p.screen->held());
}

// While the partner credits stand the cat select screen is held: its carousel, its back and
// its share button do nothing. Once they close, a drag moves the carousel on the next frame.
TEST(PartnerCreditsHold, TheCatSelectScreenIsHeldWhileTheyStandAndLetGoAfter) {
  PartnerCredits p;
  ASSERT_NE(p.credit, nullptr);
  EXPECT_TRUE(p.screen->held());
  EXPECT_EQ(p.screen->credit_index, 0);
  const double before = p.screen->carousel.multiply;
  p.push(InputEvent::touch_down, testing::kMidX, testing::kMidY);
  p.step();
  for (int f = 1; f <= 5; ++f) {
    p.push(InputEvent::touch_move, testing::kMidX - 20 * f, testing::kMidY);
    p.step();
  }
  p.push(InputEvent::touch_up, testing::kMidX - 100, testing::kMidY);
  p.step(30);
  EXPECT_EQ(p.screen->carousel.multiply, before);
  p.tap(testing::kShareX, testing::kShareY);
  p.take_log();
  EXPECT_FALSE(p.logged("share:"));
  EXPECT_TRUE(p.world().exists<catselect_mastercontrol>());

  p.tap(testing::kBackX, testing::kBackY);  // closes the partner credits only
  ASSERT_FALSE(p.world().exists<furlow_credit>());
  EXPECT_TRUE(p.world().exists<catselect_mastercontrol>());
  p.push(InputEvent::touch_down, testing::kMidX, testing::kMidY);
  p.step();
  p.push(InputEvent::touch_move, testing::kMidX - 50, testing::kMidY);
  p.step(2);
  EXPECT_NE(p.screen->carousel.multiply, before) << "the carousel answers again";
}

TEST(PartnerCreditsHold, ThePurchaseWaitKeepsThemClosed) {
  CatSelect c(102);
  c.step();
  c.screen->purchase_wait = catselect_mastercontrol::kPurchaseWaitFrames;
  c.tap(kPartnerCreditsX, kPartnerCreditsY);
  EXPECT_FALSE(c.world().exists<furlow_credit>());
  EXPECT_FALSE(c.screen->held());
}

// Each web button opens its build setting's address, and the opener refuses any other.
TEST(CreditsWeb, TheWebButtonsOpenOnlyTheBuildSettingsAddresses) {
  Menus m;
  open_credits_screen(m);
  m.tap(testing::kWwwX, testing::kWwwY);
  EXPECT_TRUE(m.world().exists<credits>()) << "opening a site leaves the screen open";
  const GameSettings& settings = m.s.game().settings;
  EXPECT_EQ(m.s.app().urls.opened(), std::vector<std::string>{settings.game_web_url});

  PartnerCredits p;
  p.tap(testing::kFurlowWwwX, testing::kFurlowWwwY);
  EXPECT_TRUE(p.world().exists<furlow_credit>());
  EXPECT_EQ(p.s.app().urls.opened(), std::vector<std::string>{p.s.game().settings.partner_web_url});

  struct Counting : UrlLauncher {
    bool launch(const std::string& url, std::string&) override {
      launched.push_back(url);
      return true;
    }
    std::vector<std::string> launched;
  } counting;
  LocalUrlOpener& opener = p.s.app().urls;
  opener.set_launcher(&counting);
  for (const char* other : {"https://elsewhere.example", "file:///etc/passwd", ""}) opener.open(other);
  opener.open(settings.partner_web_url);
  EXPECT_EQ(counting.launched, std::vector<std::string>{settings.partner_web_url});
}

// The desktop's opener gets the address as its one argument, never through a shell: blanks,
// semicolons and quotes in it stay letters.
TEST(CreditsWeb, TheDesktopOpenerGetsTheAddressAsOneArgument) {
  testing::TempDir dir;
  const std::filesystem::path opener = dir.path() / "opener.sh", out = dir.path() / "args.txt";
  {
    std::ofstream script(opener);
    script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << "'\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  DesktopUrlLauncher launcher(opener.string());
  const std::string url = "https://a.example/x y;touch '" + (dir.path() / "pwned").string() + "'";
  std::string why;
  ASSERT_TRUE(launcher.launch(url, why)) << why;
  EXPECT_EQ(launcher.wait_all(), 1);
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1|" + url);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));

  DesktopUrlLauncher missing((dir.path() / "no-such-opener").string());
  EXPECT_FALSE(missing.launch(url, why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(missing.notice().text(), DesktopUrlLauncher::kFailed);
}

// Each press is told at once, a finished opener is collected by the ticks alone (no defunct
// child waits for the next press), and one that fails is told as well.
TEST(CreditsWeb, TheDesktopOpenerIsCollectedAndItsOutcomeTold) {
  testing::TempDir dir;
  struct Case {
    const char* exit_code;
    const char* told_at_end;
  };
  for (const Case& c : {Case{"0", DesktopUrlLauncher::kOpening}, Case{"4", DesktopUrlLauncher::kFailed}}) {
    const std::filesystem::path opener = dir.path() / (std::string("opener") + c.exit_code + ".sh");
    {
      std::ofstream script(opener);
      script << "#!/bin/sh\nexit " << c.exit_code << "\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    DesktopUrlLauncher launcher(opener.string());
    std::string why;
    ASSERT_TRUE(launcher.launch("https://a.example", why)) << why;
    EXPECT_TRUE(launcher.drawn());
    EXPECT_FALSE(launcher.showing());  // a word, not a window: the game keeps its touches
    EXPECT_EQ(launcher.notice().text(), DesktopUrlLauncher::kOpening);
    for (int i = 0; i < 500 && launcher.running() > 0; ++i) {
      launcher.tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(launcher.running(), 0u) << c.exit_code;
    EXPECT_EQ(launcher.notice().text(), c.told_at_end) << c.exit_code;
  }
}

}  // namespace
}  // namespace mc

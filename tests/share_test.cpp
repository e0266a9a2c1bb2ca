// Sharing: the run picture composed once per game-over screen, the cat card's name lift and
// partner logo, the empty text, the completion notice and its activity names (also for a
// share that finishes while the game-over screen is off), the desktop's share chooser and
// its "Save to Pictures", and the desktop's notifications file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "cats/cat_card.h"
#include "core/catalogue.h"
#include "platform/notification_file.h"
#include "platform/png_io.h"
#include "platform/scenario.h"
#include "platform/share_chooser.h"
#include "play_room.h"
#include "services/share.h"

namespace mc {
namespace {

using testing::PlayRoom;

constexpr double kShareX = 200, kShareY = 800;  // the game-over strip's share button
constexpr int kSlideInFrames = 31;              // the strip answers after its start timer
constexpr int kFurlowSprite = 102, kMainSprite = 2;

// Keeps what the game hands to the share sheet and answers as the test says.
class RecordingShare : public ShareService {
 public:
  void set_anchor(int x, int y, int w, int h) override { anchors.push_back({x, y, w, h}); }
  void share_image(const std::string& path, const std::string& text) override {
    paths.push_back(path);
    texts.push_back(text);
  }
  std::optional<ShareOutcome> take_finished() override {
    std::optional<ShareOutcome> out = std::move(finished);
    finished.reset();
    return out;
  }
  std::vector<ShareAnchor> anchors;
  std::vector<std::string> paths, texts;
  std::optional<ShareOutcome> finished;
};

class RecordingMessageBox : public MessageBoxService {
 public:
  void show(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

std::vector<std::string> lines_with(World& w, std::string_view part) {
  std::vector<std::string> out;
  for (std::string& l : w.log.take())
    if (l.find(part) != std::string::npos) out.push_back(l);
  return out;
}

RgbaImage read_png(const std::filesystem::path& file) {
  RgbaImage img;
  EXPECT_TRUE(load_png(file.string(), img)) << file;
  return img;
}

// The run's last frame as the cat leaves it: one fifth of the view, one colour.
void leave_last_frame(PlayRoom& room, uint8_t shade) {
  RgbaImage last;
  last.w = room.world().view.w / 5;
  last.h = room.world().view.h / 5;
  last.px.assign(size_t(last.w) * last.h * 4, shade);
  ASSERT_TRUE(save_png(picture_path(room.s.game(), kRunPictureFile).string(), last));
}

// The first row (from the top) in which two pictures of one size differ, or -1.
int first_differing_row(const RgbaImage& a, const RgbaImage& b, int x0 = 0, int x1 = -1) {
  if (x1 < 0) x1 = a.w;
  for (int y = 0; y < a.h; ++y)
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < 4; ++c)
        if (a.px[(size_t(y) * a.w + x) * 4 + c] != b.px[(size_t(y) * b.w + x) * 4 + c]) return y;
  return -1;
}

struct ShareFixture : ::testing::Test {
  ShareFixture() {
    room.world().services.share = &sheet;
    room.world().services.message_box = nullptr;  // set per test where the notice matters
  }
  std::filesystem::path card_file() { return picture_path(room.s.game(), kCardPictureFile); }
  RgbaImage card_of(const CatCard& card) {
    EXPECT_TRUE(compose_cat_card(room.world(), card_file(), card));
    return read_png(card_file());
  }
  PlayRoom room;
  RecordingShare sheet;
};

TEST_F(ShareFixture, RunPictureIsComposedOncePerGameOverScreen) {
  leave_last_frame(room, 255);
  score_display& sd = room.game_over(3, 0);
  room.step(kSlideInFrames);
  room.tap(kShareX, kShareY);
  ASSERT_EQ(sd.screenshot_create, 1);
  const RgbaImage composed = read_png(picture_path(room.s.game(), kRunPictureFile));
  EXPECT_EQ(composed.w, room.world().view.w);
  EXPECT_EQ(composed.h, room.world().view.h);

  // Whatever lies in the file now is what the second share sends, unchanged.
  leave_last_frame(room, 7);
  room.tap(kShareX, kShareY);
  const RgbaImage second = read_png(picture_path(room.s.game(), kRunPictureFile));
  EXPECT_EQ(second.w, room.world().view.w / 5);
  ASSERT_EQ(sheet.paths.size(), 2u);
  EXPECT_EQ(sheet.paths[0], sheet.paths[1]);
  for (const ShareAnchor& a : sheet.anchors) EXPECT_EQ((std::array{a.x, a.y, a.w, a.h}), (std::array{0, 0, 343, 40}));
}

TEST_F(ShareFixture, TextHandedToTheSheetIsAlwaysEmpty) {
  leave_last_frame(room, 255);
  room.game_over(3, 0);
  room.step(kSlideInFrames);
  room.tap(kShareX, kShareY);                                           // the run picture
  ASSERT_TRUE(compose_cat_card(room.world(), card_file(), {kMainSprite, "Tom", 0}));
  share_picture(room.world(), card_file(), share_anchor(0, 0, kShareAnchorWidth, kShareAnchorHeight));
  share_statistics_card(room.world(), room.s.game(), 0, 0, [](Draw&, double, double) {});
  ASSERT_EQ(sheet.texts.size(), 3u);
  for (const std::string& t : sheet.texts) EXPECT_EQ(t, "");
  EXPECT_EQ(std::filesystem::path(sheet.paths[2]).filename(), kCardPictureFile);
}

TEST_F(ShareFixture, TwoLineNameStands30PixelsHigher) {
  // The one cat whose name takes two lines, as the catalogue names it.
  std::optional<BoxRevealName> two_lines;
  int product = 0;
  for (int p = 2; p <= 62 && !two_lines; ++p) {
    BoxRevealName n = getcat_returnname(room.s.game().cat_names, "vok.cat." + std::to_string(p));
    if (n.yscale == kTwoLineNameLift) {
      two_lines = n;
      product = p;
    }
  }
  ASSERT_TRUE(two_lines) << "no cat with a two-line name";
  const int sprite = purchasecat_sprite("vok.cat." + std::to_string(product));
  const RgbaImage bare = card_of({sprite, "", 0});
  const int lifted = first_differing_row(card_of({sprite, two_lines->name, *two_lines->yscale}), bare);
  const int level = first_differing_row(card_of({sprite, two_lines->name, 0}), bare);
  ASSERT_GE(lifted, 0);
  EXPECT_EQ(level - lifted, 30);
}

TEST_F(ShareFixture, OnlyAFurlowCardCarriesThePartnerLogo) {
  // The band just above the game logo, left of the cat (which stands right of the centre).
  const Sprite& logo = room.world().sprites.get("spr_logo");
  const RgbaImage frame_only = [&] {
    EXPECT_TRUE(compose_card(room.world(), card_file(), {}));
    return read_png(card_file());
  }();
  auto band_differs = [&](const RgbaImage& card) {
    const int band_bottom = card.h - 3 * logo.h - 15;
    for (int y = band_bottom - 60; y < band_bottom; ++y)
      for (int x = 0; x < card.w / 2; ++x)
        for (int c = 0; c < 3; ++c)
          if (card.px[(size_t(y) * card.w + x) * 4 + c] != frame_only.px[(size_t(y) * card.w + x) * 4 + c]) return true;
    return false;
  };
  EXPECT_TRUE(band_differs(card_of({kFurlowSprite, "", 0})));
  EXPECT_FALSE(band_differs(card_of({kMainSprite, "", 0})));
  // Every card is opaque: the saved file has no see-through pixel.
  const RgbaImage card = card_of({kFurlowSprite, "Rolo", 0});
  for (size_t i = 3; i < card.px.size(); i += 4) ASSERT_EQ(card.px[i], 255);
}

TEST_F(ShareFixture, NoticeNamesTheTargetByTheTableOrTheSheet) {
  struct Case {
    ShareOutcome outcome;
    std::vector<std::string> shown;
    std::string logged;  // a line the log must hold, or ""
  };
  const Case cases[] = {
      {{true, 4, "com.apple.mail"}, {"Share completed successfully with Mail."}, ""},
      {{true, 0, ""}, {"Share completed successfully with Facebook."}, ""},
      {{true, 7, "Pinterest"}, {"Share completed successfully with Pinterest."},
       "share: activity 7 is not one the game names; the service calls it 'Pinterest'"},
      {{false, 4, "Mail"}, {}, ""},  // cancelled: no notice
      // Unknown and nameless: logged, and no notice ending in "with ." either.
      {{true, 99, ""}, {}, "share: activity 99 is not one the game names; the service calls it ''"},
  };
  RecordingMessageBox box;
  room.world().services.message_box = &box;
  room.game_over(3, 0);
  for (const Case& c : cases) {
    box.shown.clear();
    room.world().log.take();
    sheet.finished = c.outcome;
    room.step();
    room.step();  // asked for once: a second frame shows nothing more
    EXPECT_EQ(box.shown, c.shown) << c.outcome.activity;
    if (!c.logged.empty()) {
      EXPECT_EQ(lines_with(room.world(), c.logged).size(), 1u) << c.logged;
    }
  }
}

TEST_F(ShareFixture, ShareFinishedWhileTheScreenIsOffIsAnnouncedWhenItReturns) {
  RecordingMessageBox box;
  room.world().services.message_box = &box;
  score_display& sd = room.game_over(3, 0);
  room.step();
  room.world().set_active(sd, false);  // another screen stands over it and shares a cat card
  sheet.finished = ShareOutcome{true, 4, "Mail"};
  room.step(5);
  EXPECT_TRUE(box.shown.empty());
  room.world().set_active(sd, true);
  room.step();
  EXPECT_EQ(box.shown, std::vector<std::string>{"Share completed successfully with Mail."});
}

TEST(ShareScript, ShareResultReachesTheGameOverScreen) {
  const ScenarioParse p = parse_scenario("3 share_result 1 7 Save to Pictures\n");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.commands.size(), 1u);
  EXPECT_EQ(p.commands[0].name(), "share_result");
  EXPECT_TRUE(p.commands[0].share.completed);
  EXPECT_EQ(p.commands[0].share.activity, 7);
  EXPECT_EQ(p.commands[0].share.activity_name, "Save to Pictures");
  EXPECT_EQ(testing::unrefused_lines({{"3 share_result 2 4\n"}, {"3 share_result 1\n"}, {"3 share_result 1 four\n"}}),
            "");

  // Boot takes well under 400 frames; the game-over screen stands when the sheet finishes.
  testing::Session t("400 share_result 1 4\n");
  World& w = t.s.world();
  while (t.s.frame() < 390 && !w.exists<mastercontrol>()) t.s.run_until(t.s.frame() + 1);
  ASSERT_LT(t.s.frame(), 390);
  w.create<score_display>(0, 0);
  w.log.take();
  t.s.run_until(401);
  EXPECT_EQ(lines_with(w, "dialog:"), std::vector<std::string>{"dialog: Share completed successfully with Mail."});
}

// --- the desktop's share chooser ---

struct ChooserFixture : ::testing::Test {
  ChooserFixture() : chooser(log, pictures.path()) {
    std::ofstream(picture) << "not really a png, but a file";
  }
  // A click in the middle of a button, found by its colour in a drawn frame.
  void open(const std::string& text = "") {
    chooser.share_image(picture.string(), text);
    EXPECT_FALSE(chooser.showing());  // it slides up between frames
    chooser.tick();
    EXPECT_TRUE(chooser.showing());
  }
  // The row of target i (kTargets.size() for Cancel) as drawn into a 108 x 192 frame: rows
  // are found by scanning the frame's middle column for the rows' colours.
  std::vector<int> row_centres() {
    Canvas frame(kFrameW, kFrameH);
    chooser.draw_over(frame);
    std::vector<int> centres;
    int start = -1;
    auto coloured = [&](int y) {
      const uint8_t* px = frame.row(y) + (kFrameW / 2 - 20) * 4;  // left of any letter
      return px[0] != kPanelR && px[3] == 255 && !(px[0] == 236 && px[1] == 236);
    };
    for (int y = 0; y <= kFrameH; ++y) {
      const bool in = y < kFrameH && coloured(y);
      if (in && start < 0) start = y;
      if (!in && start >= 0) {
        centres.push_back((start + y) / 2);
        start = -1;
      }
    }
    return centres;
  }
  static constexpr int kFrameW = 108, kFrameH = 192;
  static constexpr uint8_t kPanelR = 34;
  DevLog log;
  testing::TempDir pictures, saves;
  std::filesystem::path picture = saves.path() / "screenshot.png";
  ShareChooser chooser;
};

TEST_F(ChooserFixture, EachButtonReportsItsTarget) {
  struct Case {
    size_t row;  // in the sheet, top to bottom; the last is Cancel
    ShareOutcome want;
    std::string said;  // the strip the sheet leaves at once ("" for none)
  };
  const Case cases[] = {
      {0, {true, 4, "Mail"}, "Shared to Mail"},
      {1, {true, 3, "Messages"}, "Shared to Messages"},
      {2, {true, ShareChooser::kSavePicturesActivity, "Save to Pictures"}, "Saved to Pictures"},
      {3, {false, -1, ""}, ""},
  };
  for (const Case& c : cases) {
    open();
    const std::vector<int> rows = row_centres();
    ASSERT_EQ(rows.size(), ShareChooser::kTargets.size() + 1);
    EXPECT_FALSE(chooser.take_finished());  // nothing before a choice
    chooser.click(kFrameW / 2, rows[c.row], kFrameW, kFrameH);
    EXPECT_FALSE(chooser.showing());
    // The word stands over the game without taking its touches.
    EXPECT_EQ(chooser.drawn(), !c.said.empty()) << c.row;
    if (!c.said.empty()) {
      EXPECT_EQ(chooser.notice().text(), c.said);
    }
    const std::optional<ShareOutcome> got = chooser.take_finished();
    ASSERT_TRUE(got) << c.row;
    EXPECT_EQ(got->completed, c.want.completed) << c.row;
    EXPECT_EQ(got->activity, c.want.activity) << c.row;
    EXPECT_EQ(got->activity_name, c.want.activity_name) << c.row;
    EXPECT_FALSE(chooser.take_finished());  // reported once
  }
}

// A share's text (an online player's watch address) stands under the title, as a phone's
// sheet shows it; the sheet grows upward, so every button stays where it was.
TEST_F(ChooserFixture, TheShareTextStandsUnderTheTitle) {
  open();
  const std::vector<int> plain = row_centres();
  chooser.cancel();
  open("Watch my best run: http://127.0.0.1:8470/watch/42");
  const std::vector<int> with_text = row_centres();  // the letters' rows come first
  ASSERT_GE(with_text.size(), plain.size());
  EXPECT_EQ(std::vector<int>(with_text.end() - long(plain.size()), with_text.end()), plain);
  Canvas frame(kFrameW, kFrameH);
  chooser.draw_over(frame);
  int text_pixels = 0;
  for (int y = 0; y < plain.front(); ++y)
    for (int x = 0; x < kFrameW; ++x) {
      const uint8_t* px = frame.pixel(x, y);
      text_pixels += px[0] == 190 && px[1] == 196 && px[2] == 230;
    }
  EXPECT_GT(text_pixels, 100) << "the address's letters over the buttons";
  chooser.click(kFrameW / 2, plain[0], kFrameW, kFrameH);
  EXPECT_FALSE(chooser.showing()) << "the first button answers where it stands";
}

TEST_F(ChooserFixture, SaveToPicturesCopiesThePicture) {
  const ShareChooser::Target& save = ShareChooser::kTargets[2];
  ASSERT_TRUE(save.saves_picture);
  for (int n = 0; n < 2; ++n) {  // twice within a second: two copies, neither overwritten
    open();
    chooser.choose(save);
    ASSERT_TRUE(chooser.take_finished()->completed);
    std::ifstream in(chooser.last_saved());
    std::stringstream copied;
    copied << in.rdbuf();
    EXPECT_EQ(copied.str(), "not really a png, but a file");
    EXPECT_EQ(chooser.last_saved().parent_path(), pictures.path());
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures.path()), {}), 2);

  // No pictures folder, or not a picture: the share did not go through.
  ShareChooser nowhere(log, {});
  nowhere.share_image(picture.string(), "");
  nowhere.tick();
  nowhere.choose(save);
  EXPECT_FALSE(nowhere.take_finished()->completed);
  EXPECT_EQ(nowhere.notice().text(), "The picture could not be saved");
  chooser.share_image((saves.path() / "data_save.json").string(), "");
  chooser.tick();
  chooser.choose(save);
  EXPECT_FALSE(chooser.take_finished()->completed);
}

TEST(ShareChooserFolder, PicturesFolderTakesOnlyAbsoluteFolders) {
  testing::TempDir home, xdg;
  DevLog log;
  const char* old_xdg = std::getenv("XDG_PICTURES_DIR");
  const char* old_home = std::getenv("HOME");
  const std::string keep_xdg = old_xdg ? old_xdg : "", keep_home = old_home ? old_home : "";
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_PICTURES_DIR", xdg.path().c_str(), 1);
  EXPECT_EQ(ShareChooser::pictures_folder(log), xdg.path());
  for (const char* bad : {"Pictures", "../../etc", "/nonexistent/folder"}) {
    setenv("XDG_PICTURES_DIR", bad, 1);
    EXPECT_EQ(ShareChooser::pictures_folder(log), home.path() / "Pictures") << bad;
  }
  // Finding the folder makes nothing: it is made when a picture is saved into it.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "Pictures"));
  setenv("HOME", "relative/home", 1);
  EXPECT_EQ(ShareChooser::pictures_folder(log), std::filesystem::path());
  old_xdg ? setenv("XDG_PICTURES_DIR", keep_xdg.c_str(), 1) : unsetenv("XDG_PICTURES_DIR");
  old_home ? setenv("HOME", keep_home.c_str(), 1) : unsetenv("HOME");
}

// --- the desktop's notifications ---

TEST(NotificationFile, KeepsPendingOnesAndShowsTheDueOnesAsABannerOutsideARun) {
  testing::Session t;
  World& w = t.s.world();
  RecordingMessageBox box;
  w.services.message_box = &box;
  const std::filesystem::path file = t.dir.path() / NotificationFile::kFile;
  const DateTime now = w.clock.now();
  auto a_second = [](NotificationFile& notes) {
    for (int f = 0; f < NotificationFile::kCheckEveryFrames; ++f) notes.tick();
  };
  {
    NotificationFile notes(w, t.dir.path());
    notes.load();
    notes.schedule(datetime_plus_minutes(now, 1), "Meow Meow!", "Your free gift is ready!", "daily_reward");
    notes.schedule(datetime_plus_minutes(now, 2), "Meow Meow!", "Your free gift is ready!", "daily_reward");
    notes.schedule(datetime_plus_minutes(now, 90), "Meow Meow!", "Later", "later");
    notes.schedule(datetime_from_parts(2017, 4, 10, 12, 0, 0), "Meow Meow!", "Long ago", "furlow_1");
    ASSERT_EQ(notes.pending().size(), 2u);  // the same tag replaced, the past one not kept
  }
  {
    // The next session finds them in the file.
    NotificationFile notes(w, t.dir.path());
    notes.load();
    ASSERT_EQ(notes.pending().size(), 2u);
    bool in_run = true;
    notes.hold_while([&] { return in_run; });
    w.clock.advance(60);
    a_second(notes);
    EXPECT_TRUE(notes.waiting().empty());  // a minute on: the replaced one is not due yet
    w.clock.advance(61);
    a_second(notes);
    // Due in the middle of a run: off the list, but nothing comes over the run.
    EXPECT_EQ(notes.pending().size(), 1u);
    ASSERT_EQ(notes.waiting().size(), 1u);
    EXPECT_FALSE(notes.drawn());
    EXPECT_FALSE(notes.showing());
    in_run = false;
    notes.tick();
    // The run is over: the banner comes up for a while, taking no click and no message box.
    EXPECT_TRUE(notes.drawn());
    EXPECT_FALSE(notes.showing());
    EXPECT_EQ(notes.banner().text(), "Your free gift is ready!");
    EXPECT_TRUE(notes.waiting().empty());
    EXPECT_TRUE(box.shown.empty());
    for (int f = 0; f < OverlayNotice::kFrames; ++f) notes.tick();
    EXPECT_FALSE(notes.drawn());
  }
  // Its time passed while the game was closed: dropped at the next start, not shown.
  w.clock.advance(2 * 60 * 60);
  NotificationFile notes(w, t.dir.path());
  notes.load();
  EXPECT_TRUE(notes.pending().empty());
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("later"), std::string::npos);
  a_second(notes);
  EXPECT_FALSE(notes.drawn());
}

}  // namespace
}  // namespace mc

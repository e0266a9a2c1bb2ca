// The waterfall stretch: the rows a sequence lays and where, the pool ledges' pairs and
// their water, the floating and top logs' lives, the log's touch sound, the column piece
// and the sound emitters' loops, gain and removal.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

#include "ui/curtains.h"
#include "course/waterfall.h"
#include "course_fixture.h"
#include "play_room.h"
#include "run/gap_markers.h"
#include "run/scrolls.h"
#include "run/wall_creator.h"

namespace mc {
namespace {

using testing::CourseFixture;
using testing::PlayRoom;

// --- the rows ---

struct Laid {
  std::string name;
  double x, y;
};

// What one generator row lays at this score, in creation order, without the ledges' coins
// (those come by chance).
std::vector<Laid> lay_row_at(PlayRoom& p, double score) {
  const size_t first = p.world().instances().size();
  p.lay_at(score);
  std::vector<Laid> out;
  const auto& all = p.world().instances();
  for (size_t i = first; i < all.size(); ++i) {
    if (all[i]->object_name() != "cat_coin") out.push_back({std::string(all[i]->object_name()), all[i]->x, all[i]->y});
  }
  return out;
}

std::vector<std::string> names(const std::vector<Laid>& row) {
  std::vector<std::string> n;
  for (const Laid& l : row) n.push_back(l.name);
  return n;
}

using Names = std::vector<std::string>;
const Names kPool = {"waterfall_snd", "wall_waterfall_L", "wall_waterfall_R", "wall_pass"};
const Names kPoolSecond = {"waterfall_snd", "wall_waterfall_L_2", "wall_waterfall_R_2", "wall_pass"};
const Names kLogRow = {"log", "waterfall", "wall_pass"};
const Names kTopLogRow = {"log_top", "waterfall", "wall_pass"};
const Names kSource = {"wall_waterfall_top", "wall_waterfall_top", "wall_pass"};
const Names kOrdinary = {"wall", "wall", "wall_pass"};

TEST(WaterfallRows, EachRowKindLaysItsPieces) {
  struct Case {
    const char* name;
    WaterfallBook before;
    int first_score;
    std::vector<Names> rows;
  };
  const Case cases[] = {
      {"no sequence at 40: pool, log, log, top log", {0, 0, 0}, 40,
       {kPool, kLogRow, kLogRow, kTopLogRow}},
      {"top log due at 39: logs 39 to 42, top log 43", {0, 5, 2}, 39,
       {kLogRow, kLogRow, kLogRow, kLogRow, kTopLogRow}},
      {"a sequence of four: pool, log, top log, source, then an ordinary row", {0, 4, 4}, 10,
       {kPool, kLogRow, kTopLogRow, kSource, kOrdinary}},
  };
  for (const Case& c : cases) {
    PlayRoom p;
    ASSERT_NE(p.gen, nullptr);
    p.gen->waterfall_manifest = c.before.manifest;
    p.gen->waterfall_size = c.before.size;
    p.gen->waterfall_create = c.before.create;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const int score = c.first_score + int(i);
      // The last row's place would otherwise be a chance of a new sequence.
      if (c.rows[i] == kOrdinary) p.gen->waterfall_manifest = 0;
      EXPECT_EQ(names(lay_row_at(p, score)), c.rows[i]) << c.name << ", row at " << score;
    }
  }
}

TEST(WaterfallRows, TheSequenceForcedAt40EndsOnTheTopLogAndLaysNoSourceRowAt44) {
  PlayRoom p;
  ASSERT_NE(p.gen, nullptr);
  for (int score = 40; score <= 43; ++score) lay_row_at(p, score);
  EXPECT_EQ(p.gen->waterfall_create, 1);  // the source row would be next
  const std::vector<Laid> row44 = lay_row_at(p, 44);
  for (const Laid& l : row44) {
    EXPECT_NE(l.name, "wall_waterfall_top");
    EXPECT_NE(l.name, "log");
    EXPECT_NE(l.name, "log_top");
    EXPECT_NE(l.name, "waterfall");
  }
  EXPECT_EQ(p.count<wall_waterfall_top>(), 0);
  // The tree stands above the last waterfall.
  EXPECT_TRUE(std::any_of(row44.begin(), row44.end(), [](const Laid& l) { return l.name == "tree"; }));
}

TEST(WaterfallRows, PiecesStandWhereTheGeneratorPutsThem) {
  PlayRoom p;
  ASSERT_NE(p.gen, nullptr);
  p.gen->waterfall_size = 6;
  p.gen->waterfall_create = 6;
  for (int row = 0; row < 6; ++row) {
    const double x = p.gen->x, y = p.gen->y, row_y = p.gen->row_y();
    const std::vector<Laid> laid = lay_row_at(p, 10);
    const double left = p.gen->left_x(), right = p.gen->right_x();
    for (const Laid& l : laid) {
      const std::string& n = l.name;
      if (n == "waterfall_snd") {
        EXPECT_EQ(l.x, x);
        EXPECT_EQ(l.y, y - 416);
      } else if (n == "wall_waterfall_L" || n == "wall_waterfall_R" || n == "wall_waterfall_top") {
        EXPECT_EQ(l.x, n == "wall_waterfall_R" || l.x > x ? right : left) << n;
        EXPECT_EQ(l.y, row_y) << n;
      } else if (n == "log") {
        EXPECT_EQ(l.x, std::floor(l.x));
        EXPECT_GE(l.x, x - 270);
        EXPECT_LT(l.x, x + 270);
        EXPECT_EQ(l.y, std::trunc(y - 468));
      } else if (n == "log_top") {
        EXPECT_GE(l.x, x - 270);
        EXPECT_LT(l.x, x + 270);
        EXPECT_EQ(l.y, y - 228);
      } else if (n == "waterfall") {
        EXPECT_EQ(l.x, x - 272);
        EXPECT_EQ(l.y, row_y);
      } else {
        EXPECT_EQ(n, "wall_pass");
        EXPECT_EQ(l.x, x);
        EXPECT_EQ(l.y, row_y);
      }
    }
  }
}

TEST(WaterfallRows, APoolRowUsesTheSecondPairWhileAFirstPairLeftLedgeExists) {
  PlayRoom p;
  ASSERT_NE(p.gen, nullptr);
  auto pool_row = [&] {
    p.gen->waterfall_size = 4;
    p.gen->waterfall_create = 4;
    return names(lay_row_at(p, 10));
  };
  EXPECT_EQ(pool_row(), kPool);
  EXPECT_EQ(pool_row(), kPoolSecond) << "the first pair is on the course";
  EXPECT_EQ(pool_row(), kPoolSecond) << "both pairs are on the course";
  p.world().for_each<wall_waterfall_L>([](wall_waterfall_L& l) { l.destroy(); });
  EXPECT_EQ(pool_row(), kPool) << "the first pair's left ledge has gone";
}

TEST(WaterfallRows, IsLogKnowsTheTwoLogKinds) {
  CourseFixture f;
  EXPECT_TRUE(is_log(*f.world().create<log>(100, 100)));
  EXPECT_TRUE(is_log(*f.world().create<log_top>(100, 300)));
  EXPECT_FALSE(is_log(*f.world().create<wall_waterfall_top>(100, 500)));
  EXPECT_FALSE(is_log(*f.world().create<wall>(100, 700)));
}

// --- the pool's water ---

// A pool row with its gap from gap_l, 200 wide, at height row_y, and a cat far below it.
struct PoolFixture : CourseFixture {
  static constexpr double kRowY = 400;
  static constexpr double kGapW = 200;
  PoolFixture() {
    cat_on_ledge(270, 270, 880);
    // Nothing over the course: no curtain, no grey cover.
    world().for_each<goto_start>([](goto_start& c) { c.destroy(); });
    world().find_first<mastercontrol>()->blue_alpha = 0;
  }
  template <class L, class R>
  void lay_pool(double gap_l, double row_y = kRowY) {
    world().create<L>(gap_l - wall::kHalfWidth, row_y);
    world().create<R>(gap_l + kGapW + wall::kHalfWidth, row_y);
  }
  // A frame drawn with the water clock at `clock`.
  Canvas frame_at_clock(double clock) {
    g().waterfall_index = clock - 0.25;  // the run controller moves it on before the draw
    step();
    return world().frame_image();
  }
  // The frame pixels of the room rectangle [x0, x1) x [y0, y1).
  static std::vector<uint32_t> pixels(const Canvas& c, double x0, double x1, double y0, double y1) {
    std::vector<uint32_t> out;
    for (int py = int(y0 / 5); py < int(y1 / 5); ++py)
      for (int px = int(x0 / 5); px < int(x1 / 5); ++px) {
        const uint8_t* p = c.pixel(px, py);
        out.push_back(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
      }
    return out;
  }
};

TEST(PoolWater, TheWaterStaysPutInTheRoomWhileTheGapSlides) {
  PoolFixture f;
  f.lay_pool<wall_waterfall_L, wall_waterfall_R>(130);  // gap 130 to 330
  const double clock = 17.75;
  const Canvas before = f.frame_at_clock(clock);

  // Drag the row 70 to the right: the gap runs from 200 to 400.
  f.push(InputEvent::touch_down, 100, PoolFixture::kRowY);
  f.step();
  f.push(InputEvent::touch_move, 135, PoolFixture::kRowY);
  f.step();
  f.push(InputEvent::touch_up, 135, PoolFixture::kRowY);
  f.step();
  wall_waterfall_L* l = f.world().find_first<wall_waterfall_L>();
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->x, 130 - wall::kHalfWidth + 70);
  const Canvas after = f.frame_at_clock(clock);

  // Where both gaps are, below the row: the same water, pixel for pixel.
  const double y0 = PoolFixture::kRowY + 5, y1 = PoolFixture::kRowY + 220;
  EXPECT_EQ(PoolFixture::pixels(before, 200, 330, y0, y1), PoolFixture::pixels(after, 200, 330, y0, y1));

  // ... and it is water: without the pool the same place shows the background.
  f.world().for_each_in(group_wall, [](Instance& i) {
    if (i.kind() != &wall::kName) i.destroy();
  });
  const Canvas without = f.frame_at_clock(clock);
  EXPECT_NE(PoolFixture::pixels(without, 200, 330, y0, y1), PoolFixture::pixels(after, 200, 330, y0, y1));
}

TEST(PoolWater, EachLeftLedgeFillsOnlyTheGapOfItsOwnRow) {
  PoolFixture f;
  // Two rows of the second pair with their gaps far apart (the upper gap 20 to 220, the
  // lower 320 to 520); the water of each shows in its own gap below its own row only.
  f.lay_pool<wall_waterfall_L_2, wall_waterfall_R_2>(20, 150);
  f.lay_pool<wall_waterfall_L_2, wall_waterfall_R_2>(320, 450);
  const double clock = 3;
  const Canvas with = f.frame_at_clock(clock);
  f.world().for_each_in(group_wall, [](Instance& i) {
    if (i.kind() != &wall::kName) i.destroy();
  });
  const Canvas without = f.frame_at_clock(clock);
  struct Case {
    double x0, x1, y0;
    bool water;
  };
  const Case cases[] = {
      {30, 210, 160, true},    // the upper row's gap, below it
      {330, 510, 460, true},   // the lower row's gap, below it
      {330, 510, 160, false},  // the lower row's gap, below the upper row: not filled there
  };
  for (const Case& c : cases) {
    const auto a = PoolFixture::pixels(with, c.x0, c.x1, c.y0 + 60, c.y0 + 200);
    const auto b = PoolFixture::pixels(without, c.x0, c.x1, c.y0 + 60, c.y0 + 200);
    if (c.water) {
      EXPECT_NE(a, b) << c.x0 << "," << c.y0;
    } else {
      EXPECT_EQ(a, b) << c.x0 << "," << c.y0;
    }
  }
}

// --- logs ---

TEST(Logs, AFloatingLogLeftAloneSinksHalfAPixelAFrameAndIsGoneAfter800Frames) {
  CourseFixture f;
  f.cat_on_ledge(270, 270, 880);
  log* l = f.world().create<log>(100, 50);
  const int64_t id = l->id();
  int frames = 0;
  double last_y = l->y;
  while (f.alive_by_id(id) && frames < 1000) {
    f.step();
    ++frames;
    if (!f.alive_by_id(id)) break;
    ASSERT_EQ(l->sinking, frames > 780) << frames;
    EXPECT_EQ(l->y, last_y + 0.5) << frames;
    EXPECT_EQ(l->x, 100);
    last_y = l->y;
  }
  EXPECT_EQ(frames, 800) << "780 floating and 20 sinking";
}

TEST(Logs, ATopLogRestsDriftingRightThenTipsHangsFloatsAndSinks) {
  CourseFixture f;
  f.cat_on_ledge(270, 270, 880);
  log_top* l = f.world().create<log_top>(100, 50);
  const int64_t id = l->id();
  using P = log_top::Phase;
  std::vector<std::pair<P, int>> phases;  // each phase and its frames
  double tip_start_x = 0;
  int frames = 0;
  while (frames < 1000) {
    const double y = l->y;
    f.step();
    ++frames;
    if (!f.alive_by_id(id)) break;
    if (phases.empty() || phases.back().first != l->phase) {
      if (l->phase == P::tipping) tip_start_x = l->x;
      phases.push_back({l->phase, 0});
    }
    ++phases.back().second;
    EXPECT_EQ(l->y, y + (l->phase == P::resting ? 0 : 0.5)) << frames;
  }
  const std::vector<std::pair<P, int>> expected = {
      {P::resting, 459}, {P::tipping, 84}, {P::hanging, 30}, {P::floating, 780 - 459 - 84 - 30},
      {P::sinking, 19}};  // the 20th sinking frame is its last
  EXPECT_EQ(phases, expected);
  EXPECT_EQ(frames, 800);
  // It drifted 0.15 a frame while it rested; the tipping frame itself no longer drifts.
  EXPECT_NEAR(tip_start_x - 100, 68.85, 1e-9);
}

TEST(Logs, ADraggedTopLogKeepsDrifting) {
  CourseFixture f;
  f.cat_on_ledge(270, 270, 880);
  log_top* l = f.world().create<log_top>(100, 300);
  f.step(10);
  const double x0 = l->x;
  f.push(InputEvent::touch_down, 200, 300);
  f.step();
  f.push(InputEvent::touch_move, 220, 300);  // 40 to the right
  f.step(10);
  // The frame that takes the touch records x + motion after that frame's drift, so the
  // drift shows from the next frame on.
  EXPECT_NEAR(l->x, x0 + 40 + 10 * 0.15, 1e-9);
  f.push(InputEvent::touch_up, 220, 300);
  f.step(10);
  EXPECT_NEAR(l->x, x0 + 40 + 20 * 0.15, 1e-9);
}

TEST(Logs, AFloatingLogStandsOnWholePixelsWhenDragged) {
  CourseFixture f;
  f.cat_on_ledge(270, 270, 880);
  log* l = f.world().create<log>(100, 300);
  f.push(InputEvent::touch_down, 200, 300);
  f.step();
  f.push(InputEvent::touch_move, 210.3, 300);
  f.step();
  EXPECT_EQ(l->x, 120);  // 100 + 20.6, whole number part
  // Without a cat nothing takes the touch.
  f.push(InputEvent::touch_up, 210.3, 300);
  f.step();
  f.world().find_first<player>()->destroy();
  f.push(InputEvent::touch_down, 200, l->y);
  f.step();
  f.push(InputEvent::touch_move, 250, l->y);
  f.step();
  EXPECT_EQ(l->x, 120);
}

TEST(Logs, TouchingAFloatingLogKnocksUnlessTheSecondWaterfallLoopPlays) {
  for (const bool second_loop : {false, true}) {
    CourseFixture f;
    player* cat = f.cat_on_ledge(270, 270, 880);
    log* l = f.world().create<log>(270, 500);
    f.world().audio.stop_all();
    if (second_loop) f.world().audio.play(kSndWaterfall2, true);
    cat->y = l->y;    // overlapping the log
    cat->vsp = -30;   // rising away: no bounce, no strike this frame
    f.step();
    int knocks = 0;
    for (const std::string& n : f.world().audio.playing_names()) knocks += n == "snd_log_1" || n == "snd_log_2";
    EXPECT_EQ(knocks, second_loop ? 0 : 1) << "snd_waterfall_2 playing: " << second_loop;
  }
}

// A log row far above the cat (out of its reach, so nothing scrolls, and its logs sink for
// their whole lives without coming down to the cat): its log, its column and its counted
// marker, tied together as the generator lays them. The cat bounces on a ledge below it.
struct LogRowAboveCat {
  static constexpr double kRowY = 880 - 3 * kRowSpacing;
  static constexpr double kMiddleX = 270;

  LogRowAboveCat() {
    cat = f.cat_on_ledge(kMiddleX, kMiddleX, 880);
    f.g().paused = 0;
    World& w = f.world();
    row_log = w.create<log>(kMiddleX + 100, kRowY - 260);
    column = w.create<waterfall>(kMiddleX - 272, kRowY);
    marker = w.create<wall_pass>(kMiddleX, kRowY);
    column->keep_row(*row_log, *marker);
  }
  std::vector<log*> logs() {
    std::vector<log*> out;
    f.world().for_each<log>([&](log& l) { out.push_back(&l); });
    return out;
  }

  CourseFixture f;
  player* cat = nullptr;
  log* row_log = nullptr;
  waterfall* column = nullptr;
  wall_pass* marker = nullptr;
};

// A log row holds nothing else to land on: a cat below it whose log has gone would have
// nothing to climb on for ever. The fall brings a fresh log then, and only then.
TEST(Logs, TheFallBringsAFreshLogOnlyWhileItsRowIsUnpassedAndItsLogHasGone) {
  struct Case {
    const char* name;
    bool log_gone, row_passed, cat_dead;
    bool fresh_log;
  };
  const Case cases[] = {
      {"the row's log still floats", false, false, false, false},
      {"the log has gone before the cat got there", true, false, false, true},
      {"the log has gone after the cat passed the row", true, true, false, false},
      {"the log has gone after the cat died", true, false, true, false},
  };
  for (const Case& c : cases) {
    LogRowAboveCat r;
    const int64_t first_log = r.row_log->id();
    if (c.log_gone) r.row_log->destroy();
    if (c.row_passed) r.marker->destroy();
    if (c.cat_dead) r.cat->death = 1;
    r.f.step();
    const std::vector<log*> logs = r.logs();
    if (!c.fresh_log) {
      EXPECT_EQ(logs.size(), c.log_gone ? 0u : 1u) << c.name;
      continue;
    }
    ASSERT_EQ(logs.size(), 1u) << c.name;
    const log& fresh = *logs[0];
    EXPECT_NE(fresh.id(), first_log) << c.name;
    // Where the generator lays a log row's log: 260 above the row, within 270 of its middle.
    EXPECT_EQ(fresh.y, LogRowAboveCat::kRowY - 260) << c.name;
    EXPECT_GE(fresh.x, LogRowAboveCat::kMiddleX - 270) << c.name;
    EXPECT_LT(fresh.x, LogRowAboveCat::kMiddleX + 270) << c.name;
    EXPECT_EQ(fresh.x, std::floor(fresh.x)) << c.name;
  }
}

TEST(Logs, TheFallBringsOneLogAtATimeAndAnotherWhenThatOneHasSunkUnused) {
  LogRowAboveCat r;
  r.row_log->destroy();
  int laid = 0;
  int64_t last = 0;
  for (int frame = 0; frame < 2000; ++frame) {
    r.f.step();
    const std::vector<log*> logs = r.logs();
    ASSERT_LE(logs.size(), 1u) << frame;
    if (!logs.empty() && logs[0]->id() != last) {
      last = logs[0]->id();
      ++laid;
    }
  }
  // A log lives 800 frames: the first at once, the next when it has gone, then a third.
  EXPECT_EQ(laid, 3);
}

// --- pictures: where the pieces draw them ---

TEST(WaterfallPictures, OriginsPutThePicturesWhereThePiecesDrawThem) {
  CourseFixture f;
  SpriteBank& s = f.world().sprites;
  struct Case {
    std::string_view name;
    double left, top;  // from the drawing position, room pixels
  };
  const Case cases[] = {
      // the top ground: with its y one higher, left at x - 420 and top at y - 26
      {kSprGroundWaterfallTop, -420, -25},
      // logs: left at x - 2.5 w of spr_log, top at y - 35 (their boxes follow the origin)
      {kSprLog, -2.5 * s.get(kSprLog).w, -35},
      {kSprLogSinking, -2.5 * s.get(kSprLog).w, -35},
      {kSprLogResting, -2.5 * s.get(kSprLog).w, -35},
      // the water: placed by its top-left corner
      {kSprWaterfall, 0, 0},
      {kSprWaterfallDrops, 0, 0},
  };
  for (const Case& c : cases) {
    const Sprite& sp = s.get(c.name);
    ASSERT_FALSE(sp.placeholder) << c.name;
    EXPECT_EQ(-sp.origin_x * kArtScale, c.left) << c.name;
    EXPECT_EQ(-sp.origin_y * kArtScale, c.top) << c.name;
  }
  // The log pictures are drawn stretched to spr_log's size; the tipping needs 16 frames.
  for (std::string_view n : {kSprLogSinking, kSprLogResting}) {
    EXPECT_EQ(s.get(n).w, s.get(kSprLog).w) << n;
    EXPECT_EQ(s.get(n).h, s.get(kSprLog).h) << n;
  }
  EXPECT_GE(s.get(kSprLogResting).frames, 16);
  EXPECT_GE(s.get(kSprLogSinking).frames, 5);
  // The top ground's box: the same surface as the ledge's.
  wall_waterfall_top* top = f.world().create<wall_waterfall_top>(0, 0);
  wall* ledge = f.world().create<wall>(0, 300);
  EXPECT_EQ(top->mask.t, ledge->mask.t);
  EXPECT_EQ(top->mask.l, -wall::kHalfWidth);
}

// --- the sound emitter ---

TEST(WaterfallSound, ThreeEmittersPlayThreeLoopsAndAFourthTheThirdAgain) {
  CourseFixture f;
  f.world().audio.stop_all();
  std::vector<std::string_view> loops;
  for (int i = 0; i < 4; ++i) loops.push_back(f.world().create<waterfall_snd>(270, -400.0 - i)->snd);
  EXPECT_EQ(loops, (std::vector<std::string_view>{kSndWaterfall, kSndWaterfall2, kSndWaterfall3, kSndWaterfall3}));
  for (std::string_view n : {kSndWaterfall, kSndWaterfall2, kSndWaterfall3})
    EXPECT_TRUE(f.world().audio.is_playing(n)) << n;
}

TEST(WaterfallSound, TheGainRisesToTheMiddleAndTheEmitterGoesOnceItHasFaded) {
  CourseFixture f;
  f.world().audio.stop_all();
  const double mid = f.world().view.top() + f.world().view.h / 2.0;
  waterfall_snd* e = f.world().create<waterfall_snd>(270, mid - 400);
  const int64_t id = e->id();
  EXPECT_EQ(e->distance, 400);
  struct Case {
    double y;
    double gain;
    bool stays;
  };
  // Below the middle the gain falls over mid + distance: 0.5 (silence) at (mid + 400) / 2.
  const double fade = (mid + 400) / 2;
  const Case cases[] = {
      {mid - 400, 0, true},  {mid - 500, 0, true},  {mid - 200, 0.5, true}, {mid - 100, 0.75, true},
      {mid, 1, true},        {mid + fade / 2, 0.75, true}, {mid + fade - 1, 0.5 + 0.5 / fade, true},
      {mid + fade, 0.5, false},
  };
  for (const Case& c : cases) {
    e->y = c.y;
    f.step();
    if (!c.stays) {
      EXPECT_FALSE(f.alive_by_id(id)) << c.y - mid;
      EXPECT_FALSE(f.world().audio.is_playing(kSndWaterfall));
      break;
    }
    ASSERT_TRUE(f.alive_by_id(id)) << c.y - mid;
    EXPECT_NEAR(e->gain, c.gain, 1e-9) << c.y - mid;
    EXPECT_TRUE(f.world().audio.is_playing(kSndWaterfall));
  }
}

TEST(WaterfallSound, AnEmitterLaidBelowTheMiddleIsSilentAndGoes) {
  CourseFixture f;
  const double mid = f.world().view.top() + f.world().view.h / 2.0;
  const int64_t id = f.world().create<waterfall_snd>(270, mid + 10)->id();
  f.step();
  EXPECT_FALSE(f.alive_by_id(id));
  EXPECT_FALSE(f.world().audio.is_playing(kSndWaterfall));
}

TEST(WaterfallSound, LeavingThePlayRoomStopsTheLoop) {
  CourseFixture f;
  f.world().audio.stop_all();
  f.world().create<waterfall_snd>(270, -400);
  ASSERT_TRUE(f.world().audio.is_playing(kSndWaterfall));
  f.world().goto_room("room_game");
  f.step();
  EXPECT_FALSE(f.world().audio.is_playing(kSndWaterfall));
}

}  // namespace
}  // namespace mc

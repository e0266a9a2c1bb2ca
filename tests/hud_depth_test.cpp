// The HUD (the score and the coin count) stands in front of the course: in front of every
// piece each stretch lays, and in front of a piece that keeps the default depth even when
// it is created after the run controller (ties are drawn in creation order).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/curtains.h"
#include "platform/canvas.h"
#include "platform/draw.h"
#include "play_room.h"
#include "run/mastercontrol.h"
#include "text/text.h"

namespace mc {
namespace {

using testing::PlayRoom;

constexpr int kScreensFrom = -100;  // the game-over screen and everything in front of it

// A piece that forgets its depth: a solid square over the whole top of the view.
class depthless_piece : public GameObject<depthless_piece> {
 public:
  static constexpr std::string_view kName = "depthless_piece";
  void on_draw(Draw& d) override {
    const View& v = world().view;
    d.alpha = 1;
    d.rect(v.left(), v.top(), v.w, v.h / 3, Color{40, 200, 60});
  }
};

// The coin count and the score drawn on their own, at the controller's places, into a
// picture the size of the frame image.
Canvas hud_alone(World& w, double coins, double score) {
  const View& v = w.view;
  Canvas c(w.frame_image().w(), w.frame_image().h());
  c.clear();
  Draw d({&c, v.x, v.y, 1.0 / kArtScale});
  const std::string digits = std::to_string(int(coins)), s = std::to_string(int(score));
  const HudPlace coins_at = hud_coins_place(v, digits.size()), score_at = hud_score_place(v, s.size());
  text_coins(d, coins_at.x, coins_at.y, "*" + digits + "$", w.sprites.get(kSprFontCoins));
  text(d, score_at.x, score_at.y, s, w.sprites.get(kSprFontScore));
  return c;
}

// Every opaque pixel of the HUD's own picture shows unchanged in the frame.
int hud_pixels_covered(World& w, const Canvas& hud) {
  int covered = 0;
  for (int y = 0; y < hud.h(); ++y)
    for (int x = 0; x < hud.w(); ++x) {
      const uint8_t* want = hud.pixel(x, y);
      const uint8_t* got = w.frame_image().pixel(x, y);
      if (want[3] == 255 && (want[0] != got[0] || want[1] != got[1] || want[2] != got[2])) ++covered;
    }
  return covered;
}

TEST(HudDepth, EveryStretchsPiecesDrawBehindTheHud) {
  const struct {
    const char* stretch;
    double score;
  } kStretches[] = {{"grass and waterfalls", 5}, {"tree", 50},     {"clouds", 100},
                    {"space", 150},              {"rainbow", 205}, {"stars phase", 1032}};
  for (const auto& c : kStretches) {
    PlayRoom r;
    for (int i = 0; i < 12; ++i) r.lay_at(c.score + i);
    r.step(3);
    const mastercontrol* hud = r.world().find_first<mastercontrol>();
    ASSERT_NE(hud, nullptr);
    for (const auto& p : r.world().instances()) {
      if (!p->alive() || p.get() == hud || p->depth <= kScreensFrom) continue;
      EXPECT_GT(p->depth, hud->depth) << c.stretch << ": " << p->object_name();
    }
  }
}

TEST(HudDepth, APieceLeftAtTheDefaultDepthStaysBehindTheScoreAndCoins) {
  PlayRoom r;
  r.step(60);  // the grey cover and the curtain's rectangle are gone
  r.world().for_each<goto_start>([](goto_start& c) { c.destroy(); });  // its logo is in front
  r.world().create<depthless_piece>(0, 0);
  r.step(1);
  const mastercontrol* hud = r.world().find_first<mastercontrol>();
  ASSERT_NE(hud, nullptr);
  ASSERT_EQ(hud->coins_alpha, 1);  // held at full strength until the run starts
  const Canvas alone = hud_alone(r.world(), hud->coins_value, r.g().climb_count);
  EXPECT_EQ(hud_pixels_covered(r.world(), alone), 0);
}

}  // namespace
}  // namespace mc

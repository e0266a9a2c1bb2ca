// The maker-logo splash, the one object of room_logo. It sizes the view and the frame image
// for the display before the first run, plays the maker logo with its jingle, then fades in
// the curtain with the game logo exactly where the play room's opening curtain shows it.
#pragma once
#include <string_view>

#include "core/game.h"

namespace mc {

inline constexpr std::string_view kSprMakerLogoAnim = "spr_maker_logo_anim";
inline constexpr std::string_view kSprMakerLogo = "spr_maker_logo";
inline constexpr std::string_view kSndMakerJingle = "snd_maker_jingle";

// The maker logo animation's frame `anim_frame`, centred in the view at the splash's size.
// The start-up room shows frame 0, the picture the splash starts from, so that the very
// first frame on screen is already the splash's.
void draw_maker_logo_anim(Draw& d, World& w, double anim_frame);

class tembric_boot : public GameObject<tembric_boot> {
 public:
  static constexpr std::string_view kName = "tembric_boot";

  // animating: the logo animation runs up to its last frame; fading_in: the jingle plays and
  // the still logo fades in over it; game_logo: the curtain and the game logo fade in.
  enum class Phase { animating, fading_in, game_logo };

  void on_create() override;
  void on_async(const AsyncEvent& e) override;
  void on_timer(int n) override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  Phase phase = Phase::animating;
  double anim_frame = 0;   // frame of the maker logo animation
  double still_alpha = 0;  // opacity of the still maker logo
  double logo_alpha = 0;   // opacity of the game logo (and its curtain)
};

}  // namespace mc

// The two credits screens.
//
// `credits`: the makers' credits, opened from the settings screen in its place (over the
// game-over screen, which stays off). The maker's and the game's logos, "MADE WITH" and the
// runtime's name, a web button to the game's site, the credit line at the bottom. Back (its
// button, released anywhere in the larger square, or the back key) opens a fresh settings
// screen, which reads its faces from the save again.
//
// `furlow_credit`: the Furlow partner's credits, opened from the cat select screen while a
// Furlow cat is displayed. The cat select screen stays on but is held (open_holding; its
// dumps say `terminate` 1) and draws nothing while these stand; closing them lets it go on
// the next frame. Its back button takes releases only on its picture. The back key closes them too, like the back
// button: on a phone the back key leaves the page in front, and the cat select screen,
// which would otherwise leave with it, offers no back while these stand.
//
// The web buttons open the build settings' two addresses through the URL opener; opening
// a site leaves the screen as it is.
#pragma once

#include "core/game.h"
#include "ui/button.h"
#include "ui/screen.h"

namespace mc {

class credits : public Screen<credits> {
 public:
  static constexpr std::string_view kName = "credits";

  credits();

  void describe(FieldWriter& out) const override;

  int com_index = 0;  // the web button's look

 protected:
  void screen_step() override;
  void screen_draw(Draw& d) override;

 private:
  void layout() override;

  Button www_;
};

class furlow_credit : public Screen<furlow_credit> {
 public:
  static constexpr std::string_view kName = "furlow_credit";

  furlow_credit();

  void describe(FieldWriter& out) const override;

  int www_index = 0;  // the web button's look

 protected:
  void every_step() override;
  void screen_step() override;
  void screen_draw(Draw& d) override;
  void on_back() override;

 private:
  void layout() override;

  Button www_;
};

}  // namespace mc

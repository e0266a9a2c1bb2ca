// The desktop's share sheet: a small chooser the platform layer draws over the frame image
// in place of the phone's share sheet. A share opens it between frames; the player picks a
// target or Cancel, and the outcome waits for the game to ask (take_finished), as a phone's
// sheet reports it: completed or not, the target's activity number and the sheet's own name
// for it. "Save to Pictures" really copies the picture into the user's pictures folder. As
// the sheet closes on a target it says at once, in a short strip where it stood, that the
// picture went out ("Shared to Mail") or why not; the game's own notice comes later.
// Headless runs keep the plain LocalShare, which the scenario script answers.
#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop_overlay.h"
#include "platform/overlay_notice.h"
#include "platform/overlay_text.h"
#include "platform/services_local.h"

namespace mc {

class ShareChooser : public LocalShare, public DesktopOverlay {
 public:
  struct Target {
    std::string_view name;  // as the sheet shows and reports it
    int activity;           // the number the sheet reports
    bool saves_picture;     // copies the picture into the pictures folder
  };
  // The game names 3 and 4 itself; a target outside its table is shown by the sheet's name.
  static constexpr int kMessagesActivity = 3, kMailActivity = 4, kSavePicturesActivity = 20;
  static constexpr std::array<Target, 3> kTargets{{
      {"Mail", kMailActivity, false},
      {"Messages", kMessagesActivity, false},
      {"Save to Pictures", kSavePicturesActivity, true},
  }};

  // `pictures` is where "Save to Pictures" copies to; empty when the user has none.
  ShareChooser(DevLog& log, std::filesystem::path pictures);

  // The user's pictures folder: XDG_PICTURES_DIR, or Pictures in the home folder, each taken
  // only when it is an absolute path to a folder (the home one is made when missing). Empty,
  // and logged, when neither is usable.
  static std::filesystem::path pictures_folder(DevLog& log);

  void share_image(const std::string& path, const std::string& text) override;

  // The chooser opens on the tick after the share, like a sheet sliding up.
  void tick() override;
  bool showing() const override { return open_; }
  bool drawn() const override { return open_ || notice_.shown(); }
  void click(int px, int py, int fw, int fh) override;
  void draw_over(Canvas& frame) const override;

  // The chooser's buttons: a target of kTargets, or cancel.
  void choose(const Target& target);
  void cancel();

  // Where the last "Save to Pictures" put its copy (empty before one).
  const std::filesystem::path& last_saved() const { return last_saved_; }
  // The strip the sheet leaves as it closes.
  const OverlayNotice& notice() const { return notice_; }

 private:
  using Box = overlay::Box;
  struct Layout {
    Box sheet;
    std::array<Box, kTargets.size()> targets;
    Box cancel;
  };
  // The sheet stands on the frame's foot, taller by the share text's lines under its title.
  static Layout layout(int frame_w, int frame_h, int text_lines);
  std::vector<std::string> text_lines(int frame_w) const;
  bool save_to_pictures();
  void close_with(ShareOutcome outcome);

  std::filesystem::path pictures_;
  std::filesystem::path picture_;  // the picture of the share being chosen for
  std::string text_;               // and its text, shown under the title as a phone's sheet does
  bool requested_ = false;         // a share waits for the chooser to open
  bool open_ = false;
  std::filesystem::path last_saved_;
  OverlayNotice notice_{OverlayNotice::Edge::bottom};
};

}  // namespace mc

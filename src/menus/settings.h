// The settings screen `settings`: over the game-over screen, which stays switched off while
// it stands. Two rows of buttons: the sound toggle and restore purchases, the alerts toggle
// and the credits. Each toggle saves dataMap at once; the sound toggle also sets the master
// volume at once. A restore waits for the store (120 frames on Android, 350 on iOS), with
// the loading icon turning and nothing of the screen answering, and then shows its outcome
// in a one-line message that fades over 200 frames.
//
// Back (the button, with its release square larger than its picture, or the back key)
// switches the game-over screen on again; the credits button replaces this screen with the
// credits screen, whose back opens a fresh settings screen.
#pragma once
#include <string>

#include "core/game.h"
#include "ui/button.h"
#include "ui/screen.h"

namespace mc {

inline constexpr std::string_view kNoStoreConnection = "NO STORE CONNECTION";

// Opens the settings screen over the game-over screen, switched on or off (the credits
// screen opens it again under a game-over screen it left off). Logs and does nothing when
// there is no game-over screen.

class settings : public Screen<settings> {
 public:
  static constexpr std::string_view kName = "settings";
  static constexpr int kAndroidRestoreWait = 120;
  static constexpr int kIosRestoreWait = 350;
  static constexpr double kMessageFade = 0.005;  // opacity lost per frame

  settings();

  void on_create() override;
  void on_timer(int n) override;
  void describe(FieldWriter& out) const override;
  bool waiting() const override { return restore_wait == 1; }

  std::string sound_face;   // the sound toggle's picture, from "sound"
  std::string alerts_face;  // the alerts toggle's picture, from "alerts"
  int sound_index = 0, restore_index = 0, alerts_index = 0, credits_index = 0;
  std::string restore_string;  // the restore's outcome
  double restore_alpha = 0;    // its opacity
  int restore_wait = 0;        // 1 while a restore is under way
  int restore_ios_1 = 0;       // owned cats just before an iOS restore

 protected:
  void every_step() override;
  void screen_step() override;
  void screen_draw(Draw& d) override;

 private:
  void layout() override;
  void toggle_sound();
  void toggle_alerts();
  void restore();
  void open_credits_screen();
  void show_message(std::string text);

  Button sound_, restore_, alerts_, credits_;
  std::string android_outcome_;  // shown when the Android wait ends
};

}  // namespace mc

// The desktop's store: the local sandbox with a settings file and a purchase dialog of its
// own, in place of the phone's store. Headless runs keep the plain LocalStore, which the
// scenario script answers.
//
//   - settings: "store_sandbox.txt" in the save folder (written with the defaults when
//     missing, read again whenever it changes): whether the store is "available", whether
//     the device is "online", and the localised price text of the products.
//   - a buy: after a short delay the sandbox asks "Buy" or "Cancel" in a dialog it draws
//     over the frame image itself (no game object: the game goes on beneath it, and the
//     dialog takes the clicks while it stands). Either answer comes back as a store event
//     (type 2); a cancelled purchase has a non-zero status.
//   - purchases bought here are remembered in "store_sandbox_purchases.txt", so that a
//     restore asked of the store reports each of them again as a store event (type 4). Only
//     the iOS path (--ios) asks the store; the Android path's restore reads the game's own
//     record of reported purchases and never reaches the store.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/desktop_overlay.h"
#include "platform/overlay_text.h"
#include "platform/services_local.h"
#include "platform/standin_file.h"
#include "platform/world.h"

namespace mc {

class SandboxStore : public LocalStore, public DesktopOverlay {
 public:
  static constexpr const char* kSettingsFile = "store_sandbox.txt";
  static constexpr const char* kPurchasesFile = "store_sandbox_purchases.txt";
  static constexpr int kAskDelayFrames = 30;        // the store thinking before it asks
  static constexpr double kPurchaseEventType = 2;   // as the game reads the store's events
  static constexpr double kRestoreEventType = 4;
  static constexpr double kStatusBought = 0, kStatusCancelled = 1;

  SandboxStore(World& world, LocalNetwork& network, std::filesystem::path folder);

  // Reads the settings file, writing the defaults first when it is missing (one that cannot
  // be read is left as it is, and the defaults are used).
  void load_settings();
  // Whether this instance may write its files (it holds the save folder).
  void set_may_write(const std::function<bool()>& may_write) {
    settings_.set_may_write(may_write);
    purchases_.set_may_write(may_write);
  }
  void buy(const std::string& product) override;
  void restore() override;

  // Once a frame, before the game's frame: the delay before asking, and the settings file
  // read again when it was changed.
  void tick() override;
  // The dialog stands: clicks go to it, not to the game.
  bool asking() const { return asking_; }
  bool showing() const override { return asking_; }
  const std::string& asked_product() const { return pending_; }
  // A click at (px, py) in the pixels of a frame image of fw x fh.
  void click(int px, int py, int fw, int fh) override;
  // Draws the dialog over the frame image while it stands.
  void draw_over(Canvas& frame) const override;

  // The two answers, as the dialog's buttons give them.
  void answer(bool bought);

 private:
  using Box = overlay::Box;
  struct Layout {
    Box dialog, buy, cancel;
  };
  static Layout layout(int frame_w, int frame_h);
  void apply_setting(const std::vector<std::string>& words, int line);
  void remember(const std::string& product);
  std::vector<std::string> remembered() const;

  World& world_;
  LocalNetwork& network_;
  StandinFile settings_, purchases_;
  std::filesystem::file_time_type settings_time_{};
  int frames_ = 0;
  int delay_ = 0;
  bool asking_ = false;
  std::string pending_;        // the product asked about ...
  std::string pending_price_;  // ... and its price as the store shows it
};

}  // namespace mc

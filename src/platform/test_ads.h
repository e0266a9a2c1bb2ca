// The desktop's ad network: the local one with test ads of its own, in place of the phone's
// network. Headless runs keep the plain LocalAds, which the scenario script answers.
//
//   - start: only with a publisher id of 32 lower-case hexadecimal digits; a network that
//     did not start answers every load with a failure.
//   - a load: answered a moment later, as the network's event (success once started).
//   - a show: with nothing loaded the network answers "shown" with a failure at once.
//     Otherwise a test ad covers the frame image ("Test ad" and a button) and takes the
//     clicks. An interstitial may be closed at once ("hidden"). A rewarded video counts
//     down first: its button reads "Skip" until then, and a skipped video reports no
//     reward; closed after the count it reports the reward.
// Every answer is an AsyncEvent with the network's event prefix, delivered between frames.
#pragma once
#include <string>

#include "platform/desktop_overlay.h"
#include "platform/overlay_text.h"
#include "platform/services_local.h"
#include "platform/world.h"

namespace mc {

class TestAdNetwork : public LocalAds, public DesktopOverlay {
 public:
  static constexpr int kLoadDelayFrames = 30;    // the network fetching an ad
  static constexpr int kRewardSeconds = 5;       // the rewarded video's length
  static constexpr int kFramesPerSecond = int(World::kDefaultFrameRate);  // tick() runs once a window frame
  static constexpr int kPublisherIdLength = 32;

  explicit TestAdNetwork(World& world);

  void init(const std::string& publisher_id, int mode) override;
  void load_interstitial() override;
  void show_interstitial() override;
  void load_rewarded() override;
  void show_rewarded() override;

  void tick() override;
  bool showing() const override { return showing_ != Kind::none; }
  void click(int px, int py, int fw, int fh) override;
  void draw_over(Canvas& frame) const override;

  bool started() const { return started_; }
  bool rewarded_showing() const { return showing_ == Kind::rewarded; }
  // Whole seconds left before the rewarded video pays; 0 once it may be closed for it.
  int seconds_left() const;
  // The close button, as a click on it gives it.
  void close();

 private:
  enum class Kind { none, interstitial, rewarded };
  struct Layout {
    overlay::Box button;
  };
  static Layout layout(int fw, int fh);
  void answer(std::string_view suffix, bool ok);

  World& world_;
  bool started_ = false;
  int interstitial_delay_ = 0, rewarded_delay_ = 0;  // frames until a load is answered
  bool interstitial_ready_ = false, rewarded_ready_ = false;
  Kind showing_ = Kind::none;
  int reward_frames_left_ = 0;
};

// Whether the text is a publisher id as the network issues them.
bool valid_publisher_id(std::string_view id);

}  // namespace mc

/*
 * Imitates an ad network with loads that take some frames, a full-screen test ad and the events a
 * game expects back. init decides whether loads succeed, a load starts a countdown, and tick ends
 * it by setting the ready flag and answering. A show uses up that flag and sets showing_, which
 * draw_over and click depend on until close resets it. Each outcome leaves through answer as a
 * queued event.
 */
#include "platform/test_ads.h"

#include <functional>
#include <string>

#include "platform/ad_events.h"

namespace mc {

namespace {



constexpr Color kCurtain{22, 24, 34}, kText{255, 255, 255}, kDim{150, 150, 160};
constexpr Color kCloseColour{62, 156, 84}, kSkipColour{110, 110, 120};
constexpr int kButtonW = 36, kButtonH = 11, kButtonBottomGap = 16;
constexpr int kTitleRaise = 14, kLineGap = 9;  // a line of letters and four blank rows

// A delay of 0 means no load is running. The step from 1 to 0 is the one that answers, so each
// countdown gives one event, a failed one when the network was not started.
void tick_load(int& delay, bool& ready, bool started, std::string_view suffix,
               const std::function<void(std::string_view, bool)>& answer) {
  if (delay <= 0 || --delay > 0) return;
  ready = started;
  answer(suffix, started);
}

}  // namespace

bool valid_publisher_id(std::string_view id) {
  if (id.size() != size_t(TestAdNetwork::kPublisherIdLength)) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

TestAdNetwork::TestAdNetwork(World& world) : LocalAds(world.log), world_(world) {}

void TestAdNetwork::init(const std::string& publisher_id, int mode) {
  LocalAds::init(publisher_id, mode);
  started_ = valid_publisher_id(publisher_id);
  if (!started_) world_.log.write("test ads: the publisher id is not 32 lower-case hex digits; not started");
}

void TestAdNetwork::load_interstitial() {
  LocalAds::load_interstitial();
  // A request made while a countdown runs joins it: the delay is not restarted and one event
  // answers both.
  if (interstitial_delay_ == 0) interstitial_delay_ = kLoadDelayFrames;
}

void TestAdNetwork::load_rewarded() {
  LocalAds::load_rewarded();
  if (rewarded_delay_ == 0) rewarded_delay_ = kLoadDelayFrames;
}

void TestAdNetwork::show_interstitial() {
  LocalAds::show_interstitial();
  // One ad at a time, of either kind. A show refused because another ad stands leaves the ready
  // flag set, so the loaded ad can still be shown later.
  if (!interstitial_ready_ || showing()) {
    answer(ad_event::ad_shown, false);
    return;
  }
  interstitial_ready_ = false;
  showing_ = Kind::interstitial;
  answer(ad_event::ad_shown, true);
}

void TestAdNetwork::show_rewarded() {
  LocalAds::show_rewarded();
  if (!rewarded_ready_ || showing()) {
    answer(ad_event::reward_shown, false);
    return;
  }
  rewarded_ready_ = false;
  showing_ = Kind::rewarded;
  reward_frames_left_ = kRewardSeconds * kFramesPerSecond;
  answer(ad_event::reward_shown, true);
}

void TestAdNetwork::tick() {
  const auto reply = [this](std::string_view suffix, bool ok) { answer(suffix, ok); };
  tick_load(interstitial_delay_, interstitial_ready_, started_, ad_event::ad_loaded, reply);
  tick_load(rewarded_delay_, rewarded_ready_, started_, ad_event::reward_loaded, reply);
  if (showing_ == Kind::rewarded && reward_frames_left_ > 0) --reward_frames_left_;
}

int TestAdNetwork::seconds_left() const {
  if (showing_ != Kind::rewarded) return 0;
  // Rounded up, so a single frame left still reads as 1 second. It reaches 0 only when no frames
  // are left, the same moment at which close counts the video as watched.
  return (reward_frames_left_ + kFramesPerSecond - 1) / kFramesPerSecond;
}

void TestAdNetwork::close() {
  const Kind was = showing_;
  // The kind is kept in a local because showing_ is reset before the events are queued. With no ad
  // showing, neither branch runs.
  showing_ = Kind::none;
  if (was == Kind::interstitial) {
    world_.log.write("test ads: interstitial closed");
    answer(ad_event::ad_hidden, true);
  } else if (was == Kind::rewarded) {
    const bool watched = reward_frames_left_ == 0;
    world_.log.write(watched ? "test ads: rewarded video watched" : "test ads: rewarded video skipped");
    // The reward's result is queued ahead of the hidden event, and a skipped video still sends it,
    // with value 0.
    answer(ad_event::reward, watched);
    answer(ad_event::reward_hidden, true);
  }
}

void TestAdNetwork::answer(std::string_view suffix, bool ok) {
  AsyncEvent e{std::string(kAdEventSource), {}};
  e.data.set("type", std::string(kAdEventPrefix) + std::string(suffix));
  e.data.set("value", ok ? 1.0 : 0.0);
  world_.queue_async(std::move(e));
}

TestAdNetwork::Layout TestAdNetwork::layout(int fw, int fh) {
  Layout l;
  // Centred across and measured up from the bottom: in a 120 x 90 frame the button is at x 42, y
  // 63.
  l.button = {(fw - kButtonW) / 2, fh - kButtonBottomGap - kButtonH, kButtonW, kButtonH};
  return l;
}

void TestAdNetwork::click(int px, int py, int fw, int fh) {
  if (showing() && layout(fw, fh).button.contains(px, py)) close();
}

void TestAdNetwork::draw_over(Canvas& f) const {
  if (!showing()) return;
  overlay::fill(f, {0, 0, f.w(), f.h()}, kCurtain);
  const int cx = f.w() / 2, cy = f.h() / 2;
  overlay::draw_text(f, cx, cy - kTitleRaise, "Test ad", kText);
  const bool rewarded = showing_ == Kind::rewarded;
  overlay::draw_text(f, cx, cy - kTitleRaise + kLineGap, rewarded ? "Rewarded video" : "Interstitial", kDim);
  const int left = seconds_left();
  if (rewarded && left > 0)
    overlay::draw_text(f, cx, cy - kTitleRaise + 2 * kLineGap, "Reward in " + std::to_string(left), kDim);
  const overlay::Box b = layout(f.w(), f.h()).button;
  // The button closes the ad in both states; the word and colour tell whether doing so now gives
  // up the reward.
  const bool skip = rewarded && left > 0;
  overlay::fill(f, b, skip ? kSkipColour : kCloseColour);
  overlay::draw_text(f, b.x + b.w / 2, b.y + (b.h - overlay::kGlyphH) / 2, skip ? "Skip" : "Close", kText);
}

}  // namespace mc

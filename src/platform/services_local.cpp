#include "platform/services_local.h"

namespace mc {

void LocalAds::init(const std::string& publisher_id, int mode) {
  // The publisher id is a setting, not a secret, but it has no business in logs either.
  (void)publisher_id;
  log_.write("ads: init mode " + std::to_string(mode));
}

void LocalAds::load_interstitial() { log_.write("ads: load interstitial"); }

void LocalAds::show_interstitial() {
  ++interstitials_shown_;
  log_.write("ads: show interstitial");
}

void LocalAds::load_rewarded() { log_.write("ads: load rewarded"); }
void LocalAds::show_rewarded() { log_.write("ads: show rewarded"); }

void LocalNotifications::schedule(DateTime when, const std::string& title,
                                  const std::string& text, const std::string& tag) {
  scheduled_.push_back({when, title, text, tag});
  log_.write("notifications: scheduled " + tag + " at " + format_datetime(when) + ": " + title +
             " " + text);
}

}  // namespace mc

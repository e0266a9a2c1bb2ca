/*
 * Turns the game's requests to phone services into developer log lines and small in-memory
 * records, which the classes' setters and getters feed and read. No request here waits for an
 * answer: a share outcome is left by finish() and collected later, and purchase details are
 * recorded under an index and looked up by it. activate() must come before price(), and allow()
 * before open(), because both answer from the list registered first.
 */
#include "platform/services_local.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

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
  const std::string line = "scheduled " + tag + " at " + format_datetime(when) + ": " + title + " " + text;
  log_.write("notifications: " + line);
  if (!file_.empty()) {
    // Opened afresh in append mode for each notification, so earlier lines survive.
    std::ofstream out(file_, std::ios::app);
    out << line << "\n";
    if (!out) log_.write("notifications: cannot write " + file_);
  }
}

void LocalGameServices::sign_in() {
  log_.write(available_ ? "game_services: sign in" : "game_services: sign in (unavailable)");
  if (available_ && !scripted_) signed_in_ = true;
}

void LocalGameServices::set_signed_in(bool on) {
  signed_in_ = on;
  // Nothing here clears this again, so from now on sign_in() only logs. signed_in() still needs
  // available_, so signing in while unavailable has no visible effect until set_available(true).
  scripted_ = true;
  log_.write(on ? "game_services: signed in" : "game_services: signed out");
}

void LocalGameServices::post_score(const std::string& leaderboard, double score) {
  // The cast drops the fraction: 99.9 is logged as 99.
  log_.write("game_services: post score " + std::to_string(static_cast<long long>(score)) + " to " + leaderboard);
}

void LocalGameServices::report_achievement(const std::string& id, double percent) {
  log_.write("game_services: achievement " + id + " " + std::to_string(static_cast<long long>(percent)) + "%");
}

void LocalGameServices::show_leaderboard() { log_.write("game_services: show leaderboard"); }
void LocalGameServices::show_achievements() { log_.write("game_services: show achievements"); }

void LocalStore::activate(const std::vector<std::string>& products) {
  activated_ = true;
  products_ = products;
  log_.write("store: activate " + std::to_string(products.size()) + " products");
}

void LocalStore::buy(const std::string& product) { log_.write("store: buy " + product); }
void LocalStore::restore() { log_.write("store: restore"); }

std::string LocalStore::price(const std::string& product) {
  // Like a real store, it knows the details only of the products registered with it.
  if (std::find(products_.begin(), products_.end(), product) == products_.end()) {
    log_.write("store: no details for " + product);
    return "";
  }
  // A price from set_price counts only past the check above: an unregistered product gets an empty
  // string even if it has one.
  const auto it = prices_.find(product);
  return it != prices_.end() ? it->second : default_price_;
}

ValueMap LocalStore::purchase_details(double index) {
  // find() rather than operator[], so that asking for an unknown index adds no empty record and
  // cannot shift next_purchase_index().
  const auto it = purchases_.find(index);
  if (it == purchases_.end()) return {};
  return it->second;
}

void LocalStore::set_purchase(double index, double status, const std::string& product) {
  ValueMap record;
  record.set("status", status);
  record.set("product", product);
  purchases_[index] = std::move(record);
}

void LocalShare::set_anchor(int x, int y, int w, int h) {
  log_.write("share: anchor " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
             " " + std::to_string(h));
}

void LocalShare::share_image(const std::string& path, const std::string& text) {
  // Only the file's name: the save folder differs between runs and is nobody's business.
  log_.write("share: image " + std::filesystem::path(path).filename().string() +
             (text.empty() ? "" : " with text " + text));
}

std::optional<ShareOutcome> LocalShare::take_finished() {
  std::optional<ShareOutcome> out = std::move(finished_);
  // Moving from an optional leaves it engaged, so without this reset the next call would report
  // the same share again.
  finished_.reset();
  return out;
}

void LocalUrlOpener::open(const std::string& url) {
  // The whole string must match: an allowed address with a slash added is refused.
  if (std::find(allowed_.begin(), allowed_.end(), url) == allowed_.end()) {
    log_.write("url: refused, not one of the game's addresses: " + url);
    return;
  }
  // Recorded before the launch, so opened() also holds addresses the launcher failed on.
  opened_.push_back(url);
  log_.write("url: open " + url);
  std::string why;
  if (launcher_ && !launcher_->launch(url, why)) log_.write("url: cannot open " + url + ": " + why);
}

}  // namespace mc

// Service implementations for machines without the phone's services: the desktop build and
// headless runs share them. Every call is written to the developer log, so a scenario's
// dump shows what the game asked for; the headless runner's script sets what they answer.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/devlog.h"
#include "platform/services.h"

namespace mc {

class LocalNetwork : public NetworkService {
 public:
  bool online() override { return online_; }
  void set_online(bool on) { online_ = on; }

 private:
  bool online_ = true;
};

class LocalAds : public AdService {
 public:
  explicit LocalAds(DevLog& log) : log_(log) {}
  void init(const std::string& publisher_id, int mode) override;
  void load_interstitial() override;
  void show_interstitial() override;
  void load_rewarded() override;
  void show_rewarded() override;
  int interstitials_shown() const { return interstitials_shown_; }

 private:
  DevLog& log_;
  int interstitials_shown_ = 0;
};

// Keeps the scheduled notifications and logs each one; with a file set (the desktop build
// uses one in the save folder) each is also appended to it as a line.
class LocalNotifications : public NotificationService {
 public:
  struct Scheduled {
    DateTime when;
    std::string title, text, tag;
  };
  explicit LocalNotifications(DevLog& log) : log_(log) {}
  void schedule(DateTime when, const std::string& title, const std::string& text,
                const std::string& tag) override;
  const std::vector<Scheduled>& scheduled() const { return scheduled_; }
  void set_file(std::string path) { file_ = std::move(path); }

 private:
  DevLog& log_;
  std::vector<Scheduled> scheduled_;
  std::string file_;
};

// Unavailable unless switched on (the scenario command "game_services 1"); when available,
// sign-in succeeds at once. Once a script sets the sign-in state itself (`signed_in 0|1`),
// sign-ins are its to answer: a sign-in the game starts then waits for `signed_in 1`.
class LocalGameServices : public GameServices {
 public:
  explicit LocalGameServices(DevLog& log) : log_(log) {}
  bool available() override { return available_; }
  bool signed_in() override { return available_ && signed_in_; }
  void sign_in() override;
  void post_score(const std::string& leaderboard, double score) override;
  void report_achievement(const std::string& id, double percent) override;
  void show_leaderboard() override;
  void show_achievements() override;
  void set_available(bool on) { available_ = on; }
  void set_signed_in(bool on);

 private:
  DevLog& log_;
  bool available_ = false;
  bool signed_in_ = false;
  bool scripted_ = false;  // the script answers sign-ins
};

// The headless runs' store (and the base of the desktop's, platform/store_sandbox.h): a
// sandbox that answers from its own settings (whether it is available, the price of each
// product) and logs every request. Purchases never complete by themselves: a scenario script
// records their details (`store_purchase`) and delivers their events (`store_event`).
class LocalStore : public StoreService {
 public:
  // Every product costs this unless set_price (or set_default_price) names another.
  static constexpr const char* kSandboxPrice = "$0.99";

  explicit LocalStore(DevLog& log) : log_(log) {}
  void activate(const std::vector<std::string>& products) override;
  bool activated() const { return activated_; }
  bool available() override { return activated_ && available_; }
  void buy(const std::string& product) override;
  void restore() override;
  std::string price(const std::string& product) override;
  ValueMap purchase_details(double index) override;
  void set_available(bool on) { available_ = on; }
  void set_price(const std::string& product, std::string price) { prices_[product] = std::move(price); }
  // The price of every registered product set_price names no other price for.
  void set_default_price(std::string price) { default_price_ = std::move(price); }
  // The purchase the store keeps under `index`, as purchase_details will give it.
  void set_purchase(double index, double status, const std::string& product);
  // A record as it stands, for answers that lack a field.
  void set_purchase_record(double index, ValueMap record) { purchases_[index] = std::move(record); }
  // The index the next recorded purchase takes: one past the highest so far.
  double next_purchase_index() const { return purchases_.empty() ? 1 : purchases_.rbegin()->first + 1; }
  const std::map<double, ValueMap>& purchases() const { return purchases_; }

 protected:
  DevLog& log() { return log_; }

 private:
  DevLog& log_;
  bool activated_ = false;
  bool available_ = true;
  std::vector<std::string> products_;            // as registered by activate
  std::map<std::string, std::string> prices_;    // the sandbox's own prices
  std::string default_price_ = kSandboxPrice;
  std::map<double, ValueMap> purchases_;         // purchase details by index
};

// Logs what the game hands to the share sheet; the scenario script (`share_result`) says how
// the sheet ended.
class LocalShare : public ShareService {
 public:
  explicit LocalShare(DevLog& log) : log_(log) {}
  void set_anchor(int x, int y, int w, int h) override;
  void share_image(const std::string& path, const std::string& text) override;
  std::optional<ShareOutcome> take_finished() override;
  // The sheet has finished this way; the game sees it the next time it asks.
  void finish(ShareOutcome outcome) { finished_ = std::move(outcome); }

 protected:
  DevLog& log() { return log_; }

 private:
  DevLog& log_;
  std::optional<ShareOutcome> finished_;
};

// How this machine opens an address the opener allows; false, with the reason, when it
// could not.
class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  virtual bool launch(const std::string& url, std::string& why) = 0;
};

// Opens only the addresses it is allowed (the build's web addresses): any other is refused
// and logged, so that nothing but a build setting ever reaches the launcher. Without a
// launcher (headless runs) an allowed address is only logged.
class LocalUrlOpener : public UrlOpener {
 public:
  explicit LocalUrlOpener(DevLog& log) : log_(log) {}
  void open(const std::string& url) override;
  void allow(std::vector<std::string> urls) { allowed_ = std::move(urls); }
  void set_launcher(UrlLauncher* launcher) { launcher_ = launcher; }
  // The allowed addresses asked for, in order.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  DevLog& log_;
  std::vector<std::string> allowed_;
  UrlLauncher* launcher_ = nullptr;
  std::vector<std::string> opened_;
};

}  // namespace mc

// Service implementations for machines without the phone's services: the desktop build and
// headless runs share them. Every call is written to the developer log, so a scenario's
// dump shows what the game asked for; the headless runner's script sets what they answer.
#pragma once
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

// Keeps the scheduled notifications (the desktop backend also writes them to a file in the
// save folder) and logs each one.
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

 private:
  DevLog& log_;
  std::vector<Scheduled> scheduled_;
};

}  // namespace mc

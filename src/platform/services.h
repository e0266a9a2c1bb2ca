// The device's services as the game calls them. Each has a local implementation, which the
// desktop build and headless runs share and a scenario's script answers for
// (services_local.h and the desktop's stand-ins beside it); the game sees only these interfaces.
// Answers that a real device gives later arrive as AsyncEvents at the start of a frame.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/valuemap.h"

namespace mc {

class DevLog;

// A service answer delivered to every object's on_async at the start of a frame.
struct AsyncEvent {
  std::string source;  // "store", "ads", "game_services", "dialog"
  ValueMap data;       // the event record, e.g. "type", "status", "product"
};

class NetworkService {
 public:
  virtual ~NetworkService() = default;
  virtual bool online() = 0;
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void init(const std::string& publisher_id, int mode) = 0;
  virtual void load_interstitial() = 0;
  virtual void show_interstitial() = 0;
  virtual void load_rewarded() = 0;
  virtual void show_rewarded() = 0;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void schedule(DateTime when, const std::string& title, const std::string& text,
                        const std::string& tag) = 0;
};

// Game Center on iOS, Google Play Games on Android.
class GameServices {
 public:
  virtual ~GameServices() = default;
  virtual bool available() = 0;
  virtual bool signed_in() = 0;
  virtual void sign_in() = 0;  // the outcome is not awaited
  virtual void post_score(const std::string& leaderboard, double score) = 0;
  virtual void report_achievement(const std::string& id, double percent) = 0;
  virtual void show_leaderboard() = 0;
  virtual void show_achievements() = 0;
  // The address where anyone can watch the player's best run (an online board's watch
  // page); "" when there is none.
  virtual std::string best_run_address() { return {}; }
};

// The in-app purchase store. Answers arrive as AsyncEvents with this source.
inline constexpr std::string_view kStoreEventSource = "store";
class StoreService {
 public:
  virtual ~StoreService() = default;
  virtual void activate(const std::vector<std::string>& products) = 0;
  virtual bool available() = 0;
  virtual void buy(const std::string& product) = 0;
  virtual void restore() = 0;
  // The product's price as the store shows it to the player ("$0.99", "0,99 €"); empty when
  // the store knows no such product.
  virtual std::string price(const std::string& product) = 0;
  // The details of the purchase a store event names by its "index": "status" (0 =
  // purchased) and "product" (the product id). Empty when the index matches no purchase.
  virtual ValueMap purchase_details(double index) = 0;
};

// How a share sheet ended: whether the share went through, and the chosen target's number
// and the service's own name for it.
struct ShareOutcome {
  bool completed = false;
  int activity = -1;
  std::string activity_name;
};

// The device's share sheet. It answers by being asked: take_finished gives the outcome of
// the last share once it has finished, and then forgets it.
class ShareService {
 public:
  virtual ~ShareService() = default;
  // Where a tablet's share popover points, in points of the screen.
  virtual void set_anchor(int x, int y, int w, int h) = 0;
  // Prepares the share with `text` and the image at `path`, and opens the sheet. Its
  // outcome is not awaited.
  virtual void share_image(const std::string& path, const std::string& text) = 0;
  virtual std::optional<ShareOutcome> take_finished() = 0;
};

// The asynchronous system message box; the answer arrives with source "dialog".
class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual void show(const std::string& text) = 0;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open(const std::string& url) = 0;
};

// Everything the game reaches on the device, plus the platform switch.
struct Services {
  NetworkService* network = nullptr;
  AdService* ads = nullptr;
  NotificationService* notifications = nullptr;
  GameServices* game_services = nullptr;
  StoreService* store = nullptr;
  ShareService* share = nullptr;
  MessageBoxService* message_box = nullptr;
  UrlOpener* urls = nullptr;
  // Code that differs by platform asks this; every other system takes the Android path.
  bool on_ios = false;
};

}  // namespace mc

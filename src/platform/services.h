// The device's services as the game calls them. Each has a desktop implementation and a
// scripted headless one (services_headless.h); the game sees only these interfaces.
// Answers that a real device gives later arrive as AsyncEvents at the start of a frame.
#pragma once
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/valuemap.h"

namespace mc {

class DevLog;

// A service answer delivered to every object's on_async at the start of a frame.
struct AsyncEvent {
  std::string source;  // "store", "ads", "game_services", "share", "dialog"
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

// Everything the game reaches on the device, plus the platform switch.
struct Services {
  NetworkService* network = nullptr;
  AdService* ads = nullptr;
  NotificationService* notifications = nullptr;
  // Code that differs by platform asks this; every other system takes the Android path.
  bool on_ios = false;
};

}  // namespace mc

// The save folder in the browser: IndexedDB mounted at the folder (emscripten's IDBFS),
// read in whole before the game starts, and written back after every change. The game's
// save layer writes its files into the mounted folder exactly as on a phone (temporary file,
// rename, backup copy); a change counts as durable once the sync that carried it completed,
// and a sync carries whole files in one IndexedDB transaction, so a killed tab keeps either
// the state before a sync or the state after it, never half of one.
#pragma once
#include <functional>
#include <string>

#include "platform/durable_sync.h"

namespace mc {

class WebSaves {
 public:
  static constexpr const char* kFolder = "/saves";

  // Mounts and reads the folder, then calls `ready` (the game starts there). `ready` gets
  // whether IndexedDB could be read, and whether this tab owns the saves (false when the
  // game is open in another tab: this one then keeps nothing).
  void load(std::function<void(bool readable, bool owner)> ready);
  // Once an animation frame: starts a sync when a file of the folder changed since the last
  // durable one. `flush` (the page is being hidden) also tries again after a failed sync.
  void sync_if_changed(bool flush = false);
  // True when every change seen has reached IndexedDB.
  bool durable() const { return sync_.durable(); }

  // The page's answers.
  void loaded(bool ok, bool owner);
  void synced(bool ok);

 private:
  // Name, size and modification time of every file of the folder: what a save changes.
  static std::string folder_signature();
  void start_if_due(bool flush);

  std::function<void(bool, bool)> ready_;
  bool keeping_ = false;  // IndexedDB works and this tab owns the saves
  std::string signature_;
  DurableSync sync_;
};

}  // namespace mc

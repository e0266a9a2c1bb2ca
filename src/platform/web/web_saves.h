// The save folder in the browser: IndexedDB mounted at the folder (emscripten's IDBFS),
// read in whole before the game starts, and written back after every change. The game's
// save layer writes its files into the mounted folder exactly as on a phone (temporary file,
// rename, backup copy); a change counts as durable once the sync that carried it completed,
// and a sync carries whole files in one IndexedDB transaction that is aborted as a whole when
// any of its writes fails, so IndexedDB holds either the state before a sync or the state
// after it, never half of one. A failing sync (storage full, the database closed under the
// game) is told to the player once and tried again until it goes through.
#pragma once
#include <functional>
#include <string>

#include "platform/durable_sync.h"

namespace mc {

class WebSaves {
 public:
  static constexpr const char* kFolder = "/saves";
  // What the player is told, once each time the saves stop reaching IndexedDB.
  static constexpr const char* kCannotSaveNotice =
      "Meow Climb cannot save in this browser right now (its storage is full or was cleared). "
      "The game goes on and keeps trying.";

  // Mounts and reads the folder, then calls `ready` (the game starts there). `ready` gets
  // whether IndexedDB could be read, and whether this tab owns the saves (false when the
  // game is open in another tab: this one then keeps nothing until that tab goes).
  void load(std::function<void(bool readable, bool owner)> ready);
  // How the player is told that saving fails (the game's message box).
  void set_teller(std::function<void(const std::string&)> tell) { tell_ = std::move(tell); }
  // Once an animation frame: starts a sync when a file of the folder changed since the last
  // durable one, or when a failed one is due again. `flush` (the page is being hidden) also
  // tries again at once after a failed sync.
  void sync_if_changed(bool flush = false);
  // True when every change seen has reached IndexedDB.
  bool durable() const { return sync_.durable(); }
  // True when this tab keeps the saves.
  bool keeping() const { return keeping_; }

  // The page's answers.
  void loaded(bool ok, bool owner);
  void synced(bool ok);
  // The database was closed under the game (the site's data cleared): everything the folder
  // holds goes to the reopened one at once.
  void storage_lost();
  // The tab that held the saves has gone and this one has read them afresh (`ok`): it keeps
  // them from now on.
  void taken_over(bool ok);

 private:
  // Name, size and modification time of every file of the folder: what a save changes.
  static std::string folder_signature();
  void start_if_due(bool flush);

  std::function<void(bool, bool)> ready_;
  std::function<void(const std::string&)> tell_;
  bool keeping_ = false;  // IndexedDB works and this tab owns the saves
  bool told_ = false;     // the player knows that saving fails now
  std::string signature_;
  DurableSync sync_;
};

}  // namespace mc

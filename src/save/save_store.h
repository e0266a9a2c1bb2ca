// The four maps that hold everything that outlives a launch, and their files in the save
// folder. Game code reads and writes the maps by key and saves a map whole when it means to;
// nothing here saves on its own except load_or_create. The store holds a lock on the save
// folder for its life: a second store on the same folder (another instance of the game)
// loads the saves but writes nothing.
#pragma once
#include <array>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/devlog.h"
#include "platform/file_ops.h"
#include "platform/valuemap.h"

namespace mc {

enum class SaveMap { dataMap, achMap, purchaseMap, purchaseMapR };
inline constexpr std::array<SaveMap, 4> kAllSaveMaps = {SaveMap::dataMap, SaveMap::achMap, SaveMap::purchaseMap,
                                                       SaveMap::purchaseMapR};

// The file of each map, indexed by SaveMap. Fixed: no file name ever comes from map content.
inline constexpr std::array<std::string_view, 4> kSaveFileNames = {
    "data_save.json",        // dataMap
    "data_ach.json",         // achMap
    "iap_data.json",         // purchaseMap
    "iaprestore_data.json",  // purchaseMapR
};

// The commit record of an economy action that changes several maps (docs/SAVE_FORMAT.md).
inline constexpr std::string_view kCommitRecordName = "economy_commit.json";

// The maps that hold the economy together: the coins (and the gift, the bonus flag), the
// owned cats and the purchases kept for a restore. When one of them cannot be read at launch,
// none of them is written during that launch, or coins and cats would drift apart.
inline constexpr std::array<SaveMap, 3> kEconomyMaps = {SaveMap::dataMap, SaveMap::purchaseMap,
                                                       SaveMap::purchaseMapR};

// The lock file in the save folder; the instance that holds it is the only one that saves.
inline constexpr std::string_view kSaveLockFileName = "save.lock";

// Who may write the save folder, decided by the first load or save.
enum class SaveFolderAccess {
  not_yet,      // nothing loaded or saved yet
  owned,        // this store holds the folder's lock (or the folder cannot be locked at all)
  other_owner,  // another instance holds the lock: this one loads but never saves
};

class SaveStore {
 public:
  // `log` may be null; it must outlive the store. `ops` (tests put faulty or simulated file
  // systems here) defaults to the operating system's and must outlive the store too.
  explicit SaveStore(std::filesystem::path folder, DevLog* log = nullptr, FileOps* ops = nullptr);
  ~SaveStore();
  SaveStore(SaveStore&& other) noexcept;
  SaveStore& operator=(SaveStore&&) = delete;
  SaveStore(const SaveStore&) = delete;

  // Start-up, once: loads each map in the order dataMap, achMap, purchaseMap, purchaseMapR,
  // upgrading older saves, and creates (and saves) the ones with no usable file. `now` is the
  // current local date-time, the fresh "gift_time".
  void load_or_create(double now);

  // Writes the map whole to its file. The game ignores the result; tests read it. Refused
  // (with a log line) while another instance owns the folder, and for a map whose file could
  // not be read at start-up: a save must never replace a file that may hold more. Inside a
  // `Together` the save waits for the end of it.
  bool save(SaveMap which);

  // Saves several maps as one commit: after a kill or a power cut at any moment the next
  // start-up has all of them as they are now, or all of them as they were. Refused as a whole
  // when any of them may not be saved.
  bool commit(std::span<const SaveMap> maps);

  // One action of the economy: every save asked for while it lives reaches the disk in one
  // commit when it ends (the outermost one, when they nest).
  class [[nodiscard]] Together {
   public:
    explicit Together(SaveStore& store) : store_(store) { ++store_.together_depth_; }
    ~Together() { store_.end_together(); }
    Together(const Together&) = delete;
    Together& operator=(const Together&) = delete;

   private:
    SaveStore& store_;
  };
  bool save_dataMap() { return save(SaveMap::dataMap); }
  bool save_achMap() { return save(SaveMap::achMap); }
  bool save_purchaseMap() { return save(SaveMap::purchaseMap); }
  bool save_purchaseMapR() { return save(SaveMap::purchaseMapR); }

  // Takes the folder's lock if nothing has yet, and says whether this instance writes the
  // folder: the files the desktop's stand-ins keep beside the saves are written only then.
  bool owns_folder() {
    claim_folder();
    return access_ == SaveFolderAccess::owned;
  }

  // The web build, when the tab that held the saves has gone: the next load_or_create lets
  // go of what this store decided about the folder and loads the saves afresh, as a new
  // launch would. Until then nothing changes (a store that saved nothing still saves nothing).
  void start_over_at_next_load() { start_over_ = true; }

  ValueMap& map(SaveMap which);
  const std::filesystem::path& folder() const { return folder_; }
  SaveFolderAccess access() const { return access_; }
  // True when this instance saves nothing because another one owns the folder.
  bool saving_off() const { return access_ == SaveFolderAccess::other_owner; }
  // True when the map's file could not be read at start-up, so it is not saved this launch.
  bool held(SaveMap which) const { return held_[static_cast<size_t>(which)]; }
  // True when an economy map could not be read at start-up, so that none of them is saved
  // this launch: the player is to be told that progress made now cannot be saved.
  bool economy_held() const { return economy_held_; }

  ValueMap dataMap;
  ValueMap achMap;
  ValueMap purchaseMap;
  ValueMap purchaseMapR;

 private:
  // Loads the map's file (or its backup), its numbers kept in range (`now` is the fallback
  // of a date-time); false when there is no usable save of it.
  bool load_existing(SaveMap which, double now);
  // Takes the folder's lock once; afterwards access_ says who writes.
  void claim_folder();
  // Removes the temporary files that interrupted saves left (never a save: a save counts
  // only once it is renamed into place).
  void remove_leftover_temporaries();
  void log(std::string line) const;
  // Carries out a commit record an interrupted commit left, and takes its maps over the files'.
  void replay_commit();
  // Holds every economy map when one of them is held.
  void hold_economy_together();
  // Why `which` may not be saved now, or empty.
  std::string refusal(SaveMap which) const;
  // The file whose failed read holds the economy (the last one found), or empty.
  std::string unreadable_economy_file() const;
  void end_together();

  std::filesystem::path folder_;
  DevLog* log_;
  FileOps* ops_;
  SaveFolderAccess access_ = SaveFolderAccess::not_yet;
  int lock_fd_ = -1;
  std::array<bool, 4> held_{};
  std::array<bool, 4> unread_{};  // held because its own file could not be read
  bool record_unreadable_ = false;  // the commit record could not be read: the economy is held
  bool economy_held_ = false;
  bool told_saving_off_ = false;
  bool start_over_ = false;  // start_over_at_next_load was asked for
  // The maps a standing commit record holds (a commit whose map files or removal failed):
  // every later save of any map goes through a new record that holds them too, so that the
  // record never holds an older state than the files.
  std::array<bool, 4> in_record_{};
  // The maps loaded from a commit record at start-up, by file name.
  std::map<std::string, ValueMap> record_maps_;
  int together_depth_ = 0;
  std::array<bool, 4> together_dirty_{};
};

}  // namespace mc

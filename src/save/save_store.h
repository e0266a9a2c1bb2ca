// The four maps that hold everything that outlives a launch, and their files in the save
// folder. Game code reads and writes the maps by key and saves a map whole when it means to;
// nothing here saves on its own except load_or_create.
#pragma once
#include <array>
#include <filesystem>
#include <string_view>

#include "platform/devlog.h"
#include "platform/valuemap.h"

namespace mc {

enum class SaveMap { dataMap, achMap, purchaseMap, purchaseMapR };

// The file of each map, indexed by SaveMap. Fixed: no file name ever comes from map content.
inline constexpr std::array<std::string_view, 4> kSaveFileNames = {
    "data_save.json",        // dataMap
    "data_ach.json",         // achMap
    "iap_data.json",         // purchaseMap
    "iaprestore_data.json",  // purchaseMapR
};

class SaveStore {
 public:
  // `log` may be null; it must outlive the store.
  explicit SaveStore(std::filesystem::path folder, DevLog* log = nullptr);

  // Start-up, once: loads each map in the order dataMap, achMap, purchaseMap, purchaseMapR,
  // upgrading older saves, and creates (and saves) the ones with no usable file. `now` is the
  // current local date-time, the fresh "gift_time".
  void load_or_create(double now);

  // Writes the map whole to its file. The game ignores the result; tests read it.
  bool save(SaveMap which);
  bool save_dataMap() { return save(SaveMap::dataMap); }
  bool save_achMap() { return save(SaveMap::achMap); }
  bool save_purchaseMap() { return save(SaveMap::purchaseMap); }
  bool save_purchaseMapR() { return save(SaveMap::purchaseMapR); }

  ValueMap& map(SaveMap which);
  const std::filesystem::path& folder() const { return folder_; }

  ValueMap dataMap;
  ValueMap achMap;
  ValueMap purchaseMap;
  ValueMap purchaseMapR;

 private:
  // Loads the map's file (or its backup); false when there is no usable save of it.
  bool load_existing(SaveMap which);

  std::filesystem::path folder_;
  DevLog* log_;
};

}  // namespace mc

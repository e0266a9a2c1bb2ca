#include "save/save_store.h"

#include <utility>

#include "platform/mapfile.h"
#include "save/save_defaults.h"

namespace mc {

namespace {

std::string_view file_of(SaveMap which) { return kSaveFileNames[static_cast<size_t>(which)]; }

}  // namespace

SaveStore::SaveStore(std::filesystem::path folder, DevLog* log)
    : folder_(std::move(folder)), log_(log) {}

ValueMap& SaveStore::map(SaveMap which) {
  switch (which) {
    case SaveMap::dataMap: return dataMap;
    case SaveMap::achMap: return achMap;
    case SaveMap::purchaseMap: return purchaseMap;
    case SaveMap::purchaseMapR: return purchaseMapR;
  }
  return dataMap;  // unreachable: every SaveMap is listed above
}

bool SaveStore::save(SaveMap which) {
  return save_map_file(folder_, file_of(which), map(which), log_);
}

bool SaveStore::load_existing(SaveMap which) {
  switch (load_map_file(folder_, file_of(which), map(which), log_)) {
    case MapLoadResult::loaded:
    case MapLoadResult::recovered:
      return true;
    case MapLoadResult::damaged:
      // The damaged file was kept aside; only this map starts over.
      if (log_) log_->write("save: " + std::string(file_of(which)) + " starts with fresh defaults");
      return false;
    case MapLoadResult::missing:
    case MapLoadResult::refused_name:
      return false;
  }
  return false;
}

void SaveStore::load_or_create(double now) {
  // dataMap is saved in every case, upgraded or not.
  if (load_existing(SaveMap::dataMap))
    upgrade_dataMap(dataMap);
  else
    add_defaults(dataMap, kDataMapDefaults, now);
  save_dataMap();

  // achMap has no upgrade: a loaded one stays as it is, unsaved.
  if (!load_existing(SaveMap::achMap)) {
    add_defaults(achMap, kAchMapDefaults, now);
    save_achMap();
  }

  // Each product map is upgraded on its own, whatever the other one holds.
  struct ProductMapStart {
    SaveMap which;
    std::span<const int> fresh_owned;
  };
  const ProductMapStart product_maps[] = {
      {SaveMap::purchaseMap, kFreshOwnedProducts},
      {SaveMap::purchaseMapR, kFreshReportedProducts},
  };
  for (const ProductMapStart& p : product_maps) {
    ValueMap& m = map(p.which);
    bool changed = true;
    if (load_existing(p.which))
      changed = upgrade_product_map(m);
    else
      add_product_defaults(m, p.fresh_owned);
    if (changed) save(p.which);
  }
}

}  // namespace mc

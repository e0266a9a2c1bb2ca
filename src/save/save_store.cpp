#include "save/save_store.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/mapfile.h"
#include "save/save_defaults.h"
#include "save/save_ranges.h"

namespace mc {

namespace {

constexpr mode_t kLockFileMode = 0644;
// Prefixes of the temporary files a save writes next to NAME and NAME.bak.
constexpr std::string_view kTemporaryMarks[] = {".tmp", ".bak.tmp"};

std::string_view file_of(SaveMap which) { return kSaveFileNames[static_cast<size_t>(which)]; }

}  // namespace

SaveStore::SaveStore(std::filesystem::path folder, DevLog* log, FileOps* ops)
    : folder_(std::move(folder)), log_(log), ops_(ops ? ops : &real_file_ops()) {}

SaveStore::SaveStore(SaveStore&& other) noexcept
    : dataMap(std::move(other.dataMap)),
      achMap(std::move(other.achMap)),
      purchaseMap(std::move(other.purchaseMap)),
      purchaseMapR(std::move(other.purchaseMapR)),
      folder_(std::move(other.folder_)),
      log_(other.log_),
      ops_(other.ops_),
      access_(other.access_),
      lock_fd_(std::exchange(other.lock_fd_, -1)),
      held_(other.held_),
      told_saving_off_(other.told_saving_off_),
      start_over_(other.start_over_) {}

SaveStore::~SaveStore() {
  if (lock_fd_ >= 0) ops_->close(lock_fd_);  // closing releases the lock
}

void SaveStore::log(std::string line) const {
  if (log_) log_->write(std::move(line));
}

void SaveStore::claim_folder() {
  if (access_ != SaveFolderAccess::not_yet) return;
  access_ = SaveFolderAccess::owned;
  if (ops_->mkdir(folder_.string()) != 0 && errno != EEXIST) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
  }
  const std::string lock_path = (folder_ / std::string(kSaveLockFileName)).string();
  int fd = ops_->open(lock_path, O_RDWR | O_CREAT, kLockFileMode);
  if (fd < 0) {
    // Without a lock file the saves themselves will fail or succeed on their own; refusing
    // them here would only lose progress.
    log("save: cannot open the lock " + lock_path + " (" + std::strerror(errno) + "); saving unlocked");
    return;
  }
  if (ops_->lock(fd) == 0) {
    lock_fd_ = fd;
    remove_leftover_temporaries();
    return;
  }
  const int e = errno;
  ops_->close(fd);
  if (e == EWOULDBLOCK || e == EAGAIN) {
    access_ = SaveFolderAccess::other_owner;
    log("save: another instance of the game is using the save folder " + folder_.string() +
        "; this one loads the saves but saves nothing");
    return;
  }
  log("save: cannot lock " + lock_path + " (" + std::strerror(e) + "); saving unlocked");
}

void SaveStore::remove_leftover_temporaries() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    for (std::string_view file : kSaveFileNames)
      for (std::string_view mark : kTemporaryMarks) {
        const std::string prefix = std::string(file) + std::string(mark);
        if (name.rfind(prefix, 0) != 0) continue;
        // NAME.tmp.<pid> or the older fixed NAME.tmp / NAME.bak.tmp.
        if (name.size() != prefix.size() && name[prefix.size()] != '.') continue;
        std::error_code rm;
        std::filesystem::remove(entry.path(), rm);
      }
  }
}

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
  claim_folder();
  if (saving_off()) {
    if (!told_saving_off_) log("save: not saving: another instance of the game owns the save folder");
    told_saving_off_ = true;
    return false;
  }
  if (held(which)) {
    log("save: " + std::string(file_of(which)) + " not saved: it could not be read at start-up");
    return false;
  }
  return save_map_file(folder_, file_of(which), map(which), log_, *ops_);
}

bool SaveStore::load_existing(SaveMap which, double now) {
  const MapLoadResult result = load_map_file(folder_, file_of(which), map(which), log_, *ops_, !saving_off());
  held_[static_cast<size_t>(which)] = is_held(result);
  // Whatever a file holds, the game reads only values a build writes.
  keep_saved_numbers_sane(which, map(which), now, log_);
  switch (result) {
    case MapLoadResult::loaded:
    case MapLoadResult::recovered:
    case MapLoadResult::held_backup:
      return true;
    case MapLoadResult::unreadable:  // defaults in memory; the file stays as it is
      return false;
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
  if (std::exchange(start_over_, false)) {
    if (lock_fd_ >= 0) ops_->close(std::exchange(lock_fd_, -1));
    access_ = SaveFolderAccess::not_yet;
    held_ = {};
    told_saving_off_ = false;
  }
  claim_folder();
  // dataMap is saved in every case, upgraded or not.
  if (load_existing(SaveMap::dataMap, now))
    upgrade_dataMap(dataMap);
  else
    add_defaults(dataMap, kDataMapDefaults, now);
  save_dataMap();

  // achMap has no upgrade: a loaded one stays as it is, unsaved.
  if (!load_existing(SaveMap::achMap, now)) {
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
    if (load_existing(p.which, now))
      changed = upgrade_product_map(m);
    else
      add_product_defaults(m, p.fresh_owned);
    if (changed) save(p.which);
  }
}

}  // namespace mc

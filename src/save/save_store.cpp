#include "save/save_store.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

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
      unread_(other.unread_),
      record_unreadable_(other.record_unreadable_),
      economy_held_(other.economy_held_),
      told_saving_off_(other.told_saving_off_),
      start_over_(other.start_over_),
      in_record_(other.in_record_),
      record_maps_(std::move(other.record_maps_)),
      together_depth_(other.together_depth_),
      together_dirty_(other.together_dirty_) {}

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
    std::array<std::string_view, kSaveFileNames.size() + 1> files{};
    std::copy(kSaveFileNames.begin(), kSaveFileNames.end(), files.begin());
    files.back() = kCommitRecordName;
    for (std::string_view file : files)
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

std::string SaveStore::unreadable_economy_file() const {
  std::string unreadable = record_unreadable_ ? std::string(kCommitRecordName) : std::string();
  for (SaveMap m : kEconomyMaps)
    if (unread_[size_t(m)]) unreadable = std::string(file_of(m));
  return unreadable;
}

std::string SaveStore::refusal(SaveMap which) const {
  if (!held(which)) return {};
  if (unread_[size_t(which)]) return "it could not be read at start-up";
  return unreadable_economy_file() + " could not be read at start-up, and the coins and cats stay together";
}

bool SaveStore::save(SaveMap which) {
  if (together_depth_ > 0) {
    together_dirty_[size_t(which)] = true;
    return true;
  }
  const SaveMap one[] = {which};
  return commit(one);
}

void SaveStore::end_together() {
  if (--together_depth_ > 0) return;
  std::vector<SaveMap> maps;
  for (SaveMap m : kAllSaveMaps)
    if (std::exchange(together_dirty_[size_t(m)], false)) maps.push_back(m);
  if (!maps.empty()) commit(maps);
}

bool SaveStore::commit(std::span<const SaveMap> maps) {
  claim_folder();
  if (saving_off()) {
    if (!told_saving_off_) log("save: not saving: another instance of the game owns the save folder");
    told_saving_off_ = true;
    return false;
  }
  for (SaveMap m : maps) {
    if (const std::string why = refusal(m); !why.empty()) {
      log("save: " + std::string(file_of(m)) + " not saved: " + why);
      return false;
    }
  }
  // The maps of a standing record go with every commit, so the record it leaves is never
  // older than a file; unless one of them is held: then the record stays as it is, and only
  // maps it does not hold are saved, each on its own.
  bool record_held = false;
  for (SaveMap m : kAllSaveMaps) record_held |= in_record_[size_t(m)] && held(m);
  if (record_held) {
    bool all = true;
    for (SaveMap m : maps) {
      if (in_record_[size_t(m)]) {
        log("save: " + std::string(file_of(m)) + " not saved: " + std::string(kCommitRecordName) +
            " holds it and may not be carried out this launch");
        return false;
      }
      all = save_map_file(folder_, file_of(m), map(m), log_, *ops_) && all;
    }
    return all;
  }
  std::array<bool, 4> with = in_record_;
  for (SaveMap m : maps) with[size_t(m)] = true;
  std::vector<MapFileWrite> writes;
  for (SaveMap m : kAllSaveMaps)
    if (with[size_t(m)]) writes.push_back({file_of(m), &map(m)});
  if (writes.size() == 1) return save_map_file(folder_, writes[0].name, *writes[0].map, log_, *ops_);
  switch (commit_map_files(folder_, kCommitRecordName, writes, log_, *ops_)) {
    case CommitResult::written:
      in_record_ = {};
      return true;
    case CommitResult::recorded:
      in_record_ = with;
      return true;  // the record holds it: the next start-up has it
    case CommitResult::failed:
      return false;
  }
  return false;
}

bool SaveStore::load_existing(SaveMap which, double now) {
  const MapLoadResult result = load_map_file(folder_, file_of(which), map(which), log_, *ops_, !saving_off());
  held_[static_cast<size_t>(which)] = is_held(result);
  unread_[static_cast<size_t>(which)] = is_held(result);
  // A standing commit record holds the newest state of its maps.
  const auto from_record = record_maps_.find(std::string(file_of(which)));
  if (from_record != record_maps_.end()) map(which) = from_record->second;
  // Whatever a file holds, the game reads only values a build writes.
  keep_saved_numbers_sane(which, map(which), now, log_);
  if (from_record != record_maps_.end()) return true;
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

void SaveStore::replay_commit() {
  CommitReplay replay = replay_commit_record(folder_, kCommitRecordName, log_, *ops_, !saving_off());
  switch (replay.state) {
    case CommitReplay::State::none:
    case CommitReplay::State::replayed:
      break;
    case CommitReplay::State::standing:
      for (SaveMap m : kAllSaveMaps) in_record_[size_t(m)] = replay.maps.count(std::string(file_of(m))) > 0;
      break;
    case CommitReplay::State::unreadable:
      // It may hold the newest coins and cats: none of the economy is written this launch.
      record_unreadable_ = true;
      break;
  }
  record_maps_ = std::move(replay.maps);
}

void SaveStore::hold_economy_together() {
  const std::string unreadable = unreadable_economy_file();
  if (unreadable.empty()) return;
  economy_held_ = true;
  for (SaveMap m : kEconomyMaps) held_[size_t(m)] = true;
  log("save: " + unreadable + " could not be read; the coins and cats are not saved this launch");
}

void SaveStore::load_or_create(double now) {
  if (std::exchange(start_over_, false)) {
    if (lock_fd_ >= 0) ops_->close(std::exchange(lock_fd_, -1));
    access_ = SaveFolderAccess::not_yet;
    held_ = {};
    unread_ = {};
    record_unreadable_ = false;
    economy_held_ = false;
    in_record_ = {};
    told_saving_off_ = false;
  }
  claim_folder();
  replay_commit();
  // Every map is loaded before any is saved: one that cannot be read holds its partners.
  const bool had[] = {load_existing(SaveMap::dataMap, now), load_existing(SaveMap::achMap, now),
                      load_existing(SaveMap::purchaseMap, now), load_existing(SaveMap::purchaseMapR, now)};
  hold_economy_together();

  // dataMap is saved in every case, upgraded or not.
  if (had[size_t(SaveMap::dataMap)])
    upgrade_dataMap(dataMap);
  else
    add_defaults(dataMap, kDataMapDefaults, now);
  save_dataMap();

  // achMap has no upgrade: a loaded one stays as it is, unsaved.
  if (!had[size_t(SaveMap::achMap)]) {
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
    if (had[size_t(p.which)])
      changed = upgrade_product_map(m);
    else
      add_product_defaults(m, p.fresh_owned);
    if (changed) save(p.which);
  }
}

}  // namespace mc

/*
 * Copies the save folder to IndexedDB whenever its files change. After load and loaded,
 * sync_if_changed compares a fresh folder signature with the last one and reports a difference to
 * sync_, which decides in start_if_due whether a sync begins; its result returns through synced.
 * While keeping_ is false, sync_if_changed and storage_lost do nothing.
 */
#include "platform/web/web_saves.h"

#include <cstdio>
#include <filesystem>
#include <map>

extern "C" {
void mc_js_saves_mount(const char* path);
void mc_js_saves_sync(const char* path);
}

namespace mc {

void WebSaves::load(std::function<void(bool, bool)> ready) {
  ready_ = std::move(ready);
  mc_js_saves_mount(kFolder);
}

void WebSaves::loaded(bool ok, bool owner) {
  keeping_ = ok && owner;
  // The files just read are the baseline, so reading them in does not count as a change.
  signature_ = folder_signature();
  if (ready_) ready_(ok, owner);
}

std::string WebSaves::folder_signature() {
  namespace fs = std::filesystem;
  // With error codes a missing or unreadable folder ends the walk instead of throwing.
  std::error_code ec;
  std::map<std::string, std::string> files;  // sorted: the order of the folder is no change
  for (fs::recursive_directory_iterator it(kFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    const auto size = static_cast<unsigned long long>(it->file_size(e2));
    const auto time = static_cast<long long>(it->last_write_time(e2).time_since_epoch().count());
    files[it->path().string()] = std::to_string(size) + "@" + std::to_string(time);
  }
  std::string out;
  for (const auto& [name, stamp] : files) out += name + "\t" + stamp + "\n";
  return out;
}

void WebSaves::sync_if_changed(bool flush) {
  if (!keeping_) return;
  sync_.tick();
  std::string now = folder_signature();
  if (now != signature_) {
    // Moved on when the change is noted, not when it is durable: retrying after a failure is left
    // to sync_.
    signature_ = std::move(now);
    sync_.changed();
  }
  start_if_due(flush);
}

void WebSaves::start_if_due(bool flush) {
  if (!sync_.should_start(flush)) return;
  sync_.started();
  mc_js_saves_sync(kFolder);
}

void WebSaves::synced(bool ok) {
  // Read before finished() records the new result.
  const bool was_failing = sync_.failing();
  sync_.finished(ok);
  if (!ok && !was_failing) {
    std::fprintf(stderr, "web: the saves could not be written to IndexedDB; trying again\n");
  }
  // told_ stays set until a sync succeeds, so repeated failures give one notice.
  if (!ok && !told_) {
    told_ = true;
    if (tell_) tell_(kCannotSaveNotice);
  }
  if (ok && told_) {
    told_ = false;
    std::fprintf(stderr, "web: the saves reach IndexedDB again\n");
  }
  // What changed while this sync ran goes at once: a hidden page gets no animation frames.
  if (ok) start_if_due(false);
}

void WebSaves::storage_lost() {
  if (!keeping_) return;
  std::fprintf(stderr, "web: IndexedDB was closed under the game; writing every save to it again\n");
  // The files themselves did not change, so the signature would show nothing; the change has to be
  // declared by hand.
  sync_.changed();
  start_if_due(true);
}

void WebSaves::taken_over(bool ok) {
  keeping_ = ok;
  signature_ = folder_signature();
}

}  // namespace mc

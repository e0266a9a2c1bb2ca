/*
 * Talks to the leaderboard service between frames: makes a player, posts finished runs and
 * achievements, and fetches the data for the two views. Each tick first takes the answers that
 * came, then starts at most one post, so posts go one after another while view requests run beside
 * them. An answer finds its request by id, and its status decides whether the item leaves its
 * queue, waits longer or needs a new player. Runs queue in the unsent runs, achievements in the
 * player file, so both outlast a failed post. The view rows are built from the last good answers,
 * and the panel is given them anew as answers arrive.
 */
#include "app/online_services.h"

#include <algorithm>
#include <set>

#include "platform/mapfile.h"

namespace mc {

namespace {

// The file keeps one player for every service it was made on: each of its keys is the
// service's address, a '|' and one of these.
constexpr std::string_view kPlayerKey = "player", kTokenKey = "token", kNameKey = "name",
                           kLastRunKey = "last_run";  // the service's id of the last run it took
// An achievement is queued under the service's address, '|', "ach." and its id, with the percent
// as the value.
constexpr std::string_view kAchievementPrefix = "ach.";  // an achievement not yet posted, by its id
// Ending the address with a mark keeps one service's keys from matching another's: an address
// ending in port 1 is a prefix of the same address with port 10, but with the '|' added it no
// longer is.
constexpr char kAddressEnd = '|';
// Files of older builds held a single player, its service's address under this key and the
// keys above bare.
constexpr std::string_view kSingleServerKey = "server";

// One address for one service, however it was written ("http://host:1/" is "http://host:1").
std::string service_address(std::string_view a) {
  while (!a.empty() && a.back() == '/') a.remove_suffix(1);
  return std::string(a);
}

// Reads a field as text whether it is held as text or as a number; a number loses its fraction, so
// 12.9 gives "12". A missing key gives empty text, which callers treat the same as a field that is
// there but empty.
std::string text_of(const ValueMap& m, std::string_view key) {
  const Value* v = m.find(key);
  if (!v) return {};
  if (const std::string* s = std::get_if<std::string>(v)) return *s;
  return std::to_string(static_cast<long long>(std::get<double>(*v)));
}

// Gives the service's own error code, or for example "status 503" when the answer carries none.
std::string error_of(const HttpAnswer& a) {
  const std::string code = text_of(a.fields, "error");
  return code.empty() ? "status " + std::to_string(a.status) : code;
}

// Answers after which the same request may go through later: none at all, a rate limit,
// the service's own trouble (its database gone or full).
bool worth_retrying(int status) { return status == 0 || status == 429 || status >= 500; }

// The service does not know this player or token (its database was replaced): a new player.
bool player_unknown(const HttpAnswer& a) {
  // A 403 is enough by itself, but a 404 can also mean that something else was not found, so it
  // needs the error code as well.
  return a.status == 403 || (a.status == 404 && text_of(a.fields, "error") == "unknown_player");
}

// A file of an older build (one player, bare keys) becomes the entries of its one service,
// beside which the players of other services are then kept.
void upgrade_single_player(ValueMap& file) {
  // This key marks the old form and is not carried over, so running the upgrade on an already
  // upgraded file changes nothing.
  const Value* server = file.find(kSingleServerKey);
  if (!server) return;
  const std::string* address = std::get_if<std::string>(server);
  // Copied out before the map is replaced below, since `server` and `address` point into it.
  const std::string theirs = service_address(address ? *address : std::string()) + kAddressEnd;
  ValueMap kept;
  for (const auto& [key, value] : file.entries()) {
    if (key == kSingleServerKey) continue;
    const bool bare = key == kPlayerKey || key == kTokenKey || key == kNameKey || key == kLastRunKey ||
                      key.rfind(kAchievementPrefix, 0) == 0;
    // A bare "token" becomes the address, '|' and "token"; keys of another form are kept as they
    // are.
    kept.set(bare ? theirs + key : key, value);
  }
  file = std::move(kept);
}

std::string keys_of(const std::string& server) { return service_address(server) + kAddressEnd; }

}  // namespace

// Only reads: an old file is upgraded in memory and not written back. Fields that are not there
// come back as empty text.
OnlinePlayer saved_online_player(const std::filesystem::path& folder, const std::string& server) {
  ValueMap file;
  load_map_file(folder, kOnlinePlayerFile, file, nullptr);
  upgrade_single_player(file);
  const std::string mine = keys_of(server);
  return {text_of(file, mine + std::string(kPlayerKey)), text_of(file, mine + std::string(kTokenKey)),
          text_of(file, mine + std::string(kNameKey))};
}

// The client, the log and the unsent runs are held by reference and must outlive this object.
// `mine_` is built from the member `server_`, which is declared before it and so already set; the
// parameter has been moved from by then. The player file is not read until load().
OnlineServices::OnlineServices(HttpClient& http, std::string server, std::filesystem::path folder, DevLog& log,
                               UnsentRuns& unsent, std::function<bool()> may_write)
    : http_(http), server_(std::move(server)), folder_(std::move(folder)), log_(log), unsent_(unsent),
      may_write_(std::move(may_write)), mine_(keys_of(server_)) {}

// Each entry point that needs the player file calls this first; only the first call reads it.
void OnlineServices::load() {
  if (loaded_) return;
  loaded_ = true;
  // When the file is held, this instance works from memory for the rest of its life: save() writes
  // nothing and tick() posts nothing, though views can still be fetched.
  writable_ = !is_held(load_map_file(folder_, kOnlinePlayerFile, file_, &log_));
  upgrade_single_player(file_);
  last_run_ = static_cast<int64_t>(file_.number(mine_ + std::string(kLastRunKey), 0));
  player_ = text_of(file_, mine_ + std::string(kPlayerKey));
  token_ = text_of(file_, mine_ + std::string(kTokenKey));
  name_ = text_of(file_, mine_ + std::string(kNameKey));
}

void OnlineServices::save() {
  if (!writable_) return;
  // Only these three fields are copied in here. Other changes, such as the last run's id or a
  // queued achievement, must be put in `file_` before calling. The whole map is written, so other
  // services' players are kept.
  file_.set(mine_ + std::string(kPlayerKey), player_);
  file_.set(mine_ + std::string(kTokenKey), token_);
  file_.set(mine_ + std::string(kNameKey), name_);
  save_map_file(folder_, kOnlinePlayerFile, file_, &log_);
}

HttpRequest OnlineServices::request(const std::string& method, const std::string& path) const {
  HttpRequest r;
  r.method = method;
  r.path = path;
  // Without a player there are no headers, which is how the request that makes one goes out.
  if (!player_.empty()) r.headers = {{"X-Player", player_}, {"X-Token", token_}};
  return r;
}

bool OnlineServices::idle() {
  load();
  // View requests still out are not counted, only posts. A record or achievement waiting for its
  // retry keeps this false through the queues checked below.
  if (sending_ != Sending::nothing) return false;
  if (!unsent_.records().empty()) return false;
  for (const auto& [key, value] : file_.entries())
    if (key.rfind(achievement_prefix(), 0) == 0) return false;
  return true;
}

// Answers are handled before sending, so a post answered now makes room for the next one in the
// same tick.
void OnlineServices::tick() {
  load();
  for (const HttpAnswer& a : http_.take_answers()) {
    // Views and posts draw ids from the same counter, so an id belongs to one request only. An
    // answer that matches neither is dropped.
    if (auto f = fetches_.find(a.id); f != fetches_.end()) {
      const Fetch what = f->second;
      fetches_.erase(f);
      fetched(what, a);
    } else if (a.id == waiting_for_) {
      answered(a);
    }
  }
  // Stands before the checks on retry time and writing, so an instance that may not post still
  // asks.
  if (!asked_best_ && !player_.empty()) {
    asked_best_ = true;  // the best run's address for the share, before any view is opened
    fetch(Fetch::rank, "/v1/players/" + player_ + "/rank?around=" + std::to_string(kNeighboursShown));
  }
  if (sending_ != Sending::nothing || Clock::now() < next_try_) return;
  // Only the instance that holds the save folder posts, so two never send the same record.
  if (!writable_ || (may_write_ && !may_write_())) return;
  HttpRequest r;
  // The order matters: runs and achievements need the player's headers, so the player is made
  // first, even with nothing queued. Runs go before achievements because the service may want an
  // achievement proven by a run.
  if (player_.empty()) {
    sending_ = Sending::player;
    r = request("POST", "/v1/players");
  } else if (auto runs = unsent_.records(); !runs.empty()) {
    sending_ = Sending::run;
    // Remembers which record is out. It stays in the unsent runs until run_answered removes it by
    // this key, so a lost answer means it is sent again.
    sending_key_ = runs.front().first;
    r = request("POST", "/v1/runs");
    r.body = std::move(runs.front().second);
    r.content_type = "application/octet-stream";
  } else {
    const std::string prefix = achievement_prefix();
    // Takes the first queued achievement of this service and leaves the others for later ticks. A
    // stored 33.7 goes out as 33.
    for (const auto& [key, value] : file_.entries()) {
      if (key.rfind(prefix, 0) != 0) continue;
      sending_ = Sending::achievement;
      sending_key_ = key;
      r = request("POST", "/v1/players/" + player_ + "/achievements");
      r.body = R"({"achievements":[{"id":")" + key.substr(prefix.size()) +
               R"(","percent":)" + std::to_string(static_cast<long long>(std::get<double>(value))) + "}]}";
      break;
    }
    // Nothing is due, so no id is used and nothing is sent.
    if (sending_ == Sending::nothing) return;
  }
  r.id = waiting_for_ = next_id_++;
  http_.send(std::move(r));
}

void OnlineServices::retry_later() {
  // Counts the failures before this one, giving waits of 1, 2, 4, 8 and 16 s, then 30 s because 32
  // s is over the limit. Stopping at 5 doublings also keeps the shift in range however long the
  // service is away.
  const int doublings = std::min(failures_, 5);
  ++failures_;
  next_try_ = Clock::now() + std::min(kLongestRetry, kFirstRetry * (1 << doublings));
}

void OnlineServices::answered(const HttpAnswer& a) {
  // Cleared before anything else, so every way out of here leaves room for the next post; `was`
  // then picks the handler.
  const Sending was = std::exchange(sending_, Sending::nothing);
  if (worth_retrying(a.status)) {
    // Only the first failure in a row is logged, or a long outage would fill the log.
    if (failures_ == 0)
      log_.write(a.status == 0 ? "online: the service cannot be reached; trying again later"
                               : "online: the service answered " + error_of(a) + "; trying again later");
    retry_later();
    return;
  }
  // Not applied to the request that makes a player, which has no player to lose; its refusal is
  // handled below with a wait.
  if (was != Sending::player && player_unknown(a)) {
    log_.write("online: the service does not know player " + player_ + "; a new player is made");
    // Cleared after the log line that names the player. The queued run or achievement is left in
    // place, so it goes out again once the new player is made.
    player_.clear();
    token_.clear();
    name_.clear();
    save();
    went_through();
    return;
  }
  if (was == Sending::player) {
    // A player is of use only with both id and token, so an answer lacking either counts as a
    // failure and is tried again after a wait.
    if (a.status != 201 || text_of(a.fields, "player").empty() || text_of(a.fields, "token").empty()) {
      log_.write("online: the service did not make a player (" + error_of(a) + ")");
      retry_later();
      return;
    }
    player_ = text_of(a.fields, "player");
    token_ = text_of(a.fields, "token");
    name_ = text_of(a.fields, "name");
    save();
    log_.write("online: playing as " + name_ + " (player " + player_ + ")");
    went_through();
    return;
  }
  if (was == Sending::run) run_answered(a);
  if (was == Sending::achievement) achievement_answered(a);
}

void OnlineServices::run_answered(const HttpAnswer& a) {
  // Whatever the answer says, it settles this record: all the branches below end in its removal,
  // so the count of failures starts over.
  went_through();
  const std::string error = text_of(a.fields, "error");
  if (a.status == 202) {
    last_run_ = static_cast<int64_t>(a.fields.number("run", 0));
    // save() does not copy this field itself, so it is set in the map first.
    file_.set(mine_ + std::string(kLastRunKey), double(last_run_));
    save();
    // What is known describes the run before this one; dropping it keeps the view from showing it
    // as the last run.
    known_.erase(Fetch::run);
    log_.write("online: " + sending_key_ + " sent, run " + std::to_string(last_run_) + " pending");
  } else if (a.status == 409 && error == "already_submitted") {
    log_.write("online: " + sending_key_ + " was taken before");  // the answer or the removal was lost
  } else {
    // Refused for good (a record that does not decode, an unknown build, test keys, another
    // player's course): sending it again gives the same answer.
    log_.write("online: " + sending_key_ + " refused (" + error_of(a) + "); it is not sent again");
  }
  // Comes after the save, so if the game stops in between, the record is sent again and the
  // service answers that it has it.
  unsent_.remove(sending_key_);
}

void OnlineServices::achievement_answered(const HttpAnswer& a) {
  // The entry stays queued and the wait grows as for a failure. Runs share that wait.
  if (a.status == 422 && text_of(a.fields, "error") == "not_proven") {
    retry_later();  // its run may still be being verified
    return;
  }
  went_through();
  if (a.status != 200) log_.write("online: achievement " + sending_key_ + " refused (" + error_of(a) + ")");
  ValueMap rest;
  for (const auto& [k, v] : file_.entries())
    if (k != sending_key_) rest.set(k, v);
  file_ = std::move(rest);
  save();
}

void OnlineServices::post_score(const std::string& leaderboard, double score) {
  // The score goes out with the run's record, which the service replays.
  log_.write("online: score " + std::to_string(static_cast<long long>(score)) + " on " + leaderboard +
             " goes with the run's record");
}

// Only queues the achievement; tick() posts it. The highest percent waiting wins: with 50 queued,
// 40 is ignored and 75 replaces it. The default of -1 lets a first report of 0 through.
void OnlineServices::report_achievement(const std::string& id, double percent) {
  load();
  const std::string key = achievement_prefix() + id;
  if (file_.number(key, -1) >= percent) return;
  file_.set(key, percent);
  save();
}

void OnlineServices::fetch(Fetch what, const std::string& path) {
  HttpRequest r = request("GET", path);
  r.id = next_id_++;
  // Noted before sending, so that tick() can tell what the answer is for. View requests do not
  // wait for the post that is out or for its retry time.
  fetches_[r.id] = what;
  http_.send(std::move(r));
}

void OnlineServices::fetched(Fetch what, const HttpAnswer& a) {
  // Only a missing answer counts as offline. An error status clears the mark but leaves the last
  // good data in place.
  unreachable_ = a.status == 0;
  if (a.status == 200) known_[what] = a.fields;
  refresh_panel();
}

void OnlineServices::refresh_panel() {
  if (!panel_) return;
  panel_->update_given(DesktopGameServices::View::leaderboard, leaderboard_rows());
  panel_->update_given(DesktopGameServices::View::achievements, achievement_rows());
}

namespace {

constexpr size_t kTopRows = 5;  // the top of the world board shown: with the rest, one panel
constexpr int kNeighbours = OnlineServices::kNeighboursShown;

// Cuts the fraction off instead of rounding, so 99.9 percent reads "99%" and never looks complete.
std::string whole_text(double v) { return std::to_string(static_cast<long long>(v)); }

// "3. Tabby 12" with the score at its right, marked when it is the player's.
DesktopGameServices::Row board_row(const ValueMap& m, const std::string& at, const std::string& me) {
  return {whole_text(m.number(at + ".rank")) + ". " + text_of(m, at + ".name"), "", text_of(m, at + ".player") == me,
          whole_text(m.number(at + ".score"))};
}

}  // namespace

// Builds the rows from what is already known and asks for nothing, so it can be called again at
// each answer. Sections without data are left out.
std::vector<OnlineServices::Row> OnlineServices::leaderboard_rows() {
  load();
  std::vector<Row> out;
  if (unreachable_) out.push_back({"Offline", "The world board cannot be reached. Shown as last known", false});
  if (player_.empty()) {
    out.push_back({"No board name yet", "Given when the board is first reached", false});
  } else {
    const auto rank = known_.find(Fetch::rank);
    std::string state = unreachable_ ? "Rank not known offline" : "Asking the board";  // no answer yet
    // A good answer without a rank means that the player has no verified run yet, unlike no answer
    // at all.
    if (rank != known_.end())
      state = rank->second.contains("rank") ? "Rank " + whole_text(rank->second.number("rank")) + ", best " +
                                                  whole_text(rank->second.number("score"))
                                            : "No verified run yet";
    out.push_back({"You: " + name_, state, true});
  }
  if (const auto run = known_.find(Fetch::run); run != known_.end()) {
    const std::string status = text_of(run->second, "status");
    const std::string score = whole_text(run->second.number("score"));
    out.push_back({"Your last run: " + score, status == "pending"    ? "Being verified"
                                              : status == "verified" ? "Verified"
                                                                     : "Refused: " + text_of(run->second, "reason"),
                   status == "verified"});
  }
  if (const size_t waiting = unsent_.records().size(); waiting > 0)
    out.push_back({"Waiting to be sent", std::to_string(waiting) + (waiting == 1 ? " run" : " runs"), false});
  std::set<std::string> in_top;  // the players the top rows show
  if (const auto board = known_.find(Fetch::board); board != known_.end()) {
    out.push_back({"World board", "", false});
    // The answer is a flat map with keys such as "entries.0.rank"; the first missing index ends
    // the list, and five rows are the most shown.
    for (size_t i = 0; i < kTopRows && board->second.contains("entries." + std::to_string(i) + ".rank"); ++i) {
      const std::string at = "entries." + std::to_string(i);
      out.push_back(board_row(board->second, at, player_));
      in_top.insert(text_of(board->second, at + ".player"));
    }
  }
  if (const auto rank = known_.find(Fetch::rank); rank != known_.end() && rank->second.contains("rank")) {
    const ValueMap& m = rank->second;
    std::vector<Row> around;
    // Stays true only if the player and all the neighbours are among the top rows. At rank 2 the
    // neighbours reach rank 4 and the section is left out; at rank 4 they reach rank 6, beyond the
    // top five, and it is shown.
    bool all_in_top = in_top.count(player_) > 0;
    auto neighbour = [&](const std::string& at) {
      if (!m.contains(at + ".rank")) return;
      around.push_back(board_row(m, at, player_));
      all_in_top = all_in_top && in_top.count(text_of(m, at + ".player")) > 0;
    };
    for (int i = 0; i < kNeighbours; ++i) neighbour("above." + std::to_string(i));  // in board order, as sent
    around.push_back({whole_text(m.number("rank")) + ". " + name_, "", true, whole_text(m.number("score"))});
    for (int i = 0; i < kNeighbours; ++i) neighbour("below." + std::to_string(i));
    if (!all_in_top) {  // else the top rows already show them all
      out.push_back({"Around you", "", false});
      out.insert(out.end(), around.begin(), around.end());
    }
  }
  return out;
}

std::vector<OnlineServices::Row> OnlineServices::achievement_rows() const {
  std::vector<Row> out;
  if (unreachable_) out.push_back({"Offline", "Shown as last known", false});
  const auto held = known_.find(Fetch::achievements);
  // The service's word comes first, then an entry still queued here, then "Not earned yet". The
  // title is left empty for the loop below to fill in.
  auto state_of = [&](const std::string& id) -> Row {
    if (held != known_.end()) {
      for (size_t i = 0; held->second.contains("achievements." + std::to_string(i) + ".id"); ++i) {
        const std::string at = "achievements." + std::to_string(i);
        if (text_of(held->second, at + ".id") != id) continue;
        const double percent = held->second.number(at + ".percent");
        if (percent < 100) return {"", whole_text(percent) + "%", false};
        return {"", held->second.number(at + ".proven") > 0 ? "Earned, proven by a run" : "Earned", true};
      }
    }
    if (file_.contains(achievement_prefix() + id)) return {"", "Waiting to be sent", false};
    return {"", "Not earned yet", false};
  };
  // Gives the loop an empty list when there is no panel, as the titles and ids come from the
  // panel.
  const std::vector<DesktopGameServices::Listing> none;
  for (const DesktopGameServices::Listing& l : panel_ ? panel_->listed_achievements() : none) {
    Row r = state_of(l.id);
    r.title = l.title;
    out.push_back(std::move(r));
  }
  return out;
}

std::string OnlineServices::achievement_prefix() const { return mine_ + std::string(kAchievementPrefix); }

// Empty until a rank answer names a run; a run id of 42 gives the service's address followed by
// "/watch/42".
std::string OnlineServices::best_run_address() {
  const auto rank = known_.find(Fetch::rank);
  if (rank == known_.end()) return {};
  const double run = rank->second.number("run", 0);
  if (run < 1) return {};
  return service_address(server_) + "/watch/" + whole_text(run);
}

void OnlineServices::show_leaderboard() {
  load();
  log_.write("online: show leaderboard");
  fetch(Fetch::board, "/v1/board?limit=" + std::to_string(kTopRows));
  if (!player_.empty()) fetch(Fetch::rank, "/v1/players/" + player_ + "/rank?around=" + std::to_string(kNeighbours));
  if (last_run_ > 0) fetch(Fetch::run, "/v1/runs/" + std::to_string(last_run_));
  // Shows the last known rows at once instead of waiting; fetched() refreshes the panel when the
  // answers to the requests above come in.
  if (panel_) panel_->show_given(DesktopGameServices::View::leaderboard, leaderboard_rows());
}

// Loads first because achievement_rows is const and cannot do it. Without a player only the rows
// are shown, as there is nobody to ask about.
void OnlineServices::show_achievements() {
  load();
  log_.write("online: show achievements");
  if (!player_.empty()) fetch(Fetch::achievements, "/v1/players/" + player_ + "/achievements");
  if (panel_) panel_->show_given(DesktopGameServices::View::achievements, achievement_rows());
}

}  // namespace mc

/*
 * Serves the leaderboard over HTTP: players are created with a secret token, runs are taken in as
 * records, and boards, ranks and achievements are read back as JSON. A submitted run is only
 * stored as pending and the verifier is woken; the answer goes out before the replay. start() must
 * succeed before serve(), which blocks until stop() is called from elsewhere. Requests pass a
 * limit per address, and those that change an existing player's data then pass a limit per player
 * and a token check. Handlers run on many threads at once, so the buckets, the token hashes and
 * the cached board pages each sit behind a mutex.
 */
#include "service.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

#include "app/run_record.h"
#include "platform/hex_text.h"
#include "results/achievements.h"
#include "board_page.h"
#include "core/catalogue.h"
#include "sha256.h"

namespace mcs {

namespace {

using nlohmann::json;

constexpr size_t kIdBytes = 16;     // a player id: 32 hex digits
constexpr size_t kTokenBytes = 32;  // a token: 64 hex digits
constexpr int kNameNumberMax = 9999;
// With the space and up to four digits after it, a board name drawn from the plain names has at
// most 14 + 1 + 4 = 19 characters.
constexpr size_t kLongestNameLetters = 14;  // of the cat's name in a board name
constexpr int64_t kDefaultPage = 20;
constexpr int64_t kDefaultAround = 5;
constexpr std::string_view kUnprovenAchievement = "ach_unlock50";  // the cats a player owns: no run shows it

// Draws 32 bits at a time and takes them apart byte by byte; the inner test cuts the last draw
// short when `bytes` is no multiple of 4. A 16-byte id takes four draws. The device is per thread
// because one object may not be used by several threads at once.
std::string random_hex(size_t bytes) {
  static thread_local std::random_device device;
  std::string raw;
  for (size_t i = 0; i < bytes; i += 4) {
    const uint32_t v = device();
    for (int k = 0; k < 4 && i + size_t(k) < bytes; ++k) raw.push_back(char(v >> (8 * k)));
  }
  return mc::to_hex(raw);
}

// Lower case only, as the ids are written: the same id in capitals is refused and not folded.
bool is_hex_id(const std::string& s, size_t bytes) {
  if (s.size() != bytes * 2) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

void send_json(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void send_error(httplib::Response& res, int status, std::string_view code, const std::string& message) {
  send_json(res, status, json{{"error", code}, {"message", message}});
}

// A whole number from the query string within [lo, hi]; `fallback` when absent.
bool query_int(const httplib::Request& req, const char* name, int64_t lo, int64_t hi, int64_t fallback, int64_t& out) {
  // Set before any check, so an absent parameter succeeds with the fallback. False means present
  // but unusable, and the caller answers 400.
  out = fallback;
  if (!req.has_param(name)) return true;
  const std::string v = req.get_param_value(name);
  // Twelve digits at most, so stoll cannot overflow; signs, spaces and points fail the digit test
  // below.
  if (v.empty() || v.size() > 12) return false;
  for (char c : v)
    if (c < '0' || c > '9') return false;
  out = std::stoll(v);
  return out >= lo && out <= hi;
}

json player_json(const PlayerRow& p) {
  // `best` is negative for a player without a score, and goes out as it is; callers that want no
  // score shown must test for it first.
  return json{{"player", p.id}, {"name", p.name}, {"score", p.best}, {"run", p.best_run}};
}

// 507 tells a client that storage ran out; every other database error, a busy one included, is a
// 503 that may be worth another try.
int status_for(const DbError& e) { return e.kind == DbErrorKind::full ? 507 : 503; }

std::string db_message(const DbError& e) {
  switch (e.kind) {
    case DbErrorKind::full: return "the database is full; nothing was stored";
    case DbErrorKind::unavailable: return "the database cannot be reached; nothing was stored";
    default: return std::string("database error; nothing was stored: ") + e.what();
  }
}

// The achievement a run can prove, by its id; null for ids no run shows.
const mc::RunAchievement* run_achievement(std::string_view id) {
  for (const mc::RunAchievement& a : mc::kRunAchievements)
    if (a.flag == id) return &a;
  return nullptr;
}

}  // namespace

// A token bucket for each key: it holds up to twice the rate, refills at the rate and pays one
// token a request. At a rate of 20 a new key may send 40 requests at once, then one every 50 ms. A
// rate of 0 or less lets everything through without touching the lock.
bool RateLimiter::allow(const std::string& key) {
  if (rate_ <= 0) return true;
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mu_);
  constexpr size_t kMaxKeys = 100000;
  // Clearing gives every key a full bucket again, the price of keeping the map's size bounded.
  if (buckets_.size() > kMaxKeys) buckets_.clear();  // a flood of keys forgets the old ones
  // try_emplace leaves an existing bucket alone, so only a new key starts full.
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{2 * rate_, now});
  Bucket& b = it->second;
  if (!fresh) {
    // The refill is worked out from the time passed, so no timer is needed: at a rate of 20, half
    // a second adds 10, capped at 40. The fraction is kept, and a refused request loses nothing of
    // it.
    b.tokens = std::min(2 * rate_, b.tokens + rate_ * std::chrono::duration<double>(now - b.at).count());
    b.at = now;
  }
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

// Returns a copy, since another thread may clear the map as soon as the lock is released.
std::optional<std::string> TokenHashes::find(const std::string& player) {
  std::lock_guard lock(mu_);
  const auto it = hashes_.find(player);
  if (it == hashes_.end()) return std::nullopt;
  return it->second;
}

void TokenHashes::keep(const std::string& player, const std::string& hash) {
  std::lock_guard lock(mu_);
  // Losing the hashes costs only a read of the store for each player who asks again.
  if (hashes_.size() >= kMaxPlayers) hashes_.clear();
  // emplace keeps an entry that is already there; that suits a hash that no endpoint changes.
  hashes_.emplace(player, hash);
}

// A name anyone can read on the board and in the game's small letters: letters and spaces
// only (a cat or two has a name of symbols), and short enough for one line.
bool plain_name(const std::string& name) {
  // The cast matters: isalpha on a negative char, as in the bytes of an accented letter, is
  // undefined.
  return !name.empty() && name.size() <= kLongestNameLetters &&
         std::all_of(name.begin(), name.end(), [](char c) { return c == ' ' || std::isalpha(static_cast<unsigned char>(c)); });
}

// Picks a cat with a plain name and puts a number from 1 to 9999 behind it, as in "Tabby 417". The
// generator is per thread, so concurrent requests share no state.
std::string draw_board_name(const mc::CatNames& names) {
  static thread_local std::mt19937 gen(std::random_device{}());
  std::vector<const mc::CatRow*> plain;
  for (const mc::CatRow& row : mc::kCats)
    if (plain_name(names.of(row))) plain.push_back(&row);
  // Falls back to all the cats when no name is plain, as the distribution needs a range that is
  // not empty. Its upper bound is inclusive, hence the size less one.
  const mc::CatRow& row = plain.empty() ? mc::kCats[std::uniform_int_distribution<size_t>(0, mc::kCats.size() - 1)(gen)]
                                        : *plain[std::uniform_int_distribution<size_t>(0, plain.size() - 1)(gen)];
  std::string name = names.of(row);
  if (!name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
  return name + " " + std::to_string(std::uniform_int_distribution<int>(1, kNameNumberMax)(gen));
}

// The other members read config_ and not the parameter, which has been moved from by then, so
// config_ has to be declared before them in the class.
Service::Service(ServiceConfig config)
    : config_(std::move(config)), site_(config_.site_dir), by_address_(config_.address_rate),
      by_player_(config_.player_rate) {}

Service::~Service() { stop(); }

// Called from request threads and the verifier alike; the lock keeps the lines whole.
void Service::log(const std::string& line) {
  if (config_.quiet) return;
  std::lock_guard lock(log_mu_);
  std::fprintf(stderr, "meowclimb_server: %s\n", line.c_str());
}

// On false, `error` says why and serve() must not be called. The database comes first, as the
// verifier and the routes use the store, and the verifier's threads come last, so a port that
// cannot be bound leaves none running.
bool Service::start(std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(config_.data_dir, ec);
  const std::string where =
      config_.database.empty() ? (config_.data_dir / "leaderboard.sqlite").string() : config_.database;
  try {
    db_ = Database::open(where, config_.sqlite_max_kb);
    store_ = std::make_unique<Store>(*db_);
    store_->migrate();
  } catch (const DbError& e) {
    error = std::string("database: ") + e.what();
    return false;
  }
  mc::DevLog names_log;
  cat_names_.load(config_.assets_dir + "/cats.txt", &names_log);
  verifier_ = std::make_unique<Verifier>(*store_, config_.assets_dir, config_.data_dir / "scratch",
                                         config_.verifiers, config_.verify_hold_s,
                                         [this](const std::string& l) { log(l); });
  http_ = std::make_unique<httplib::Server>();
  // The server takes ownership of the pool it is given. The count is copied into the lambda, which
  // is called later, when the listening loop starts.
  http_->new_task_queue = [n = config_.http_threads] { return new httplib::ThreadPool(size_t(n)); };
  http_->set_payload_max_length(kMaxBodyBytes);
  http_->set_read_timeout(kRequestTimeoutSeconds, 0);
  http_->set_write_timeout(kRequestTimeoutSeconds, 0);
  // httplib gives each connection a thread of the pool until it closes: an idle keep-alive
  // connection holds its thread, so idle ones are let go soon and busy ones serve many
  // requests (the library's default closes them after five, costing a new connection).
  http_->set_keep_alive_timeout(kKeepAliveIdleSeconds);
  http_->set_keep_alive_max_count(kKeepAliveRequests);
  http_->set_tcp_nodelay(true);
  routes();
  // The library listens with a backlog of 5, fixed when it was compiled: a burst of new
  // connections (a few clients at once while the cores are busy replaying) overflowed it,
  // and each dropped connection waited a second for its retry. The listening socket is
  // noted as it is made and listened on again with room for a burst.
  int listening = -1;
  http_->set_socket_options([&listening](socket_t sock) {
    // Setting a callback replaces the library's own options, so they are applied here by hand. The
    // callback runs during the bind below, while `listening` is still in scope.
    httplib::default_socket_options(sock);
    listening = sock;
  });
  // Both ways of binding end in one convention: a positive port on success, -1 on failure. With
  // port 0 the system's choice is what port_ keeps.
  port_ = config_.port == 0 ? http_->bind_to_any_port(config_.host) : (http_->bind_to_port(config_.host, config_.port) ? config_.port : -1);
  if (port_ <= 0) {
    error = "cannot listen on " + config_.host + ":" + std::to_string(config_.port);
    return false;
  }
  // Only logged: the socket already listens with the shorter queue, so the service still works.
  if (listening < 0 || ::listen(listening, kListenBacklog) != 0)
    log("could not widen the listen backlog; bursts of new connections may wait for a retry");
  verifier_->start();
  return true;
}

void Service::serve() {
  // Raised before stopping_ is read, while stop() raises stopping_ before it reads serving_.
  // Whichever comes second sees the other's flag, so a stop that arrives just as serving begins is
  // not lost.
  serving_ = true;
  if (!stopping_) http_->listen_after_bind();
  serving_ = false;
}

// Runs more than once in a normal exit: from the signal, from main and from the destructor. The
// null tests cover a start() that failed before the server or the verifier was made.
void Service::stop() {
  stopping_ = true;
  if (http_) {
    // The library ignores a stop that comes before its loop runs: wait until serve() is in
    // it (or never enters it, seeing stopping_).
    while (serving_ && !http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_->stop();
  }
  if (verifier_) verifier_->stop();
}

void Service::routes() {
  httplib::Server& s = *http_;
  // Everything passes the address's limit first.
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Ahead of the routing, so paths that match no endpoint count against the address as well.
    if (!by_address_.allow(req.remote_addr)) {
      send_error(res, 429, "rate_limited", "too many requests from this address; wait a little");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib calls this for every error status, also those the handlers set themselves; a body
    // already there is the more exact answer and stays.
    if (!res.body.empty()) return;
    if (res.status == 413) send_error(res, 413, "too_large", "the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes");
    else if (res.status == 404) send_error(res, 404, "not_found", "no such endpoint");
    else send_error(res, res.status, "bad_request", "the request could not be served");
  });
  s.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    try {
      std::rethrow_exception(ep);
    } catch (const DbError& e) {
      log(std::string("database: ") + e.what());
      send_error(res, status_for(e), e.kind == DbErrorKind::full ? "storage_full" : "storage_unavailable", db_message(e));
    } catch (const std::exception& e) {
      log(std::string("request failed: ") + e.what());
      send_error(res, 500, "internal", "the request failed");
    }
  });

  // Who is asking: the player of the path or of X-Player, with the token in X-Token.
  auto authenticate = [this](const httplib::Request& req, httplib::Response& res, const std::string& player) {
    // False means the answer has already been filled in and the caller just returns. The shape is
    // checked first, so a malformed id makes no bucket and costs no read of the store.
    if (!is_hex_id(player, kIdBytes)) {
      send_error(res, 404, "unknown_player", "no such player");
      return false;
    }
    // Counted before the token is looked at, so requests with a wrong token use up the player's
    // allowance as well.
    if (!by_player_.allow(player)) {
      send_error(res, 429, "rate_limited", "too many requests for this player; wait a little");
      return false;
    }
    const std::string token = req.get_header_value("X-Token");
    std::optional<std::string> hash = token_hashes_.find(player);
    if (!hash) {
      // Only found hashes are kept: an unknown id asks the store each time, and a player created a
      // moment later is not hidden by an old miss.
      hash = store_->token_hash(player);
      if (!hash) {
        send_error(res, 404, "unknown_player", "no such player");
        return false;
      }
      token_hashes_.keep(player, *hash);
    }
    // The store holds only the token's hash, so the token sent is hashed and the two are compared.
    if (token.empty() || sha256_hex(token) != *hash) {
      send_error(res, 403, "wrong_token", "the token is not this player's");
      return false;
    }
    return true;
  };

  // The board page: the top runs, each with its cat and day and a link to watch it.
  s.Get("/", [this](const httplib::Request&, httplib::Response& res) {
    constexpr int64_t kPageRows = 50;
    std::vector<BoardPageRow> rows;
    for (const BoardEntry& e : store_->board(0, kPageRows)) {
      BoardPageRow r;
      r.rank = e.rank;
      r.name = e.player.name;
      r.score = e.player.best;
      r.run = e.player.best_run;
      // One more read for each row, so a full page takes 51. If the run is not found the row still
      // appears, without its cat and date.
      if (const std::optional<RunRow> run = store_->run(e.player.best_run)) {
        r.submitted_at = run->submitted_at;
        if (const mc::CatRow* cat = mc::cat_by_sprite(double(run->cat))) {
          r.cat = cat_names_.of(*cat);
          for (char& c : r.cat)
            if (c == '#') c = ' ';  // a two-line name on one line
        }
      }
      rows.push_back(std::move(r));
    }
    res.status = 200;
    res.set_content(board_page_html(rows), "text/html; charset=utf-8");
  });

  // The web build, from the service's own origin; /watch/RUN opens it on a run's record.
  s.Get("/play", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/play/"); });
  s.Get(R"(/play/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
    const SiteAnswer a = site_.get(req.matches[1], req.has_param("v"), req.get_header_value("Accept-Encoding"));
    if (a.status != 200)
      return send_error(res, 404, "not_found", site_.enabled() ? "no such file" : "this service serves no web build");
    res.status = 200;
    res.set_header("Cache-Control", a.cache_control);
    // Tells caches between here and the browser to keep the compressed and the plain answers
    // apart.
    res.set_header("Vary", "Accept-Encoding");
    if (!a.encoding.empty()) res.set_header("Content-Encoding", a.encoding);
    res.set_content(a.body, a.type);
  });
  s.Get(R"(/watch/(\d{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
    if (!site_.enabled()) return send_error(res, 404, "not_found", "this service serves no web build to watch with");
    // The run is not looked up here: an unknown id is redirected too.
    res.set_redirect("/play/?watch=" + std::string(req.matches[1]));
  });
  s.Get(R"(/v1/runs/(\d{1,18})/record)", [this](const httplib::Request& req, httplib::Response& res) {
    // The pattern allows 18 digits at most, and the largest such number is below the int64 limit
    // of about 9.2e18, so stoll cannot throw. A pending or refused run gets the same 404 as one
    // that does not exist.
    const std::optional<std::string> record = store_->verified_record(std::stoll(req.matches[1]));
    if (!record) return send_error(res, 404, "not_watchable", "no verified run of that id");
    res.status = 200;
    res.set_header("Cache-Control", "public, max-age=31536000, immutable");  // a verified record never changes
    res.set_content(*record, "application/octet-stream");
  });

  s.Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
    // Counting the pending runs reads the store, so a database that is down makes this check fail
    // with 503.
    send_json(res, 200, json{{"ok", true}, {"build", std::string(mc::kRunRulesBuild)}, {"pending", store_->pending_count()}});
  });

  s.Post("/v1/players", [this](const httplib::Request&, httplib::Response& res) {
    // The token leaves the service only in this answer; afterwards just its hash is held, so a
    // client that loses it cannot ask for it again.
    const std::string id = random_hex(kIdBytes), token = random_hex(kTokenBytes);
    const std::string name = draw_board_name(cat_names_);
    const std::string hash = sha256_hex(token);
    store_->create_player(id, hash, name, unix_now());
    // After the store, so a failed insert caches nothing; it spares the new player's first request
    // a read.
    token_hashes_.keep(id, hash);
    send_json(res, 201, json{{"player", id}, {"token", token}, {"name", name}});
  });

  s.Get(R"(/v1/players/([0-9a-f]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::optional<PlayerRow> p = store_->player(req.matches[1]);
    if (!p) return send_error(res, 404, "unknown_player", "no such player");
    json j = player_json(*p);
    // Null and not a number when the player has no score yet.
    j["rank"] = p->best >= 0 ? json(store_->rank_of_score(p->best)) : json(nullptr);
    send_json(res, 200, j);
  });

  // The helper is captured by value: it is a local of routes(), and the handlers run long after
  // that has returned.
  s.Post(R"(/v1/players/([0-9a-f]+)/name)", [this, authenticate](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    if (!authenticate(req, res, id)) return;
    const std::string name = draw_board_name(cat_names_);
    store_->rename_player(id, name);
    send_json(res, 200, json{{"player", id}, {"name", name}});
  });

  s.Post("/v1/runs", [this, authenticate](const httplib::Request& req, httplib::Response& res) {
    const std::string player = req.get_header_value("X-Player");
    if (!authenticate(req, res, player)) return;
    mc::RunRecord r;
    // An empty string means the record was decoded; otherwise it is the reason, passed on to the
    // client.
    if (std::string why = mc::decode_run_record(req.body, r); !why.empty())
      return send_error(res, 400, "bad_record", why);
    // A replay proves something only under the rules the run was played with, so a run of another
    // build is turned away before it is stored.
    if (r.build != mc::kRunRulesBuild)
      return send_error(res, 422, "unknown_build", "this service does not know the build " + r.build);
    if (r.test_keys) return send_error(res, 422, "test_keys", "the desktop's test keys were used in this run");
    // The score, coins and frames are the record's own claims at this point. The body is stored
    // just as it came, since the replay works from it.
    NewRun run{player, mc::run_course_key(r), r.build, req.body, r.score, r.coins, r.frames, r.cat};
    int64_t id = 0;
    switch (store_->submit(run, unix_now(), id)) {
      case SubmitResult::same_run_again:
        return send_error(res, 409, "already_submitted", "this run was submitted before");
      case SubmitResult::run_of_another_player:
        return send_error(res, 409, "another_players_run", "this run was submitted by another player");
      case SubmitResult::accepted: break;
    }
    // Only after the run is stored, so the woken verifier can find it.
    verifier_->poke();
    // 202 and not 201: the run is accepted but not yet believed, and the client follows its status
    // under /v1/runs/ID.
    send_json(res, 202, json{{"run", id}, {"status", "pending"}});
  });

  s.Get(R"(/v1/runs/(\d{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::optional<RunRow> r = store_->run(std::stoll(req.matches[1]));
    if (!r) return send_error(res, 404, "unknown_run", "no such run");
    json j{{"run", r->id}, {"player", r->player_id}, {"status", r->status}, {"score", r->score},
           {"coins", r->coins}, {"frames", r->frames}, {"cat", r->cat}, {"submitted_at", r->submitted_at}};
    // Only a refused run has a reason to show.
    if (r->status == "refused") j["reason"] = r->reason;
    send_json(res, 200, j);
  });

  s.Get("/v1/board", [this](const httplib::Request& req, httplib::Response& res) {
    int64_t offset = 0, limit = 0;
    if (!query_int(req, "offset", 0, int64_t(1) << 40, 0, offset) || !query_int(req, "limit", 1, kMaxPageSize, kDefaultPage, limit))
      return send_error(res, 400, "bad_query", "offset wants a whole number, limit 1 to " + std::to_string(kMaxPageSize));
    // The top pages are what nearly every reader asks for: read once, served a moment.
    const std::string key = std::to_string(offset) + ":" + std::to_string(limit);
    // Taken before the read, so a page's age counts from before its data was fetched and not from
    // when it was stored.
    const auto now = std::chrono::steady_clock::now();
    const auto fresh_for = std::chrono::duration<double>(config_.board_cache_s);
    {
      // Held for the lookup only and not while the store is read: two requests that miss together
      // both read, and the later one overwrites the entry.
      std::lock_guard lock(board_mu_);
      auto it = board_cache_.find(key);
      // With a cache time of 0 no age is below it, so the store is read every time. Otherwise a
      // new name or score may take that long to show.
      if (it != board_cache_.end() && now - it->second.first < fresh_for) {
        res.status = 200;
        res.set_content(it->second.second, "application/json");
        return;
      }
    }
    json entries = json::array();
    for (const BoardEntry& e : store_->board(offset, limit)) {
      json j = player_json(e.player);
      j["rank"] = e.rank;
      entries.push_back(j);
    }
    const std::string body = json{{"offset", offset}, {"total", store_->players_on_board()}, {"entries", entries}}.dump();
    if (config_.board_cache_s > 0) {
      std::lock_guard lock(board_mu_);
      constexpr size_t kMaxCachedPages = 1000;
      // Each offset and limit makes its own entry, so a reader walking the board would grow the
      // map without end; clearing it only costs fresh reads.
      if (board_cache_.size() >= kMaxCachedPages) board_cache_.clear();
      board_cache_[key] = {now, body};
    }
    res.status = 200;
    res.set_content(body, "application/json");
  });

  s.Get(R"(/v1/players/([0-9a-f]+)/rank)", [this](const httplib::Request& req, httplib::Response& res) {
    int64_t around = 0;
    if (!query_int(req, "around", 0, kMaxAround, kDefaultAround, around))
      return send_error(res, 400, "bad_query", "around wants 0 to " + std::to_string(kMaxAround));
    const std::optional<Standing> st = store_->standing(req.matches[1], around);
    if (!st) return send_error(res, 404, "unknown_player", "no such player");
    const PlayerRow& p = st->player;
    // Without a score there is no place on the board, so no neighbours are listed and the rank is
    // null.
    if (p.best < 0) return send_json(res, 200, json{{"player", p.id}, {"name", p.name}, {"rank", nullptr}});
    auto list = [](const std::vector<BoardEntry>& rows) {
      json a = json::array();
      for (const BoardEntry& e : rows) {
        json j = player_json(e.player);
        j["rank"] = e.rank;
        a.push_back(j);
      }
      return a;
    };
    json j = player_json(p);
    j["rank"] = st->rank;
    j["above"] = list(st->above);
    j["below"] = list(st->below);
    send_json(res, 200, j);
  });

  auto achievements_json = [this](const std::string& id) {
    json a = json::array();
    for (const AchievementRow& r : store_->achievements(id))
      a.push_back(json{{"id", r.id}, {"percent", r.percent}, {"proven", r.proven}});
    return json{{"player", id}, {"achievements", a}};
  };

  s.Get(R"(/v1/players/([0-9a-f]+)/achievements)", [this, achievements_json](const httplib::Request& req, httplib::Response& res) {
    if (!store_->player(req.matches[1])) return send_error(res, 404, "unknown_player", "no such player");
    send_json(res, 200, achievements_json(req.matches[1]));
  });

  s.Post(R"(/v1/players/([0-9a-f]+)/achievements)", [this, authenticate, achievements_json](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    if (!authenticate(req, res, id)) return;
    // With exceptions turned off, bad JSON comes back as a discarded value and becomes a 400
    // below, not a 500 from the exception handler.
    const json body = json::parse(req.body, nullptr, false);
    // `contains` has to come before the lookup, as [] on a const object requires the key to exist.
    // The size limit is one entry for each achievement a run can prove, plus the unproven one.
    if (body.is_discarded() || !body.is_object() || !body.contains("achievements") || !body["achievements"].is_array() ||
        body["achievements"].size() > mc::kRunAchievements.size() + 1)
      return send_error(res, 400, "bad_json", "want {\"achievements\": [{\"id\": ..., \"percent\": 0..100}]}");
    const PlayerRow p = *store_->player(id);
    // -1 means not read yet: the total is fetched only if an achievement needs it, then reused for
    // the rest of the list.
    int64_t total = -1;
    // Entries are checked and stored one at a time, so a refusal further down leaves those before
    // it stored.
    for (const json& a : body["achievements"]) {
      if (!a.is_object() || !a.contains("id") || !a["id"].is_string() || !a.contains("percent") || !a["percent"].is_number())
        return send_error(res, 400, "bad_json", "every achievement wants an id and a percent");
      const std::string aid = a["id"];
      const double percent = a["percent"];
      if (!(percent >= 0 && percent <= 100)) return send_error(res, 400, "bad_json", "percent wants 0 to 100");
      const mc::RunAchievement* ra = run_achievement(aid);
      if (!ra && aid != kUnprovenAchievement) return send_error(res, 400, "unknown_achievement", "no achievement " + aid);
      if (!ra) {
        // Taken on the player's word and marked as unproven, so readers can tell it from the
        // others.
        store_->post_achievement(id, aid, percent, false, unix_now());
        continue;
      }
      // A run's achievement stands only when verified runs reach it.
      if (ra->measure == mc::RunAchievement::total_climbs && total < 0) total = store_->verified_total(id);
      // Measured either by the total over verified runs or by the player's best score, depending
      // on the achievement.
      const double measured = ra->measure == mc::RunAchievement::total_climbs ? double(total) : double(p.best);
      // The threshold must be reached whatever percent was sent: with a threshold of 100, a
      // measure of 99 is refused even for 50 percent, and exactly 100 passes.
      if (measured < ra->threshold)
        return send_error(res, 422, "not_proven", aid + " is not reached by this player's verified runs");
      store_->post_achievement(id, aid, percent, true, unix_now());
    }
    // Answers with the whole list as stored, not just the entries sent.
    send_json(res, 200, achievements_json(id));
  });
}

}  // namespace mcs

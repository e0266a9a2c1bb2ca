// SQLite: one file in WAL mode with full synchronous commits, so a commit that returned is
// on the disk. Each connection waits up to a few seconds for another's write to finish.
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "db.h"

namespace mcs {

namespace {

constexpr int kBusyTimeoutMs = 5000;
// A commit that finds the log this long (in pages) copies it into the database itself,
// holding the one write lock the while: a backstop only, as the checkpointer below copies
// it long before, beside the writers.
constexpr int kBackstopCheckpointPages = 20000;
constexpr auto kCheckpointEvery = std::chrono::milliseconds(250);

DbErrorKind kind_of(int code) {
  switch (code & 0xFF) {
    case SQLITE_FULL: return DbErrorKind::full;
    case SQLITE_CONSTRAINT: return DbErrorKind::conflict;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DbErrorKind::busy;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_READONLY: return DbErrorKind::unavailable;
    default: return DbErrorKind::other;
  }
}

class SqliteConnection : public Connection {
 public:
  SqliteConnection(const std::string& path, int64_t max_kb) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw DbError(DbErrorKind::unavailable, "cannot open " + path + ": " + why);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    exec_script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA wal_autocheckpoint=" +
                std::to_string(kBackstopCheckpointPages) + ";");
    if (max_kb > 0) {
      const Rows page = query("PRAGMA page_size", {});
      const int64_t page_bytes = page.empty() || !page[0][0] ? 4096 : std::stoll(*page[0][0]);
      exec_script("PRAGMA max_page_count = " + std::to_string(max_kb * 1024 / page_bytes));
    }
  }
  ~SqliteConnection() override {
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  Rows query(std::string_view sql, const Params& params) override {
    sqlite3_stmt* stmt = prepare(sql);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < params.size(); ++i) {
      const std::string name = "$" + std::to_string(i + 1);
      const int at = sqlite3_bind_parameter_index(stmt, name.c_str());
      if (at == 0) continue;
      if (const int64_t* v = std::get_if<int64_t>(&params[i])) {
        sqlite3_bind_int64(stmt, at, *v);
      } else {
        const std::string& s = std::get<std::string>(params[i]);
        sqlite3_bind_text(stmt, at, s.data(), int(s.size()), SQLITE_TRANSIENT);
      }
    }
    Rows rows;
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        throw DbError(kind_of(rc), why);
      }
      Row row;
      const int n = sqlite3_column_count(stmt);
      for (int c = 0; c < n; ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
          row.emplace_back(std::nullopt);
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.emplace_back(std::string(text, size_t(sqlite3_column_bytes(stmt, c))));
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return rows;
  }

  void exec_script(std::string_view sql) override {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      const std::string why = err ? err : sqlite3_errmsg(db_);
      sqlite3_free(err);
      throw DbError(kind_of(rc), why);
    }
  }
  void begin_write() override { exec_script("BEGIN IMMEDIATE"); }
  void commit() override { exec_script("COMMIT"); }
  void rollback() override {
    if (!sqlite3_get_autocommit(db_)) exec_script("ROLLBACK");
  }

 private:
  sqlite3_stmt* prepare(std::string_view sql) {
    for (auto& [text, stmt] : cache_)
      if (text == sql) return stmt;
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.data(), int(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) throw DbError(kind_of(rc), std::string(sqlite3_errmsg(db_)) + " in: " + std::string(sql));
    cache_.emplace_back(std::string(sql), stmt);
    return stmt;
  }
  sqlite3* db_ = nullptr;
  std::vector<std::pair<std::string, sqlite3_stmt*>> cache_;
};

class SqliteDatabase : public Database {
 public:
  SqliteDatabase(const std::string& path, int64_t max_kb) : Database(path, true), max_kb_(max_kb) {}
  ~SqliteDatabase() override {
    {
      std::lock_guard lock(mu_);
      stopping_ = true;
    }
    cv_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
  }
  Dialect dialect() const override { return Dialect::sqlite; }
  // Copies the log into the database file now and then on a connection of its own, beside
  // the writers (a passive checkpoint takes no write lock): left to the commits, the one
  // that found the log full did it while every other writer waited, a stall of most of a
  // second on a busy disk. Commits stay durable in the log either way.
  void start_checkpointer() {
    checkpointer_ = std::thread([this] {
      std::unique_ptr<Connection> c;
      std::unique_lock lock(mu_);
      while (!cv_.wait_for(lock, kCheckpointEvery, [this] { return stopping_; })) {
        lock.unlock();
        try {
          if (!c) c = connect();
          c->exec_script("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const DbError&) {
          c.reset();  // tried again next time; the backstop still bounds the log
        }
        lock.lock();
      }
    });
  }

 protected:
  std::unique_ptr<Connection> connect() override { return std::make_unique<SqliteConnection>(where(), max_kb_); }

 private:
  int64_t max_kb_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool stopping_ = false;
  std::thread checkpointer_;
};

}  // namespace

std::unique_ptr<Database> open_sqlite(const std::string& path, int64_t max_kb) {
  auto db = std::make_unique<SqliteDatabase>(path, max_kb);
  db->with_connection([](Connection&) {});  // fails now when the file cannot be opened
  db->start_checkpointer();
  return db;
}

}  // namespace mcs

// The service's storage under one narrow interface: SQL with numbered parameters ($1, $2,
// ...) that both SQLite (the default, one file) and PostgreSQL (--database postgresql://...)
// run. Every value from outside reaches the database as a parameter, never as SQL text.
// Results come back as text (NULL as nullopt), as PostgreSQL gives them.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mcs {

using Param = std::variant<int64_t, std::string>;
using Params = std::vector<Param>;
using Row = std::vector<std::optional<std::string>>;
using Rows = std::vector<Row>;

enum class DbErrorKind {
  unavailable,  // the database cannot be reached or opened
  full,         // no room left to write
  conflict,     // a unique key already holds the value
  busy,         // another writer held on for too long; worth trying again
  other,
};

struct DbError : std::runtime_error {
  DbError(DbErrorKind k, const std::string& what) : std::runtime_error(what), kind(k) {}
  DbErrorKind kind;
};

enum class Dialect { sqlite, postgres };

// One connection: used by one thread at a time.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual Rows query(std::string_view sql, const Params& params = {}) = 0;
  // Statements of a migration, run one after another (no parameters).
  virtual void exec_script(std::string_view sql) = 0;
  virtual void begin_write() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
};

// A pool of connections to one database. Connections are opened as threads ask for them.
class Database {
 public:
  // "postgresql://..." (or "postgres://...") opens PostgreSQL; anything else is the path
  // of a SQLite file.
  // `sqlite_max_kb` (0: no cap) (KiB) caps a SQLite file's size; past it writes fail as full.
  static std::unique_ptr<Database> open(const std::string& where, int64_t sqlite_max_kb = 0);
  virtual ~Database() = default;
  virtual Dialect dialect() const = 0;
  const std::string& where() const { return where_; }

  template <class F>
  auto with_connection(F&& fn) {
    std::unique_ptr<Connection> c = acquire();
    struct Back {
      Database* db;
      std::unique_ptr<Connection>* c;
      bool ok = false;
      ~Back() { if (ok) db->release(std::move(*c)); }
    } back{this, &c};
    if constexpr (std::is_void_v<decltype(fn(*c))>) {
      fn(*c);
      back.ok = true;
    } else {
      auto r = fn(*c);
      back.ok = true;
      return r;
    }
  }

  // Runs `fn` in one write transaction (retried when the database was busy or a
  // serialisable conflict came up); the commit is durable before this returns.
  template <class F>
  auto write(F&& fn) {
    return with_connection([&](Connection& c) {
      // SQLite has one writer at a time; a writer that finds the lock taken sleeps in steps
      // of milliseconds, so this process's writers queue here and wake the moment it frees.
      std::unique_lock one_writer(write_mu_, std::defer_lock);
      if (one_writer_) one_writer.lock();
      for (int attempt = 0;; ++attempt) {
        try {
          c.begin_write();
          if constexpr (std::is_void_v<decltype(fn(c))>) {
            fn(c);
            c.commit();
            return;
          } else {
            auto result = fn(c);
            c.commit();
            return result;
          }
        } catch (const DbError& e) {
          try { c.rollback(); } catch (...) {}
          if (e.kind != DbErrorKind::busy || attempt >= kWriteAttempts) throw;
        } catch (...) {
          try { c.rollback(); } catch (...) {}
          throw;
        }
      }
    });
  }
  // Reads outside any write transaction.
  Rows read(std::string_view sql, const Params& params = {}) {
    return with_connection([&](Connection& c) { return c.query(sql, params); });
  }

 protected:
  // `one_writer`: the database takes one write transaction at a time.
  Database(std::string where, bool one_writer) : where_(std::move(where)), one_writer_(one_writer) {}
  virtual std::unique_ptr<Connection> connect() = 0;

 private:
  static constexpr int kWriteAttempts = 20;
  std::unique_ptr<Connection> acquire();
  void release(std::unique_ptr<Connection> c);
  std::string where_;
  bool one_writer_;
  std::mutex write_mu_;
  std::mutex mu_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

std::unique_ptr<Database> open_sqlite(const std::string& path, int64_t max_kb = 0);
std::unique_ptr<Database> open_postgres(const std::string& uri);

}  // namespace mcs

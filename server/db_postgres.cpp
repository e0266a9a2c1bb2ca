// PostgreSQL through libpqxx: a connection per thread from the pool, read-committed write
// transactions that lock the rows they change (a deadlock is retried), commits durable as the server's settings make
// them (synchronous_commit on by default).
#include <pqxx/pqxx>

#include <map>

#include "db.h"

namespace mcs {

namespace {

// The order of the tests matters: libpqxx's violation, serialization and deadlock types are
// themselves sql_errors, so they are picked out before the general branch looks at the state code.
// What no test matches, a syntax error for one, ends as `other`.
DbError translate(const std::exception& e) {
  if (dynamic_cast<const pqxx::unique_violation*>(&e)) return DbError(DbErrorKind::conflict, e.what());
  if (dynamic_cast<const pqxx::serialization_failure*>(&e) || dynamic_cast<const pqxx::deadlock_detected*>(&e))
    return DbError(DbErrorKind::busy, e.what());
  // A lost connection is no sql_error and carries no state, so it needs a test of its own.
  if (dynamic_cast<const pqxx::broken_connection*>(&e)) return DbError(DbErrorKind::unavailable, e.what());
  if (const auto* s = dynamic_cast<const pqxx::sql_error*>(&e)) {
    const std::string state = s->sqlstate();
    if (state == "53100") return DbError(DbErrorKind::full, e.what());  // disk full
    // Whole classes by their first two characters: 08 is connection exceptions, 57 operator
    // intervention, so 57P01 (the server shutting down) counts as unavailable.
    if (state.starts_with("08") || state.starts_with("57")) return DbError(DbErrorKind::unavailable, e.what());
  }
  return DbError(DbErrorKind::other, e.what());
}

class PgConnection : public Connection {
 public:
  explicit PgConnection(const std::string& uri) {
    try {
      conn_ = std::make_unique<pqxx::connection>(uri);
    } catch (const std::exception& e) {
      throw DbError(DbErrorKind::unavailable, std::string("cannot reach the database: ") + e.what());
    }
  }
  Rows query(std::string_view sql, const Params& params) override {
    try {
      std::vector<std::string> texts;
      texts.reserve(params.size());
      // Every parameter travels as text, 42 as "42", and the server converts it to the type the
      // statement expects.
      for (const Param& p : params) {
        if (const int64_t* v = std::get_if<int64_t>(&p)) texts.push_back(std::to_string(*v));
        else texts.push_back(std::get<std::string>(p));
      }
      const std::string& name = prepared(sql);
      pqxx::result r;
      // libpqxx allows one transaction object at a time on a connection, so while a write is open
      // its reads go through it too, and see its own changes.
      if (tx_) {
        r = tx_->exec_prepared(name, pqxx::prepare::make_dynamic_params(texts.begin(), texts.end()));
      } else {
        pqxx::nontransaction n(*conn_);
        r = n.exec_prepared(name, pqxx::prepare::make_dynamic_params(texts.begin(), texts.end()));
      }
      Rows rows;
      rows.reserve(r.size());
      for (const auto& row : r) {
        Row out;
        for (const auto& field : row) {
          if (field.is_null()) out.emplace_back(std::nullopt);
          else out.emplace_back(std::string(field.c_str(), field.size()));
        }
        rows.push_back(std::move(out));
      }
      return rows;
    } catch (const DbError&) {
      // Passed on as it is: translate would turn its kind into `other`.
      throw;
    } catch (const std::exception& e) {
      throw translate(e);
    }
  }
  // Not prepared, unlike query(), since a prepared statement holds a single command and a script
  // may hold several.
  void exec_script(std::string_view sql) override {
    try {
      if (tx_) {
        tx_->exec(std::string(sql));
      } else {
        pqxx::nontransaction n(*conn_);
        n.exec(std::string(sql));
      }
    } catch (const std::exception& e) {
      throw translate(e);
    }
  }
  void begin_write() override {
    try {
      tx_ = std::make_unique<pqxx::work>(*conn_);
    } catch (const std::exception& e) {
      throw translate(e);
    }
  }
  void commit() override {
    try {
      tx_->commit();
      tx_.reset();
    } catch (const std::exception& e) {
      // Dropped on failure too, so a rollback() after a failed commit finds nothing to do and the
      // connection can begin again.
      tx_.reset();
      throw translate(e);
    }
  }
  // Does nothing without an open write. A failing abort is swallowed, so the error that led here
  // is not replaced by another.
  void rollback() override {
    if (!tx_) return;
    try {
      tx_->abort();
    } catch (...) {
    }
    tx_.reset();
  }

 private:
  // The statement's name on this connection, prepared the first time it is used: the
  // server parses and plans each statement once per connection instead of on every call.
  const std::string& prepared(std::string_view sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    // Entries are never removed, so the count gives a fresh name each time: s0, s1, s2.
    std::string name = "s" + std::to_string(statements_.size());
    conn_->prepare(name, std::string(sql));
    return statements_.emplace(std::string(sql), std::move(name)).first->second;
  }
  // Declared before tx_ so that it is destroyed after it: a transaction must not outlive its
  // connection.
  std::unique_ptr<pqxx::connection> conn_;
  std::map<std::string, std::string, std::less<>> statements_;
  std::unique_ptr<pqxx::work> tx_;
};

class PgDatabase : public Database {
 public:
  explicit PgDatabase(const std::string& uri) : Database(uri, false) {}
  Dialect dialect() const override { return Dialect::postgres; }

 protected:
  std::unique_ptr<Connection> connect() override { return std::make_unique<PgConnection>(where()); }
};

}  // namespace

std::unique_ptr<Database> open_postgres(const std::string& uri) {
  auto db = std::make_unique<PgDatabase>(uri);
  // Takes a connection and does nothing with it, so a wrong address fails at start and not at the
  // first request.
  db->with_connection([](Connection&) {});
  return db;
}

}  // namespace mcs

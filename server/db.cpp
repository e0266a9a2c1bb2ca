/*
 * Chooses the storage backend by the address's prefix and keeps the idle connections that
 * with_connection borrows.
 */
#include "db.h"

namespace mcs {

std::unique_ptr<Database> Database::open(const std::string& where, int64_t sqlite_max_kb) {
  if (where.starts_with("postgresql://") || where.starts_with("postgres://")) return open_postgres(where);
  return open_sqlite(where, sqlite_max_kb);
}

std::unique_ptr<Connection> Database::acquire() {
  {
    std::lock_guard lock(mu_);
    if (!idle_.empty()) {
      std::unique_ptr<Connection> c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  // Connecting happens after the lock is released, so a slow connect does not hold up other
  // threads.
  return connect();
}

// with_connection skips this after an exception, so that connection is destroyed, not reused.
void Database::release(std::unique_ptr<Connection> c) {
  std::lock_guard lock(mu_);
  idle_.push_back(std::move(c));
}

}  // namespace mcs

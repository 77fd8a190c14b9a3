/*
 * Stores each session or find list in an ordered map under a handle taken from a rising counter,
 * and removes them again; closing a manager also removes everything opened from it. Neither Insert
 * nor Close locks Mutex() itself. Sessions() gives the process's single table, created at first
 * use.
 */
#include "library/SessionTable.h"

namespace tavrel::sim {

ViObject SessionTable::Insert(Object object) {
  while (nextHandle_ == VI_NULL || objects_.count(nextHandle_) != 0) ++nextHandle_;
  const ViObject handle = nextHandle_++;
  objects_.emplace(handle, std::move(object));
  return handle;
}

void SessionTable::Close(ViObject handle) {
  auto it = objects_.find(handle);
  // Closing an unknown handle is silently ignored.
  if (it == objects_.end()) return;
  if (std::holds_alternative<ManagerSession>(it->second)) {
    // Children first: their modules belong to the manager's mainframe.
    for (auto child = objects_.begin(); child != objects_.end();) {
      const auto* session = std::get_if<InstrumentSession>(&child->second);
      const auto* list = std::get_if<FindList>(&child->second);
      // Instrument sessions and find lists both carry their manager's handle; children of other
      // managers stay.
      if ((session && session->manager == handle) || (list && list->manager == handle))
        child = objects_.erase(child);
      else
        ++child;
    }
    it = objects_.find(handle);
  }
  // The manager is erased after its children, so its mainframe outlives the sessions that point
  // into its modules.
  objects_.erase(it);
}

SessionTable& Sessions() {
  // A function-local static, built on first call with thread-safe initialization.
  static SessionTable table;
  return table;
}

}  // namespace tavrel::sim

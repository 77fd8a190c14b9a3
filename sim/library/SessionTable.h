// Every object the simulated VISA library hands out: resource-manager
// sessions, instrument sessions and find lists, by handle. Handles are
// never 0 (VI_NULL).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "library/SimMainframe.h"
#include "model/LockFile.h"
#include "visa/VisaTypes.h"

namespace tavrel::sim {

constexpr ViUInt32 kDefaultTimeout = 2000;

struct ManagerSession {
  std::unique_ptr<SimMainframe> mainframe;
  ViUInt32 timeout = kDefaultTimeout;
};

struct InstrumentSession {
  ViSession manager = VI_NULL;
  SimModule* module = nullptr;  // owned by the manager's mainframe
  ViUInt32 timeout = kDefaultTimeout;
  bool sendEnd = true;
  std::uint8_t termChar = '\n';
  bool termCharEnabled = false;
  bool suppressEnd = false;
  std::unique_ptr<LockFile> lock;
  int lockCount = 0;
  ViAccessMode lockType = VI_NO_LOCK;
};

struct FindList {
  ViSession manager = VI_NULL;
  std::vector<std::string> names;
  std::size_t next = 0;
};

class SessionTable {
 public:
  std::mutex& Mutex() { return mutex_; }

  ViObject Add(ManagerSession session) { return Insert(std::move(session)); }
  ViObject Add(InstrumentSession session) { return Insert(std::move(session)); }
  ViObject Add(FindList list) { return Insert(std::move(list)); }

  ManagerSession* Manager(ViObject handle) { return Get<ManagerSession>(handle); }
  InstrumentSession* Instrument(ViObject handle) { return Get<InstrumentSession>(handle); }
  FindList* Find(ViObject handle) { return Get<FindList>(handle); }
  bool Exists(ViObject handle) const { return objects_.count(handle) != 0; }

  // Closes one object; closing a manager closes everything opened from it.
  void Close(ViObject handle);
  // Closes everything (the library is being unloaded).
  void CloseAll() { objects_.clear(); }

 private:
  using Object = std::variant<ManagerSession, InstrumentSession, FindList>;
  ViObject Insert(Object object);
  template <typename T>
  T* Get(ViObject handle) {
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : std::get_if<T>(&it->second);
  }

  std::mutex mutex_;
  std::map<ViObject, Object> objects_;
  ViObject nextHandle_ = 0x1001;
};

SessionTable& Sessions();

}  // namespace tavrel::sim

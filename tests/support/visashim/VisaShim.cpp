// A VISA library for tests that passes every call on to another VISA
// library (TAVREL_SHIM_TARGET, normally the simulated mainframe) and injects
// the failures that a real VISA installation shows and the simulator does
// not: a resource that cannot be opened, attributes that cannot be read or
// are not supported, a failing resource search, extra or renamed resources.
//
// TAVREL_SHIM_FAULTS holds rules separated by ';', fields by '|', numbers
// in hexadecimal; a resource of '*' matches every session:
//   find|STATUS                 viFindRsrc fails with STATUS
//   extra|NAME                  NAME is listed after the real resources
//   rename|REAL|LISTED          REAL is listed as LISTED; opening LISTED opens REAL
//   hide|NAME                   NAME is left out of the list
//   open|NAME|STATUS            viOpen of NAME fails with STATUS
//   attr|NAME|ATTRIBUTE|STATUS  viGetAttribute of ATTRIBUTE fails with STATUS
//   timeout|NAME|MS             a time-out set on NAME lasts at most MS milliseconds
//                               (a long wait made short enough for a test)
// The rules are read at every call, so a test may change them at any time.
// TAVREL_SHIM_LOG names a file that receives one line per message write,
// device clear and attribute setting, with the resource name:
//   write NAME TEXT   clear NAME   set NAME ATTRIBUTE VALUE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "visa/UniqueLibrary.h"
#include "visa/VisaFunctions.h"

namespace {

struct Rule {
  std::vector<std::string> fields;
};

std::vector<Rule> Rules() {
  std::vector<Rule> rules;
  const char* env = std::getenv("TAVREL_SHIM_FAULTS");
  if (env == nullptr) return rules;
  std::stringstream all(env);
  for (std::string entry; std::getline(all, entry, ';');) {
    if (entry.empty()) continue;
    Rule rule;
    std::stringstream fields(entry);
    for (std::string field; std::getline(fields, field, '|');) rule.fields.push_back(field);
    rules.push_back(rule);
  }
  return rules;
}

ViStatus Status(const std::string& hex) {
  return static_cast<ViStatus>(std::strtoul(hex.c_str(), nullptr, 16));
}

class Target {
 public:
  template <typename Fn>
  Fn Get(const char* name) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!library_) {
      const char* path = std::getenv("TAVREL_SHIM_TARGET");
      if (path != nullptr) library_ = tavrel::UniqueLibrary(path);
      if (!library_) return nullptr;
    }
    return library_.Symbol<Fn>(name);
  }

  std::mutex mutex_;
  tavrel::UniqueLibrary library_;
  std::map<ViSession, std::string> sessionNames;
  std::map<ViFindList, std::deque<std::string>> findLists;
  ViFindList nextList = 0x7F000000;
};

Target& T() {
  static Target target;
  return target;
}

#define FORWARD(Type, name, ...)                                          \
  do {                                                                    \
    auto fn = T().Get<Type>(#name);                                       \
    return fn != nullptr ? fn(__VA_ARGS__) : VI_ERROR_LIBRARY_NFOUND;     \
  } while (0)

std::string NameOf(ViObject vi) {
  std::lock_guard<std::mutex> guard(T().mutex_);
  auto it = T().sessionNames.find(vi);
  return it != T().sessionNames.end() ? it->second : std::string("?");
}

void Log(const std::string& line) {
  const char* path = std::getenv("TAVREL_SHIM_LOG");
  if (path == nullptr || *path == '\0') return;
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

void CopyName(const std::string& name, ViChar* desc) {
  std::strncpy(desc, name.c_str(), VI_FIND_BUFLEN - 1);
  desc[VI_FIND_BUFLEN - 1] = '\0';
}

}  // namespace

extern "C" {

ViStatus viOpenDefaultRM(ViPSession vi) { FORWARD(ViOpenDefaultRMFn, viOpenDefaultRM, vi); }

ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList list, ViPUInt32 count,
                    ViChar* desc) {
  const auto rules = Rules();
  for (const auto& r : rules)
    if (r.fields.size() == 2 && r.fields[0] == "find") return Status(r.fields[1]);

  auto find = T().Get<ViFindRsrcFn>("viFindRsrc");
  auto next = T().Get<ViFindNextFn>("viFindNext");
  auto close = T().Get<ViCloseFn>("viClose");
  if (find == nullptr || next == nullptr || close == nullptr) return VI_ERROR_LIBRARY_NFOUND;

  std::deque<std::string> names;
  ViFindList inner = 0;
  ViUInt32 innerCount = 0;
  ViChar name[VI_FIND_BUFLEN] = {};
  ViStatus status = find(sesn, expr, &inner, &innerCount, name);
  if (status == VI_SUCCESS) {
    names.push_back(name);
    for (ViUInt32 i = 1; i < innerCount && next(inner, name) == VI_SUCCESS; ++i)
      names.push_back(name);
    close(inner);
  } else if (status != VI_ERROR_RSRC_NFOUND) {
    return status;
  }
  for (const auto& r : rules) {
    if (r.fields.size() == 3 && r.fields[0] == "rename")
      for (auto& n : names)
        if (n == r.fields[1]) n = r.fields[2];
    if (r.fields.size() == 2 && r.fields[0] == "extra") names.push_back(r.fields[1]);
    if (r.fields.size() == 2 && r.fields[0] == "hide")
      for (auto it = names.begin(); it != names.end();)
        it = (*it == r.fields[1]) ? names.erase(it) : it + 1;
  }
  if (names.empty()) return VI_ERROR_RSRC_NFOUND;

  std::lock_guard<std::mutex> guard(T().mutex_);
  const ViFindList handle = T().nextList++;
  CopyName(names.front(), desc);
  *count = static_cast<ViUInt32>(names.size());
  names.pop_front();
  T().findLists[handle] = names;
  *list = handle;
  return VI_SUCCESS;
}

ViStatus viFindNext(ViFindList list, ViChar* desc) {
  std::lock_guard<std::mutex> guard(T().mutex_);
  auto it = T().findLists.find(list);
  if (it == T().findLists.end()) return VI_ERROR_INV_OBJECT;
  if (it->second.empty()) return VI_ERROR_RSRC_NFOUND;
  CopyName(it->second.front(), desc);
  it->second.pop_front();
  return VI_SUCCESS;
}

ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                ViPSession vi) {
  const std::string listed = name;
  std::string real = listed;
  for (const auto& r : Rules()) {
    if (r.fields.size() == 3 && r.fields[0] == "open" && r.fields[1] == listed)
      return Status(r.fields[2]);
    if (r.fields.size() == 3 && r.fields[0] == "rename" && r.fields[2] == listed) real = r.fields[1];
  }
  auto fn = T().Get<ViOpenFn>("viOpen");
  if (fn == nullptr) return VI_ERROR_LIBRARY_NFOUND;
  const ViStatus status = fn(sesn, real.c_str(), mode, timeout, vi);
  if (status >= VI_SUCCESS) {
    std::lock_guard<std::mutex> guard(T().mutex_);
    T().sessionNames[*vi] = listed;
  }
  return status;
}

ViStatus viClose(ViObject vi) {
  {
    std::lock_guard<std::mutex> guard(T().mutex_);
    if (T().findLists.erase(vi) > 0) return VI_SUCCESS;
    T().sessionNames.erase(vi);
  }
  FORWARD(ViCloseFn, viClose, vi);
}

ViStatus viLock(ViSession vi, ViAccessMode type, ViUInt32 timeout, ViConstKeyId requestedKey,
                ViChar* accessKey) {
  FORWARD(ViLockFn, viLock, vi, type, timeout, requestedKey, accessKey);
}

ViStatus viUnlock(ViSession vi) { FORWARD(ViUnlockFn, viUnlock, vi); }

ViStatus viGetAttribute(ViObject vi, ViAttr attr, void* value) {
  const std::string name = NameOf(vi);
  for (const auto& r : Rules()) {
    if (r.fields.size() == 4 && r.fields[0] == "attr" &&
        (r.fields[1] == "*" || r.fields[1] == name) &&
        static_cast<ViAttr>(std::strtoul(r.fields[2].c_str(), nullptr, 16)) == attr)
      return Status(r.fields[3]);
  }
  FORWARD(ViGetAttributeFn, viGetAttribute, vi, attr, value);
}

ViStatus viSetAttribute(ViObject vi, ViAttr attr, ViAttrState value) {
  char line[64];
  std::snprintf(line, sizeof line, " %X %llu", attr, static_cast<unsigned long long>(value));
  const std::string name = NameOf(vi);
  Log("set " + name + line);
  if (attr == VI_ATTR_TMO_VALUE) {
    for (const auto& r : Rules()) {
      if (r.fields.size() != 3 || r.fields[0] != "timeout" || (r.fields[1] != "*" && r.fields[1] != name))
        continue;
      const ViAttrState most = std::strtoul(r.fields[2].c_str(), nullptr, 16);
      if (value > most) value = most;
    }
  }
  FORWARD(ViSetAttributeFn, viSetAttribute, vi, attr, value);
}
ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 count, ViPUInt32 retCount) {
  FORWARD(ViReadFn, viRead, vi, buf, count, retCount);
}
ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) {
  Log("write " + NameOf(vi) + " " + std::string(reinterpret_cast<const char*>(buf), count));
  FORWARD(ViWriteFn, viWrite, vi, buf, count, retCount);
}
ViStatus viClear(ViSession vi) {
  Log("clear " + NameOf(vi));
  FORWARD(ViClearFn, viClear, vi);
}
ViStatus viIn16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViPUInt16 value) {
  FORWARD(ViIn16Fn, viIn16, vi, space, offset, value);
}
ViStatus viOut16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt16 value) {
  FORWARD(ViOut16Fn, viOut16, vi, space, offset, value);
}
ViStatus viStatusDesc(ViObject vi, ViStatus status, ViChar* desc) {
  FORWARD(ViStatusDescFn, viStatusDesc, vi, status, desc);
}

}  // extern "C"

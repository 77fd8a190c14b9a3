/*
 * Finds a VISA shared library at run time and forwards calls to its functions. Load tries the
 * candidate paths in order and binds the fifteen functions of each opened library into a fresh
 * Table. Only a library that exports all of them is moved into the object together with its table.
 * Unload drops the handle and resets the table to null pointers; after that, each forwarding
 * member returns VI_ERROR_LIBRARY_NFOUND instead of calling anything. Visa() gives the single
 * process-wide instance, and VisaCandidates chooses the paths that start-up passes to Load.
 */
#include "visa/VisaLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>
#include <utility>

namespace tavrel {

// One pointer per bound function, all null while nothing is loaded. The forwarding members test
// the pointer before every call.
struct VisaLibrary::Table {
  ViOpenDefaultRMFn openDefaultRM = nullptr;
  ViFindRsrcFn findRsrc = nullptr;
  ViFindNextFn findNext = nullptr;
  ViOpenFn open = nullptr;
  ViCloseFn close = nullptr;
  ViLockFn lock = nullptr;
  ViUnlockFn unlock = nullptr;
  ViGetAttributeFn getAttribute = nullptr;
  ViSetAttributeFn setAttribute = nullptr;
  ViReadFn read = nullptr;
  ViWriteFn write = nullptr;
  ViClearFn clear = nullptr;
  ViIn16Fn in16 = nullptr;
  ViOut16Fn out16 = nullptr;
  ViStatusDescFn statusDesc = nullptr;
};

namespace {

template <typename Fn>
bool Bind(const UniqueLibrary& library, const char* name, Fn& out, std::string& missing) {
  out = library.Symbol<Fn>(name);
  if (out == nullptr) {
    if (!missing.empty()) missing += ", ";
    missing += name;
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> VisaLibrary::SystemNames() {
  return {"libvisa.so", "libvisa.so.0", "libiovisa.so", "librsvisa.so"};
}

// The table is created here, so fn_ is never null and the forwarding members can test its entries
// directly.
VisaLibrary::VisaLibrary() : fn_(std::make_unique<Table>()) {}

VisaLibrary::~VisaLibrary() { Unload(); }

void VisaLibrary::Unload() {
  library_.reset();
  *fn_ = Table{};
  loadedPath_.clear();
}

bool VisaLibrary::Load(const std::vector<std::string>& candidates) {
  Unload();
  // Cleared here and not in Unload, so tried_ lists only the latest Load's attempts. Empty paths
  // are skipped and left out of the list.
  tried_.clear();
  for (const auto& path : candidates) {
    if (path.empty()) continue;
    tried_.push_back(path);
    UniqueLibrary h(path);
    if (!h) {
      // dlerror is read right after the failed dlopen, before another dl call can replace its
      // message.
      const char* why = dlerror();
      std::cerr << "tavrel: VISA library " << path << " not loaded: " << (why ? why : "unknown")
                << "\n";
      continue;
    }
    Table t;
    std::string missing;
    bool ok = true;
    // &= rather than && keeps every Bind running after the first miss, so missing names all of
    // them.
    ok &= Bind(h, "viOpenDefaultRM", t.openDefaultRM, missing);
    ok &= Bind(h, "viFindRsrc", t.findRsrc, missing);
    ok &= Bind(h, "viFindNext", t.findNext, missing);
    ok &= Bind(h, "viOpen", t.open, missing);
    ok &= Bind(h, "viClose", t.close, missing);
    ok &= Bind(h, "viLock", t.lock, missing);
    ok &= Bind(h, "viUnlock", t.unlock, missing);
    ok &= Bind(h, "viGetAttribute", t.getAttribute, missing);
    ok &= Bind(h, "viSetAttribute", t.setAttribute, missing);
    ok &= Bind(h, "viRead", t.read, missing);
    ok &= Bind(h, "viWrite", t.write, missing);
    ok &= Bind(h, "viClear", t.clear, missing);
    ok &= Bind(h, "viIn16", t.in16, missing);
    ok &= Bind(h, "viOut16", t.out16, missing);
    ok &= Bind(h, "viStatusDesc", t.statusDesc, missing);
    // A library that opened but lacks functions is closed when h leaves scope at continue.
    if (!ok) {
      std::cerr << "tavrel: VISA library " << path << " lacks " << missing << "\n";
      continue;
    }
    // The first fully bound candidate is kept and Load returns at once, so later candidates are
    // never opened.
    library_ = std::move(h);
    *fn_ = t;
    loadedPath_ = path;
    return true;
  }
  // Reached when every candidate failed or none was given. The object stays unloaded from the
  // Unload at the top.
  std::cerr << "tavrel: no VISA library could be loaded; tried:";
  if (tried_.empty()) std::cerr << " (none)";
  for (const auto& p : tried_) std::cerr << " " << p;
  std::cerr << "\n";
  return false;
}

// Without a library every call fails the way a VISA library reports that it
// is missing, so start-up ends with its own fatal message.
#define TAVREL_VISA_CALL(member, ...) \
  return fn_->member ? fn_->member(__VA_ARGS__) : VI_ERROR_LIBRARY_NFOUND

ViStatus VisaLibrary::viOpenDefaultRM(ViPSession vi) const { TAVREL_VISA_CALL(openDefaultRM, vi); }
ViStatus VisaLibrary::viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList list,
                                 ViPUInt32 count, ViChar* desc) const {
  TAVREL_VISA_CALL(findRsrc, sesn, expr, list, count, desc);
}
ViStatus VisaLibrary::viFindNext(ViFindList list, ViChar* desc) const {
  TAVREL_VISA_CALL(findNext, list, desc);
}
ViStatus VisaLibrary::viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                             ViPSession vi) const {
  TAVREL_VISA_CALL(open, sesn, name, mode, timeout, vi);
}
ViStatus VisaLibrary::viClose(ViObject vi) const { TAVREL_VISA_CALL(close, vi); }
ViStatus VisaLibrary::viLock(ViSession vi, ViAccessMode type, ViUInt32 timeout,
                             ViConstKeyId requestedKey, ViChar* accessKey) const {
  TAVREL_VISA_CALL(lock, vi, type, timeout, requestedKey, accessKey);
}
ViStatus VisaLibrary::viUnlock(ViSession vi) const { TAVREL_VISA_CALL(unlock, vi); }
ViStatus VisaLibrary::viGetAttribute(ViObject vi, ViAttr attr, void* value) const {
  TAVREL_VISA_CALL(getAttribute, vi, attr, value);
}
ViStatus VisaLibrary::viSetAttribute(ViObject vi, ViAttr attr, ViAttrState value) const {
  TAVREL_VISA_CALL(setAttribute, vi, attr, value);
}
ViStatus VisaLibrary::viRead(ViSession vi, ViPBuf buf, ViUInt32 count, ViPUInt32 retCount) const {
  TAVREL_VISA_CALL(read, vi, buf, count, retCount);
}
ViStatus VisaLibrary::viWrite(ViSession vi, ViConstBuf buf, ViUInt32 count,
                              ViPUInt32 retCount) const {
  TAVREL_VISA_CALL(write, vi, buf, count, retCount);
}
ViStatus VisaLibrary::viClear(ViSession vi) const { TAVREL_VISA_CALL(clear, vi); }
ViStatus VisaLibrary::viIn16(ViSession vi, ViUInt16 space, ViBusAddress offset,
                             ViPUInt16 value) const {
  TAVREL_VISA_CALL(in16, vi, space, offset, value);
}
ViStatus VisaLibrary::viOut16(ViSession vi, ViUInt16 space, ViBusAddress offset,
                              ViUInt16 value) const {
  TAVREL_VISA_CALL(out16, vi, space, offset, value);
}
ViStatus VisaLibrary::viStatusDesc(ViObject vi, ViStatus status, ViChar* desc) const {
  TAVREL_VISA_CALL(statusDesc, vi, status, desc);
}

#undef TAVREL_VISA_CALL

// Created on first use with nothing loaded, so any call before start-up's Load fails with
// VI_ERROR_LIBRARY_NFOUND.
VisaLibrary& Visa() {
  static VisaLibrary library;
  return library;
}

// A non-empty setting wins outright, and an empty TAVREL_VISA_LIBRARY is ignored. Either of the
// first two yields a single candidate, so no system name is tried if it fails.
std::vector<std::string> VisaCandidates(const std::string& setting) {
  if (!setting.empty()) return {setting};
  if (const char* env = std::getenv("TAVREL_VISA_LIBRARY"); env != nullptr && *env != '\0') {
    return {env};
  }
  return VisaLibrary::SystemNames();
}

}  // namespace tavrel

// The VISA C functions of the simulated mainframe, with exactly the types of
// visa/VisaFunctions.h, and the Vilk test of the maker's support library.
#include <chrono>
#include <cstring>
#include <iostream>
#include <mutex>
#include <thread>
#include <type_traits>

#include "library/Attributes.h"
#include "library/ResourceExpression.h"
#include "library/ResourceName.h"
#include "library/SessionTable.h"
#include "library/StatusText.h"
#include "model/MainframeFile.h"
#include "visa/VisaFunctions.h"

// Gives each VISA entry point C linkage, so its symbol name is unmangled, and default visibility,
// so the symbol stays exported even when the rest of the library is built hidden.
#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

using tavrel::sim::FindList;
using tavrel::sim::InstrumentSession;
using tavrel::sim::LockFile;
using tavrel::sim::ManagerSession;
using tavrel::sim::Sessions;

namespace {

using Guard = std::unique_lock<std::mutex>;
using Clock = std::chrono::steady_clock;

// Copies at most VI_FIND_BUFLEN - 1 bytes and always adds a terminator, so out must hold
// VI_FIND_BUFLEN chars. A longer name is cut short silently: with a limit L, a name of L + 10
// chars keeps its first L - 1. A null out is ignored, which lets callers pass optional output
// buffers straight through.
void CopyName(ViChar* out, const std::string& name) {
  if (out == nullptr) return;
  const std::size_t n = name.size() < VI_FIND_BUFLEN - 1 ? name.size() : VI_FIND_BUFLEN - 1;
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
}

bool RealTimeouts(const InstrumentSession& s) {
  // If the manager session has already been closed, this gives false, so a time-out is then
  // reported at once.
  const ManagerSession* m = Sessions().Manager(s.manager);
  return m != nullptr && m->mainframe->Description().realTimeouts;
}

// The instrument session of an access to its module, with the faults given
// since the last access (tavrel-sim fault on a running client) in force.
InstrumentSession* Accessed(ViSession vi) {
  InstrumentSession* s = Sessions().Instrument(vi);
  if (s == nullptr) return nullptr;
  // If the manager is gone, no faults are refreshed, but the instrument session is still returned.
  if (ManagerSession* m = Sessions().Manager(s->manager)) m->mainframe->FollowFaults();
  return s;
}

// A time-out the module causes is reported at once, unless the description
// asks for real waiting; then it takes the session's time-out, as hardware
// would. The table lock is not held while waiting.
ViStatus TimedOut(Guard& guard, ViUInt32 timeout, bool real) {
  // An infinite time-out is reported at once even in real mode, because waiting for it would never
  // end. While the table is unlocked, other threads may close sessions, so callers must not use
  // pointers taken from the table after this returns.
  if (real && timeout != VI_TMO_INFINITE) {
    guard.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
    guard.lock();
  }
  return VI_ERROR_TMO;
}

// I/O is refused while another session (of any process) holds the lock.
ViStatus CheckAccess(const InstrumentSession& s) {
  // A session that holds its own lock may always do I/O. Otherwise the heldByOther fault is
  // checked first, then the lock file of any other holder.
  if (s.lockCount > 0) return VI_SUCCESS;
  if (s.module->Desc().faults.heldByOther) return VI_ERROR_RSRC_LOCKED;
  if (LockFile::HeldExclusivelyElsewhere(s.lock->Path())) return VI_ERROR_RSRC_LOCKED;
  return VI_SUCCESS;
}

// Takes or nests the session's lock. The caller must hold guard, which is released while polling;
// that is why the session is looked up again after each wait. With timeout 0 there is one TryLock,
// and if it fails the deadline has already passed, so the result is VI_ERROR_RSRC_LOCKED.
ViStatus Lock(Guard& guard, ViSession vi, ViAccessMode type, ViUInt32 timeout, ViChar* accessKey) {
  InstrumentSession* s = Sessions().Instrument(vi);
  // A handle that exists but is not an instrument session (a manager or a find list) cannot be
  // locked.
  if (s == nullptr) return Sessions().Exists(vi) ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_OBJECT;
  if (type != VI_EXCLUSIVE_LOCK && type != VI_SHARED_LOCK) return VI_ERROR_INV_LOCK_TYPE;
  // A nested request only raises the count: the type stays that of the first lock, whatever type
  // is asked now. An exclusive lock followed by a shared request gives a count of 2 and
  // VI_SUCCESS_NESTED_EXCLUSIVE.
  if (s->lockCount > 0) {
    ++s->lockCount;
    if (accessKey != nullptr && type == VI_SHARED_LOCK) CopyName(accessKey, "tavrel-sim");
    return s->lockType == VI_EXCLUSIVE_LOCK ? tavrel::sim::VI_SUCCESS_NESTED_EXCLUSIVE
                                            : tavrel::sim::VI_SUCCESS_NESTED_SHARED;
  }
  if (s->module->Desc().faults.heldByOther) {
    // Another application holds it for good: the wait can only end in failure.
    TimedOut(guard, timeout, RealTimeouts(*s));
    // The waiting status is dropped. The caller sees VI_ERROR_RSRC_LOCKED after the requested time
    // in real mode, or at once otherwise.
    return VI_ERROR_RSRC_LOCKED;
  }
  const auto kind = type == VI_EXCLUSIVE_LOCK ? LockFile::Kind::Exclusive : LockFile::Kind::Shared;
  // For VI_TMO_INFINITE this deadline is computed but never tested below, so the loop polls until
  // the lock is free or the session is closed.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
  for (;;) {
    if (s->lock->TryLock(kind)) {
      s->lockCount = 1;
      s->lockType = type;
      // An exclusive lock hands back an empty key; a shared lock hands back the same fixed key
      // that every shared holder receives.
      if (accessKey != nullptr) CopyName(accessKey, type == VI_SHARED_LOCK ? "tavrel-sim" : "");
      return VI_SUCCESS;
    }
    if (timeout != VI_TMO_INFINITE && Clock::now() >= deadline) return VI_ERROR_RSRC_LOCKED;
    guard.unlock();
    // Polls every 2 ms with the table unlocked, so that another session can release its lock in
    // the meantime.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    guard.lock();
    s = Sessions().Instrument(vi);  // it may have been closed meanwhile
    if (s == nullptr) return VI_ERROR_INV_OBJECT;
  }
}

// Checks, in this order, the manager, the name's syntax, and that the mainframe has the resource
// under its canonical name. parsed is written only on success.
ViStatus ParseExisting(ViSession rm, ViConstRsrc name, tavrel::sim::ParsedResource& parsed) {
  ManagerSession* m = Sessions().Manager(rm);
  if (m == nullptr) return VI_ERROR_INV_OBJECT;
  if (name == nullptr) return VI_ERROR_INV_RSRC_NAME;
  auto p = tavrel::sim::ParseResourceName(name);
  if (!p) return VI_ERROR_INV_RSRC_NAME;
  if (m->mainframe->Find(p->Canonical()) == nullptr) return VI_ERROR_RSRC_NFOUND;
  parsed = *p;
  return VI_SUCCESS;
}

}  // namespace

// Each call builds a new mainframe from the environment and wraps it in a new manager session. The
// table lock is taken only for the insertion.
SIM_EXPORT ViStatus viOpenDefaultRM(ViPSession vi) {
  if (vi == nullptr) return VI_ERROR_USER_BUF;
  *vi = VI_NULL;
  std::string error;
  auto mainframe = tavrel::sim::SimMainframe::FromEnvironment(error);
  if (!mainframe) {
    // The reason goes to stderr because a status value cannot carry text.
    std::cerr << "tavrel-vxisim: " << error << "\n";
    return VI_ERROR_SYSTEM_ERROR;
  }
  Guard guard(Sessions().Mutex());
  *vi = Sessions().Add(ManagerSession{std::move(mainframe)});
  return VI_SUCCESS;
}

// The matches are captured now, so later changes to the mainframe do not show in this list. With 3
// matches: count is 3, desc gets the first, viFindNext gives the second and third, and a fourth
// call gives VI_ERROR_RSRC_NFOUND.
SIM_EXPORT ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList list, ViPUInt32 count,
                               ViChar* desc) {
  Guard guard(Sessions().Mutex());
  // Outputs are reset first, so a failing call never leaves stale values behind.
  if (list != nullptr) *list = VI_NULL;
  if (count != nullptr) *count = 0;
  ManagerSession* m = Sessions().Manager(sesn);
  if (m == nullptr) return VI_ERROR_INV_OBJECT;
  if (expr == nullptr) return VI_ERROR_INV_EXPR;
  const auto pattern = tavrel::sim::ResourceExpression::Compile(expr);
  if (!pattern) return VI_ERROR_INV_EXPR;
  FindList found;
  found.manager = sesn;
  for (const auto& name : m->mainframe->VisibleResources())
    if (pattern->Matches(name)) found.names.push_back(name);
  if (found.names.empty()) return VI_ERROR_RSRC_NFOUND;
  CopyName(desc, found.names[0]);
  if (count != nullptr) *count = static_cast<ViUInt32>(found.names.size());
  // The list starts at index 1 because the first match has already gone out through desc.
  found.next = 1;
  // With a null list pointer, no find-list handle is made and the matches after the first are
  // lost.
  if (list != nullptr) *list = Sessions().Add(std::move(found));
  return VI_SUCCESS;
}

SIM_EXPORT ViStatus viFindNext(ViFindList list, ViChar* desc) {
  Guard guard(Sessions().Mutex());
  FindList* f = Sessions().Find(list);
  if (f == nullptr) return VI_ERROR_INV_OBJECT;
  if (f->next >= f->names.size()) return VI_ERROR_RSRC_NFOUND;
  CopyName(desc, f->names[f->next++]);
  return VI_SUCCESS;
}

SIM_EXPORT ViStatus viParseRsrc(ViSession rm, ViConstRsrc name, ViUInt16* intfType, ViUInt16* intfNum) {
  Guard guard(Sessions().Mutex());
  tavrel::sim::ParsedResource parsed;
  if (ViStatus s = ParseExisting(rm, name, parsed); s != VI_SUCCESS) return s;
  // The interface type follows whether the name was of the GPIB-VXI form. The board number becomes
  // the interface number, cut to 16 bits.
  if (intfType != nullptr) *intfType = parsed.gpibVxi ? VI_INTF_GPIB_VXI : VI_INTF_VXI;
  if (intfNum != nullptr) *intfNum = static_cast<ViUInt16>(parsed.board);
  return VI_SUCCESS;
}

SIM_EXPORT ViStatus viParseRsrcEx(ViSession rm, ViConstRsrc name, ViUInt16* intfType, ViUInt16* intfNum,
                                  ViChar* rsrcClass, ViChar* expandedName, ViChar* aliasIfExists) {
  Guard guard(Sessions().Mutex());
  tavrel::sim::ParsedResource parsed;
  if (ViStatus s = ParseExisting(rm, name, parsed); s != VI_SUCCESS) return s;
  if (intfType != nullptr) *intfType = parsed.gpibVxi ? VI_INTF_GPIB_VXI : VI_INTF_VXI;
  if (intfNum != nullptr) *intfNum = static_cast<ViUInt16>(parsed.board);
  // Every resource is reported as class INSTR, named by its canonical form, with an empty alias.
  CopyName(rsrcClass, "INSTR");
  CopyName(expandedName, parsed.Canonical());
  CopyName(aliasIfExists, "");
  return VI_SUCCESS;
}

SIM_EXPORT ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                           ViPSession vi) {
  Guard guard(Sessions().Mutex());
  if (vi == nullptr) return VI_ERROR_USER_BUF;
  *vi = VI_NULL;
  ManagerSession* m = Sessions().Manager(sesn);
  if (m == nullptr) return VI_ERROR_INV_OBJECT;
  if (name == nullptr) return VI_ERROR_INV_RSRC_NAME;
  // The mode may hold only the two lock bits and VI_LOAD_CONFIG, and not both lock bits at once.
  if ((mode & ~(VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK | VI_LOAD_CONFIG)) != 0 ||
      (mode & (VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK)) == (VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK))
    return VI_ERROR_INV_ACC_MODE;
  const auto parsed = tavrel::sim::ParseResourceName(name);
  if (!parsed) return VI_ERROR_INV_RSRC_NAME;
  tavrel::sim::SimModule* module = m->mainframe->Find(parsed->Canonical());
  if (module == nullptr) return VI_ERROR_RSRC_NFOUND;
  InstrumentSession session;
  session.manager = sesn;
  session.module = module;
  // Sessions on the same module contend through the file at the module's lock path, each through
  // its own LockFile object.
  session.lock = std::make_unique<LockFile>(m->mainframe->Directory().LockPath(module->ResourceName()));
  // The session is added before locking because Lock works on a handle. If locking fails, the
  // session is closed again, so no half-open session remains and *vi stays VI_NULL.
  const ViSession handle = Sessions().Add(std::move(session));
  if (mode & (VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK)) {
    const ViAccessMode type = (mode & VI_EXCLUSIVE_LOCK) ? VI_EXCLUSIVE_LOCK : VI_SHARED_LOCK;
    const ViStatus status = Lock(guard, handle, type, timeout, nullptr);
    if (ViIsError(status)) {
      Sessions().Close(handle);
      return status;
    }
  }
  *vi = handle;
  return VI_SUCCESS;
}

SIM_EXPORT ViStatus viClose(ViObject vi) {
  // Closing VI_NULL is a warning, not an error, and it needs no table lock.
  if (vi == VI_NULL) return tavrel::sim::VI_WARN_NULL_OBJECT;
  Guard guard(Sessions().Mutex());
  if (!Sessions().Exists(vi)) return VI_ERROR_INV_OBJECT;
  Sessions().Close(vi);
  return VI_SUCCESS;
}

SIM_EXPORT ViStatus viLock(ViSession vi, ViAccessMode lockType, ViUInt32 timeout, ViConstKeyId requestedKey,
                           ViChar* accessKey) {
  (void)requestedKey;  // shared locks are shared with every session that asks
  Guard guard(Sessions().Mutex());
  return Lock(guard, vi, lockType, timeout, accessKey);
}

SIM_EXPORT ViStatus viUnlock(ViSession vi) {
  Guard guard(Sessions().Mutex());
  InstrumentSession* s = Sessions().Instrument(vi);
  if (s == nullptr) return Sessions().Exists(vi) ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_OBJECT;
  if (s->lockCount == 0) return VI_ERROR_SESN_NLOCKED;
  // Each viUnlock undoes one level of nesting, and only the last one releases the file. After two
  // locks, the first unlock gives the nested status with a count of 1, and the second unlocks the
  // file.
  if (--s->lockCount > 0)
    return s->lockType == VI_EXCLUSIVE_LOCK ? tavrel::sim::VI_SUCCESS_NESTED_EXCLUSIVE
                                            : tavrel::sim::VI_SUCCESS_NESTED_SHARED;
  s->lock->Unlock();
  s->lockType = VI_NO_LOCK;
  return VI_SUCCESS;
}

SIM_EXPORT ViStatus viGetAttribute(ViObject vi, ViAttr attr, void* value) {
  Guard guard(Sessions().Mutex());
  // Instrument sessions are tried first, then managers; an existing find list gets
  // VI_ERROR_NSUP_ATTR. Reading goes through Instrument, not Accessed, so a read does not refresh
  // the faults.
  if (const InstrumentSession* s = Sessions().Instrument(vi))
    return tavrel::sim::GetInstrumentAttribute(*s, attr, value);
  if (const ManagerSession* m = Sessions().Manager(vi)) return tavrel::sim::GetManagerAttribute(*m, attr, value);
  return Sessions().Exists(vi) ? VI_ERROR_NSUP_ATTR : VI_ERROR_INV_OBJECT;
}

SIM_EXPORT ViStatus viSetAttribute(ViObject vi, ViAttr attr, ViAttrState value) {
  Guard guard(Sessions().Mutex());
  if (InstrumentSession* s = Accessed(vi)) {
    // The module's set-attribute fault is consulted before any value is stored.
    if (ViStatus f = s->module->SetAttributeAllowed(attr); f != VI_SUCCESS) return f;
    return tavrel::sim::SetInstrumentAttribute(*s, attr, value);
  }
  if (ManagerSession* m = Sessions().Manager(vi)) return tavrel::sim::SetManagerAttribute(*m, attr, value);
  return Sessions().Exists(vi) ? VI_ERROR_NSUP_ATTR : VI_ERROR_INV_OBJECT;
}

SIM_EXPORT ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 count, ViPUInt32 retCount) {
  Guard guard(Sessions().Mutex());
  // retCount is zeroed before any check, so every early failure reports 0 bytes.
  if (retCount != nullptr) *retCount = 0;
  InstrumentSession* s = Accessed(vi);
  if (s == nullptr) return Sessions().Exists(vi) ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_OBJECT;
  if (buf == nullptr && count > 0) return VI_ERROR_USER_BUF;
  if (ViStatus a = CheckAccess(*s); a != VI_SUCCESS) return a;
  // The termination settings are copied into settings for this one read.
  tavrel::sim::ReadSettings settings{s->termCharEnabled, s->termChar, s->suppressEnd};
  ViUInt32 got = 0;
  const ViStatus status = s->module->Read(buf, count, settings, got);
  // got is passed back even on an error or a time-out, so the bytes of a partial read are counted.
  if (retCount != nullptr) *retCount = got;
  // The timeout and realness are read from s before TimedOut drops the table lock.
  if (status == VI_ERROR_TMO) return TimedOut(guard, s->timeout, RealTimeouts(*s));
  return status;
}

SIM_EXPORT ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) {
  Guard guard(Sessions().Mutex());
  if (retCount != nullptr) *retCount = 0;
  InstrumentSession* s = Accessed(vi);
  if (s == nullptr) return Sessions().Exists(vi) ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_OBJECT;
  if (buf == nullptr && count > 0) return VI_ERROR_USER_BUF;
  if (ViStatus a = CheckAccess(*s); a != VI_SUCCESS) return a;
  // END rides on the last byte, so an empty write carries nothing at all.
  if (count == 0) return VI_SUCCESS;
  const ViStatus status = s->module->Write(buf, count, s->sendEnd);
  if (status == VI_ERROR_TMO) return TimedOut(guard, s->timeout, RealTimeouts(*s));
  // retCount is set only on success; a failed write reports 0, even if the module took some bytes.
  if (status == VI_SUCCESS && retCount != nullptr) *retCount = count;
  return status;
}

SIM_EXPORT ViStatus viClear(ViSession vi) {
  Guard guard(Sessions().Mutex());
  InstrumentSession* s = Accessed(vi);
  if (s == nullptr) return Sessions().Exists(vi) ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_OBJECT;
  if (ViStatus a = CheckAccess(*s); a != VI_SUCCESS) return a;
  // The lock check comes first, so a locked register-based module reports VI_ERROR_RSRC_LOCKED
  // rather than VI_ERROR_NSUP_OPER.
  if (!s->module->Desc().IsMessageBased()) return VI_ERROR_NSUP_OPER;
  s->module->Clear();
  return VI_SUCCESS;
}

SIM_EXPORT ViStatus viIn16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViPUInt16 value) {
  Guard guard(Sessions().Mutex());
  InstrumentSession* s = Accessed(vi);
  if (s == nullptr) return Sessions().Exists(vi) ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_OBJECT;
  // The output pointer is checked before the lock check.
  if (value == nullptr) return VI_ERROR_USER_BUF;
  if (ViStatus a = CheckAccess(*s); a != VI_SUCCESS) return a;
  const ViStatus status = s->module->In16(space, offset, *value);
  if (status == VI_ERROR_TMO) return TimedOut(guard, s->timeout, RealTimeouts(*s));
  return status;
}

SIM_EXPORT ViStatus viOut16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt16 value) {
  Guard guard(Sessions().Mutex());
  InstrumentSession* s = Accessed(vi);
  if (s == nullptr) return Sessions().Exists(vi) ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_OBJECT;
  if (ViStatus a = CheckAccess(*s); a != VI_SUCCESS) return a;
  const ViStatus status = s->module->Out16(space, offset, value);
  if (status == VI_ERROR_TMO) return TimedOut(guard, s->timeout, RealTimeouts(*s));
  return status;
}

SIM_EXPORT ViStatus viStatusDesc(ViObject vi, ViStatus status, ViChar* desc) {
  (void)vi;  // the texts are the same for every session
  // No table lock is taken because vi is never looked up. For status -1 with no text, desc becomes
  // "Unknown status code -1." and the warning is returned.
  if (desc == nullptr) return VI_ERROR_USER_BUF;
  const char* text = tavrel::sim::StatusText(status);
  if (text == nullptr) {
    CopyName(desc, "Unknown status code " + std::to_string(status) + ".");
    return VI_WARN_UNKNOWN_STATUS;
  }
  CopyName(desc, text);
  return VI_SUCCESS;
}

SIM_EXPORT ViStatus viDisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism) {
  (void)eventType;
  (void)mechanism;
  Guard guard(Sessions().Mutex());
  if (!Sessions().Exists(vi)) return VI_ERROR_INV_OBJECT;
  return VI_SUCCESS_EVENT_DIS;  // no event is ever enabled
}

SIM_EXPORT ViStatus viDiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism) {
  (void)eventType;
  (void)mechanism;
  Guard guard(Sessions().Mutex());
  if (!Sessions().Exists(vi)) return VI_ERROR_INV_OBJECT;
  // No event is ever queued, so discarding always reports an empty queue.
  return VI_SUCCESS_QUEUE_EMPTY;
}

// The maker's support library call: 1 when the mainframe's controller is a
// Vilk controller.
SIM_EXPORT int VtlIsaVilk(void) {
  // Reads the description straight from the directory, without any session. A missing directory or
  // a description error counts as not Vilk, and the error text goes to stderr.
  auto directory = tavrel::sim::SimDirectory::FromEnvironment();
  if (!directory) return 0;
  try {
    return directory->Load().controllerKind == tavrel::sim::ControllerKind::Vilk ? 1 : 0;
  } catch (const tavrel::sim::DescriptionError& e) {
    std::cerr << "tavrel-vxisim: " << e.what() << "\n";
    return 0;
  }
}

// The exports must keep the exact types the program's loader expects.
static_assert(std::is_same_v<decltype(&viOpenDefaultRM), ViOpenDefaultRMFn>);
static_assert(std::is_same_v<decltype(&viFindRsrc), ViFindRsrcFn>);
static_assert(std::is_same_v<decltype(&viFindNext), ViFindNextFn>);
static_assert(std::is_same_v<decltype(&viOpen), ViOpenFn>);
static_assert(std::is_same_v<decltype(&viClose), ViCloseFn>);
static_assert(std::is_same_v<decltype(&viLock), ViLockFn>);
static_assert(std::is_same_v<decltype(&viUnlock), ViUnlockFn>);
static_assert(std::is_same_v<decltype(&viGetAttribute), ViGetAttributeFn>);
static_assert(std::is_same_v<decltype(&viSetAttribute), ViSetAttributeFn>);
static_assert(std::is_same_v<decltype(&viRead), ViReadFn>);
static_assert(std::is_same_v<decltype(&viWrite), ViWriteFn>);
static_assert(std::is_same_v<decltype(&viClear), ViClearFn>);
static_assert(std::is_same_v<decltype(&viIn16), ViIn16Fn>);
static_assert(std::is_same_v<decltype(&viOut16), ViOut16Fn>);
static_assert(std::is_same_v<decltype(&viStatusDesc), ViStatusDescFn>);
static_assert(std::is_same_v<decltype(&VtlIsaVilk), VtlIsaVilkFn>);

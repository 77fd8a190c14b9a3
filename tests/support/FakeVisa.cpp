// A tiny VISA library for the tests: it exports the functions Tavrel loads,
// with exactly the types Tavrel expects, and answers with canned values.
//
// Sessions: 1 is the resource manager (it claims frame 0, slot 0, so a test
// can see that the caller never asks it); 7 is MF/Slot-5; 8 is Exp-2/Slot-12;
// 9 has no slot; 10 has no frame. viStatusDesc describes VI_ERROR_TMO and
// VI_ERROR_RSRC_LOCKED and nothing else.
#include <cstring>
#include <type_traits>

#include "visa/VisaFunctions.h"

namespace {

constexpr ViSession kResourceManager = 1;

struct Position {
  ViSession session;
  bool hasFrame;
  ViUInt16 frame;
  bool hasSlot;
  ViInt16 slot;
};

constexpr Position kPositions[] = {
    {kResourceManager, true, 0, true, 0},
    {7, true, 0, true, 5},
    {8, true, 2, true, 12},
    {9, true, 0, false, 0},
    {10, false, 0, true, 3},
};

void Copy(ViChar* out, const char* text) { std::strcpy(out, text); }

}  // namespace

extern "C" {

ViStatus viOpenDefaultRM(ViPSession vi) {
  *vi = kResourceManager;
  return VI_SUCCESS;
}

ViStatus viFindRsrc(ViSession, ViConstString, ViPFindList, ViPUInt32 count, ViChar*) {
  if (count) *count = 0;
  return VI_ERROR_RSRC_NFOUND;
}

ViStatus viFindNext(ViFindList, ViChar*) { return VI_ERROR_RSRC_NFOUND; }

ViStatus viOpen(ViSession, ViConstRsrc, ViAccessMode, ViUInt32, ViPSession) {
  return VI_ERROR_RSRC_NFOUND;
}

ViStatus viClose(ViObject) { return VI_SUCCESS; }

ViStatus viLock(ViSession, ViAccessMode, ViUInt32, ViConstKeyId, ViChar*) {
  return VI_ERROR_NSUP_OPER;
}

ViStatus viUnlock(ViSession) { return VI_ERROR_SESN_NLOCKED; }

ViStatus viGetAttribute(ViObject vi, ViAttr attr, void* value) {
  for (const auto& p : kPositions) {
    if (p.session != vi) continue;
    if (attr == VI_ATTR_INTF_NUM && p.hasFrame) {
      *static_cast<ViUInt16*>(value) = p.frame;
      return VI_SUCCESS;
    }
    if (attr == VI_ATTR_SLOT && p.hasSlot) {
      *static_cast<ViInt16*>(value) = p.slot;
      return VI_SUCCESS;
    }
    return VI_ERROR_NSUP_ATTR;
  }
  return VI_ERROR_INV_OBJECT;
}

ViStatus viSetAttribute(ViObject, ViAttr, ViAttrState) { return VI_ERROR_NSUP_ATTR; }

ViStatus viRead(ViSession, ViPBuf, ViUInt32, ViPUInt32 retCount) {
  if (retCount) *retCount = 0;
  return VI_ERROR_NSUP_OPER;
}

ViStatus viWrite(ViSession, ViConstBuf, ViUInt32, ViPUInt32 retCount) {
  if (retCount) *retCount = 0;
  return VI_ERROR_NSUP_OPER;
}

ViStatus viClear(ViSession) { return VI_ERROR_NSUP_OPER; }

ViStatus viIn16(ViSession, ViUInt16, ViBusAddress, ViPUInt16) { return VI_ERROR_NSUP_OPER; }

ViStatus viOut16(ViSession, ViUInt16, ViBusAddress, ViUInt16) { return VI_ERROR_NSUP_OPER; }

ViStatus viStatusDesc(ViObject, ViStatus status, ViChar* desc) {
  if (status == VI_ERROR_TMO) {
    Copy(desc, "VI_ERROR_TMO: Timeout expired before operation completed.");
    return VI_SUCCESS;
  }
  if (status == VI_ERROR_RSRC_LOCKED) {
    Copy(desc, "VI_ERROR_RSRC_LOCKED: Specified type of lock cannot be obtained.");
    return VI_SUCCESS;
  }
  Copy(desc, "Unknown status");
  return VI_WARN_UNKNOWN_STATUS;
}

}  // extern "C"

// Fails to build if an export drifts from the types the loader calls through.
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

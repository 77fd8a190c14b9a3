// Signatures of the VISA functions, shared by the loader and the simulator
// (which exports them with exactly these types).
#pragma once

#include "visa/VisaTypes.h"

extern "C" {
// Each pointer type has the parameters of the VisaLibrary member with the same name.
// VisaLibrary::Load casts each dlsym result to one of these and keeps it in VisaLibrary::Table.
typedef ViStatus (*ViOpenDefaultRMFn)(ViPSession);
typedef ViStatus (*ViFindRsrcFn)(ViSession, ViConstString, ViPFindList, ViPUInt32, ViChar*);
typedef ViStatus (*ViFindNextFn)(ViFindList, ViChar*);
typedef ViStatus (*ViOpenFn)(ViSession, ViConstRsrc, ViAccessMode, ViUInt32, ViPSession);
typedef ViStatus (*ViCloseFn)(ViObject);
typedef ViStatus (*ViLockFn)(ViSession, ViAccessMode, ViUInt32, ViConstKeyId, ViChar*);
typedef ViStatus (*ViUnlockFn)(ViSession);
// The value comes back through a void pointer, so the library decides how many bytes to write.
// GetAttribute therefore passes a buffer as wide as ViAttrState.
typedef ViStatus (*ViGetAttributeFn)(ViObject, ViAttr, void*);
typedef ViStatus (*ViSetAttributeFn)(ViObject, ViAttr, ViAttrState);
typedef ViStatus (*ViReadFn)(ViSession, ViPBuf, ViUInt32, ViPUInt32);
typedef ViStatus (*ViWriteFn)(ViSession, ViConstBuf, ViUInt32, ViPUInt32);
typedef ViStatus (*ViClearFn)(ViSession);
typedef ViStatus (*ViIn16Fn)(ViSession, ViUInt16, ViBusAddress, ViPUInt16);
typedef ViStatus (*ViOut16Fn)(ViSession, ViUInt16, ViBusAddress, ViUInt16);
typedef ViStatus (*ViStatusDescFn)(ViObject, ViStatus, ViChar*);
// Returns a plain int rather than a ViStatus, and VisaLibrary::Load does not bind it.
typedef int (*VtlIsaVilkFn)(void);
}

// Loads a VISA implementation at run time (dlopen) and exposes the functions
// Tavrel calls. Nothing links a VISA library at build time, so any standard
// implementation, or our simulated mainframe, drops in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "visa/UniqueLibrary.h"
#include "visa/VisaFunctions.h"

namespace tavrel {

class VisaLibrary {
 public:
  // Candidate names tried when neither the setting nor the environment
  // names a library.
  static std::vector<std::string> SystemNames();

  VisaLibrary();  // nothing loaded: every call fails with a VISA error
  ~VisaLibrary();
  VisaLibrary(const VisaLibrary&) = delete;
  VisaLibrary& operator=(const VisaLibrary&) = delete;

  // Tries each candidate in order; keeps the first that loads and exports
  // every required function. On failure lists what was tried on stderr.
  bool Load(const std::vector<std::string>& candidates);
  void Unload();

  bool IsLoaded() const { return static_cast<bool>(library_); }
  const std::string& LoadedPath() const { return loadedPath_; }
  const std::vector<std::string>& Tried() const { return tried_; }

  ViStatus viOpenDefaultRM(ViPSession vi) const;
  ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList list, ViPUInt32 count,
                      ViChar* desc) const;
  ViStatus viFindNext(ViFindList list, ViChar* desc) const;
  ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                  ViPSession vi) const;
  ViStatus viClose(ViObject vi) const;
  ViStatus viLock(ViSession vi, ViAccessMode type, ViUInt32 timeout, ViConstKeyId requestedKey,
                  ViChar* accessKey) const;
  ViStatus viUnlock(ViSession vi) const;
  ViStatus viGetAttribute(ViObject vi, ViAttr attr, void* value) const;
  ViStatus viSetAttribute(ViObject vi, ViAttr attr, ViAttrState value) const;
  ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 count, ViPUInt32 retCount) const;
  ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) const;
  ViStatus viClear(ViSession vi) const;
  ViStatus viIn16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViPUInt16 value) const;
  ViStatus viOut16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt16 value) const;
  ViStatus viStatusDesc(ViObject vi, ViStatus status, ViChar* desc) const;

 private:
  struct Table;
  UniqueLibrary library_;
  std::unique_ptr<Table> fn_;
  std::string loadedPath_;
  std::vector<std::string> tried_;
};

// The process-wide library the core talks through. Thread: loaded by
// start-up and called by the thread that runs the core.
VisaLibrary& Visa();

// The candidates in the order start-up tries them: the setting, then
// TAVREL_VISA_LIBRARY, then the usual system names.
std::vector<std::string> VisaCandidates(const std::string& setting);

}  // namespace tavrel

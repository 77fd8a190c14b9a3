// The default resource-manager session: every module session comes from it.
#pragma once

#include "visa/VisaTypes.h"

namespace tavrel {

// The open default session, VI_NULL while there is none. Written only by
// start-up and shutdown on the core's worker thread, which alone makes the
// VISA calls that read it.
extern ViSession g_viDefaultRM;

// Opens the default session into g_viDefaultRM for its own lifetime and
// closes it when it ends, so that no way out of start-up or shutdown leaves
// the session open. Opening stays a step the owner takes, after it has
// loaded the VISA library.
class DefaultResourceManager {
 public:
  DefaultResourceManager() = default;
  ~DefaultResourceManager() { Close(); }
  DefaultResourceManager(const DefaultResourceManager&) = delete;
  DefaultResourceManager& operator=(const DefaultResourceManager&) = delete;

  // False when the library refuses; g_viDefaultRM stays VI_NULL then.
  bool Open();
  // Closes the session this object opened; nothing when it has none.
  void Close();

 private:
  bool open_ = false;
};

}  // namespace tavrel

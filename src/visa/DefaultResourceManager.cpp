/*
 * Open first closes any session this object holds, then fills g_viDefaultRM. open_ records that
 * this object opened it, so Close releases only that session.
 */
#include "visa/DefaultResourceManager.h"

#include "visa/VisaLibrary.h"

namespace tavrel {

ViSession g_viDefaultRM = VI_NULL;

bool DefaultResourceManager::Open() {
  Close();
  if (Visa().viOpenDefaultRM(&g_viDefaultRM) != VI_SUCCESS) {
    g_viDefaultRM = VI_NULL;
    return false;
  }
  open_ = true;
  return true;
}

void DefaultResourceManager::Close() {
  if (!open_) return;
  open_ = false;
  if (g_viDefaultRM != VI_NULL) Visa().viClose(g_viDefaultRM);
  g_viDefaultRM = VI_NULL;
}

}  // namespace tavrel

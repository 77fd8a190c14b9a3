/*
 * Defines the process-wide start-up state; the session starts as VI_NULL.
 */
#include "app/Globals.h"

namespace tavrel {

std::string g_szStartDir;
std::string g_szFirmwareDir;
std::string g_szHelpPath;
ViSession g_viDefaultRM = VI_NULL;

}  // namespace tavrel

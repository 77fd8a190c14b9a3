/*
 * Holds the storage for the three folder strings that start-up fills.
 */
#include "platform/Folders.h"

namespace tavrel {

std::string g_szStartDir;
std::string g_szFirmwareDir;
std::string g_szHelpPath;

}  // namespace tavrel

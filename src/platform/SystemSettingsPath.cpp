#include "platform/SystemSettingsPath.h"

// Its own file, so that a test build can link another path in front of it.
namespace tavrel {

const char* SystemSettingsPath() { return TAVREL_SYSTEM_SETTINGS_FILE; }

}  // namespace tavrel

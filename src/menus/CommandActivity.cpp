/*
 * ActivityOf maps a command identifier to two phrases. CommandActivityText picks the phrase with
 * the module's position when one is given, and ends both phrases with an ellipsis.
 */
#include "menus/CommandActivity.h"

#include "menus/MenuTable.h"

namespace tavrel {

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";  // U+2026

struct Activity {
  const char* verb;     // before the module's position
  const char* noModule; // while no module is concerned
};

Activity ActivityOf(unsigned command) {
  switch (command) {
    case 0: return {"Scanning", "Scanning for VXI devices"};
    case ID_LOAD_FIRMWARE: return {"Loading", "Loading firmware"};
    case ID_ARCHIVE_FIRMWARE: return {"Archiving", "Archiving firmware"};
    case ID_RESTORE_FIRMWARE: return {"Restoring", "Restoring firmware"};
    case ID_ARCHIVE_AND_LOAD: return {"Archiving and loading", "Archiving and loading firmware"};
    case ID_CHECKSUM: return {"Checking", "Checking firmware"};
    case ID_CHANGE_SERIAL:
      return {"Changing the serial number of", "Changing serial numbers and options"};
    case ID_BUILD_LOD_FILE: return {"Building a LOD file for", "Building a LOD file"};
    case ID_PASSWORD:
    case ID_ENGINEERING_PASSWORD: return {"Checking the access code for", "Checking the access code"};
    // Any command not listed here, such as Exit or the help items, falls back to these generic
    // phrases.
    default: return {"Working on", "Working"};
  }
}

}  // namespace

std::string CommandActivityText(unsigned command, const std::string& position) {
  const Activity activity = ActivityOf(command);
  // With ID_CHECKSUM and position "Slot 3" the result is "Checking Slot 3…"; with an empty
  // position it is "Checking firmware…".
  if (position.empty()) return std::string(activity.noModule) + kEllipsis;
  return std::string(activity.verb) + " " + position + kEllipsis;
}

}  // namespace tavrel

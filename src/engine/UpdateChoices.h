// What the user asked of a firmware update beyond the modules: where the
// images and the archives are, and whether a module running a later version
// than its image may be taken back to the image's. Given by the front end
// with the candidates it asks for and the update it runs; by default the
// firmware folder, the ARCHIVE folder, and never a downgrade.
#pragma once

#include <string>

namespace tavrel {

struct UpdateChoices {
  std::string imageDir;    // empty: the firmware folder
  std::string archiveDir;  // empty: ARCHIVE below the start directory
  bool allowDowngrade = false;
};

// The folders the choices name, with their defaults filled in.
std::string UpdateImageFolder(const UpdateChoices& choices);
std::string UpdateArchiveFolder(const UpdateChoices& choices);

}  // namespace tavrel

#include "engine/UpdateChoices.h"

#include "platform/Folders.h"
#include "platform/PathLookup.h"

namespace tavrel {

std::string UpdateImageFolder(const UpdateChoices& choices) {
  return choices.imageDir.empty() ? g_szFirmwareDir : choices.imageDir;
}

std::string UpdateArchiveFolder(const UpdateChoices& choices) {
  // Where the save dialog of an archive opens.
  return choices.archiveDir.empty() ? ResolveCaseInsensitive(g_szStartDir, "ARCHIVE")
                                    : choices.archiveDir;
}

}  // namespace tavrel

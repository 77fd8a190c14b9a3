// Archives kept whole: what Tavrel writes as an archive or a kept image has
// its SHA-256 recorded beside it, and a restore compares before any erase.
// An archive that is no longer as it was written is refused, naming both
// digests, unless a user of the service level confirms it (tavrel-cli's
// answer given up front, the window's question). One without an entry
// restores as before under the policies off and warn; under require it
// needs the same confirmation.
#pragma once

#include <string>

namespace tavrel {

class BatchResult;
class CTavrelApp;
struct ModulePlan;
struct SelectedModule;

// True when the plan's archive may be sent. False when it is refused:
// said, and the module has failed. Plans that send new firmware pass.
bool ArchiveMayBeRestored(const CTavrelApp& app, BatchResult& batch, const SelectedModule& module,
                          const ModulePlan& plan);

// After an archive or kept image was written whole at path: its SHA-256
// into its folder's catalog (a dry run writes none, so calls none). A catalog that cannot
// be changed is said as a warning; the file stays.
void KeepArchiveDigest(const std::string& path);

// A kept image about to be removed: its entry goes too.
void DropArchiveDigest(const std::string& path);

}  // namespace tavrel

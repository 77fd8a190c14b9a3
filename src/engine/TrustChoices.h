// What the front end decided for this run about signed firmware and
// archives kept whole, beside the settings: the key a build signs with, and
// the answer to "restore an archive that is not as it was written?" when it
// is given up front (tavrel-cli) rather than asked (the window).
#pragma once

#include <optional>
#include <string>

namespace tavrel {

struct TrustChoices {
  // The key a build signs with; unset: the settings' signing_key.
  std::optional<std::string> signingKey;
  // Unset: the question is asked, at the service level; set: its answer.
  std::optional<bool> restoreChangedArchive;
};

// Thread: the core's, as CurrentWriteChecks.
TrustChoices& CurrentTrustChoices();

}  // namespace tavrel

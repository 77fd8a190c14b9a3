/*
 * Adds the trust options to the restore and build commands. TrustArgumentError checks them, and
 * ApplyTrustChoices copies them into the shared TrustChoices that CurrentTrustChoices returns.
 */
#include "cli/TrustArguments.h"

#include <sys/stat.h>

#include "engine/TrustChoices.h"

namespace tavrel::cli {

void AddAcceptChangedArchive(CLI::App& restore, CliOptions& o) {
  restore.add_flag("--accept-changed-archive", o.acceptChangedArchive,
                   "Restore an archive that is not as Tavrel wrote it (or, when signatures are "
                   "required, one without a recorded SHA-256); needs --level service or above");
}

void AddSignOption(CLI::App& build, CliOptions& o) {
  build.add_option("--sign", o.signingKey,
                   "Add the new image's signed entry to its folder's catalog (firmware.jcat) with "
                   "this key: an ed25519 secret key, or a PEM private key with its certificate")
      ->type_name("KEY");
}

std::string TrustArgumentError(const CliOptions& o) {
  // Level 0 is below service, the lowest level the message allows.
  if (o.acceptChangedArchive && o.level < 1)
    return "--accept-changed-archive needs --level service, manufacturing or engineering";
  struct stat st;
  // The key must name an existing regular file; a missing path or a folder is refused.
  if (o.signingKey && (::stat(o.signingKey->c_str(), &st) != 0 || !S_ISREG(st.st_mode)))
    return "--sign " + *o.signingKey + ": no such file";
  return {};
}

void ApplyTrustChoices(const CliOptions& o) {
  TrustChoices& choices = CurrentTrustChoices();
  // Without --sign an empty key is stored.
  choices.signingKey = o.signingKey.value_or(std::string());
  choices.restoreChangedArchive = o.acceptChangedArchive;
}

}  // namespace tavrel::cli

/*
 * Reports a newly built LOD image, and first signs it into its folder's catalog when a key is set.
 */
#include "engine/SignedBuild.h"

#include "lodfile/ImageSigning.h"
#include "engine/BuildLodFile.h"
#include "engine/TrustChoices.h"
#include "platform/Settings.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

void ReportBuiltImage(const std::string& path) {
  // The run's own key wins over the settings' key; when neither gives one, only the plain written
  // report is shown.
  const std::string key = CurrentTrustChoices().signingKey.value_or(CurrentSettings().signingKey);
  if (key.empty()) {
    ReportLodWritten(path);
    return;
  }
  const ImageSigning signing = SignImageIntoCatalog(path, key);
  // When signing fails, the error names the file, the catalog and the reason, and no completion
  // box follows.
  if (!signing.ok) {
    ShowErrorWithText(kErrBuildNotSigned,
                      ("File: " + path + "\nCatalog: " + signing.catalog + "\nReason: " + signing.error).c_str());
    return;
  }
  Ui().Beep();
  MessageBoxContent box;
  box.text = LodWrittenText(path) + "\nSigned with " + key + " into " + signing.catalog;
  box.caption = "Tavrel";
  box.buttons = MessageButtons::Ok;
  box.ownedByMainWindow = true;
  Ui().ShowMessageBox(box);
}

}  // namespace tavrel

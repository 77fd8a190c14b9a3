/*
 * Applies the firmware signature policy of the settings to images from outside a module. Each
 * entry point reads the policy anew and, unless it is Off, checks the image against the trusted
 * keys of the settings. FirmwareTrustAllows gates a plan before its writes and records the signer
 * in the batch; LoadQuestionText adds the verdict to the load question; ApplySignaturePolicy
 * rewrites an update row. Under Warn an unsigned image goes on; under Require it is refused.
 */
#include "engine/FirmwareTrustGuard.h"

#include <cctype>

#include "instrument/FileMatch.h"
#include "engine/BatchResult.h"
#include "engine/ModulePlan.h"
#include "engine/TrustWarning.h"
#include "engine/UpdateCandidates.h"
#include "platform/Settings.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "report/StringTable.h"

namespace tavrel {

namespace {

using State = ImageSignature::State;

// Read on each call, so a changed setting applies at the next check.
SignaturePolicy Policy() { return CurrentSettings().firmwareSignatures; }

// "Signed by ...", "Not signed: ...": a sentence of its own.
std::string Sentence(const ImageSignature& signature) {
  std::string text = SignatureText(signature);
  // Only the first byte is capitalised: "signed by X" becomes "Signed by X."; an empty text gives
  // just ".".
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text + ".";
}

}  // namespace

ImageSignature ImageSignatureInForce(const std::string& imagePath) {
  return CheckImageSignature(imagePath, CurrentSettings().trustedKeysDir);
}

std::string SignatureDetail(const std::string& imagePath, const ImageSignature& signature) {
  // A signed image shows its signer as the reason; any other state shows the check's own reason.
  return "Image: " + imagePath + "\nCatalog: " + signature.catalog + "\nReason: " +
         (signature.state == State::Signed ? "signed by " + signature.signer : signature.reason);
}

bool FirmwareTrustAllows(BatchResult& batch, const SelectedModule& module, const ModulePlan& plan) {
  // The module's own image (serial & options) and archives (restore) are
  // not new firmware: they need no signature.
  if (plan.firmwarePath.empty() || plan.mode != kSendNewFirmware) return true;
  const SignaturePolicy policy = Policy();
  if (policy == SignaturePolicy::Off) return true;
  const ImageSignature signature = ImageSignatureInForce(plan.firmwarePath);
  if (signature.state == State::Signed) {
    batch.SignedBy(module, signature.signer);
    return true;
  }
  // The empty signer records that the image was unsigned, before the warning or the refusal.
  batch.SignedBy(module, {});
  const std::string detail = SignatureDetail(plan.firmwarePath, signature);
  if (policy == SignaturePolicy::Warn) {
    ShowTrustWarning(kWarnImageNotTrusted, detail);
    return true;
  }
  // Here the policy is Require: the error names image, catalog and reason, and the module fails
  // with the refusal as its note.
  ShowErrorWithText(kErrImageNotTrusted, detail.c_str());
  batch.Fail(module, plan.firmwarePath + " refused, " + SignatureText(signature));
  return false;
}

std::string LoadQuestionText(const std::string& firmwarePath) {
  std::string text = LoadString(IDS_CONFIRM_LOAD);
  const SignaturePolicy policy = Policy();
  // Off, or no file chosen yet, leaves the string table's question unchanged.
  if (policy == SignaturePolicy::Off || firmwarePath.empty()) return text;
  const ImageSignature signature = ImageSignatureInForce(firmwarePath);
  text += "\n\n" + Sentence(signature);
  if (signature.state != State::Signed && policy == SignaturePolicy::Require)
    text += "\nThe settings require a trusted signature: the load will be refused.";
  return text;
}

void ApplySignaturePolicy(UpdateCandidate& candidate) {
  // Rows that would not write are left as they are.
  if (!UpdateWrites(candidate.action)) return;
  const SignaturePolicy policy = Policy();
  if (policy == SignaturePolicy::Off) return;
  const ImageSignature signature = ImageSignatureInForce(candidate.image);
  if (signature.state == State::Signed) return;
  if (policy == SignaturePolicy::Warn) {
    candidate.reason = "warning: " + SignatureText(signature);
    return;
  }
  // Under Require the row becomes NoImage with the refusal code, so it is not written.
  candidate.action = UpdateAction::NoImage;
  candidate.code = kErrImageNotTrusted;
  candidate.reason = candidate.image + " would be refused, " + SignatureText(signature);
}

}  // namespace tavrel

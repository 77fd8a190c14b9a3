// The signature policy applied to an image from outside a module (Load,
// Archive and load, update): the source file the user chose, before it is
// personalised, since personalisation changes its bytes. Off: nothing
// happens. Warn: an image without a trusted signature is written after a
// warning that says why. Require: it is refused before any erase, naming
// the image, the catalog looked at and the reason; only that module ends.
#pragma once

#include <string>

#include "lodfile/FirmwareSignature.h"

namespace tavrel {

class BatchResult;
struct ModulePlan;
struct SelectedModule;
struct UpdateCandidate;

// True when the plan's image may be written. False when it is refused:
// said, and the module has failed. Plans that send the module's own image
// or an archive pass untouched. Records the signer for the history.
bool FirmwareTrustAllows(BatchResult& batch, const SelectedModule& module, const ModulePlan& plan);

// The Load question: the string table's text and, unless the policy is
// off, the image's signature ("Signed by ..." or why not) before Yes.
std::string LoadQuestionText(const std::string& firmwarePath);

// An update row whose image the policy refuses becomes one without a
// usable image that says why (and is never written); under warn, the row
// says the image is not signed.
void ApplySignaturePolicy(UpdateCandidate& candidate);

// The image's signature as the policy judges it: checked against the
// trusted keys of the settings in force, whatever the policy is.
ImageSignature ImageSignatureInForce(const std::string& imagePath);

// "Image: ...\nCatalog: ...\nReason: ..." as the messages show it.
std::string SignatureDetail(const std::string& imagePath, const ImageSignature& signature);

}  // namespace tavrel

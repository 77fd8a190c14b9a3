#include "engine/ArchiveIntegrityGuard.h"

#include "app/TavrelApp.h"
#include "instrument/FileMatch.h"
#include "lodfile/ArchiveDigest.h"
#include "engine/BatchResult.h"
#include "engine/DryRun.h"
#include "engine/ModulePlan.h"
#include "engine/SelectedModules.h"
#include "engine/TrustChoices.h"
#include "engine/TrustWarning.h"
#include "platform/Settings.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "report/StringTable.h"

namespace tavrel {

namespace {

using State = ArchiveDigestCheck::State;

// Why a restore needs a confirmation; empty code: it needs none.
struct Objection {
  unsigned code = 0;
  std::string detail;  // what the message shows below its text
  std::string why;     // the same in a few words, for notes
};

Objection ObjectionTo(const std::string& path, const ArchiveDigestCheck& check) {
  Objection o;
  switch (check.state) {
    case State::Matches:
      break;
    case State::Differs:
      o.code = kErrArchiveChanged;
      o.detail = "Archive: " + path + "\nCatalog: " + check.catalog +
                 "\nSHA-256 recorded: " + check.recorded + "\nSHA-256 now: " + check.actual;
      o.why = "changed since it was written (SHA-256 recorded " + check.recorded + ", now " +
              check.actual + ")";
      break;
    case State::NoEntry:
    case State::Unreadable:
      // Older archives and those from elsewhere restore as they always did,
      // unless the settings require trusted firmware.
      if (CurrentSettings().firmwareSignatures != SignaturePolicy::Require) break;
      o.code = kErrArchiveUnrecorded;
      o.detail = "Archive: " + path + "\nCatalog: " + check.catalog + "\nReason: " + check.reason;
      o.why = check.reason;
      break;
  }
  return o;
}

// The first paragraph of a message of the string table.
std::string Headline(unsigned code) {
  const std::string text = LoadString(code);
  return text.substr(0, text.find("\n\n"));
}

// Only a user of the service level (or above) whose code was accepted may
// let such an archive in: tavrel-cli gives the answer up front, the window
// asks.
bool ConfirmedAtServiceLevel(const CTavrelApp& app, const Objection& objection) {
  if (app.m_nAccessLevel < 1 || !app.m_bPasswordAccepted) return false;
  if (const std::optional<bool> given = CurrentTrustChoices().restoreChangedArchive) return *given;
  const std::string question = Headline(objection.code) + "\n\n" + objection.detail +
                               "\n\nRestore it into the instrument all the same?";
  return Ui().AskYesNoDialog(question) == Answer::Yes;
}

}  // namespace

bool ArchiveMayBeRestored(const CTavrelApp& app, BatchResult& batch, const SelectedModule& module,
                          const ModulePlan& plan) {
  if (plan.firmwarePath.empty() || plan.mode == kSendNewFirmware) return true;
  const ArchiveDigestCheck check = CompareArchiveDigest(plan.firmwarePath);
  const Objection objection = ObjectionTo(plan.firmwarePath, check);
  if (objection.code == 0) return true;
  if (ConfirmedAtServiceLevel(app, objection)) {
    Ui().ShowStatusLine(module.PositionText() + ": " + plan.firmwarePath + " " + objection.why +
                        "; restored as confirmed at the service level");
    return true;
  }
  ShowErrorWithText(objection.code,
                    (objection.detail +
                     "\nOnly a user of the service level can confirm a restore from it.")
                        .c_str());
  batch.Fail(module, plan.firmwarePath + " refused, " + objection.why);
  return false;
}

void KeepArchiveDigest(const std::string& path) {
  std::string error;
  if (!RecordArchiveDigest(path, error))
    ShowTrustWarning(kWarnDigestNotRecorded, "File: " + path + "\nReason: " + error);
}

void DropArchiveDigest(const std::string& path) {
  // An entry left behind names a file that is gone: it misleads no check,
  // so a catalog that cannot be changed now is not worth a message.
  std::string error;
  ForgetArchiveDigest(path, error);
}

}  // namespace tavrel

#include "cli/AccessCodeEntry.h"
#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/InstanceMarker.h"
#include "cli/Runs.h"
#include "cli/SecretText.h"
#include "lodfile/BuildLodFile.h"
#include "platform/Settings.h"

namespace tavrel::cli {

int RunBuildLod(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  report["output"] = o.build.outputPath;
  NamedMarker instance;
  if (!TakeInstanceMarker(instance)) return kExitStartupEnded;

  // Building is an engineering command: it opens only with that level's
  // access code, as it does in the window.
  SecretText code;
  if (!ReadAccessCode(o.passwordStdin, "Access code (engineering): ", code)) {
    port.Say("no access code given", true);
    return kExitNotComplete;
  }
  LoadCurrentSettings();
  if (!AccessCodeOpensLevel(code, 3)) {
    port.Say("the access code of level engineering was not accepted", true);
    return kExitNotComplete;
  }
  code.Clear();

  port.SetBuildAnswers(&o.build);
  BuildLodFileCommand();
  return port.BuildAccepted() && port.ErrorCount() == 0 ? kExitComplete : kExitNotComplete;
}

}  // namespace tavrel::cli

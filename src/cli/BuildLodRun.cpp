#include <algorithm>

#include "app/StartupArguments.h"
#include "cli/AccessCodeEntry.h"
#include "cli/CliApp.h"
#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/InstanceMarker.h"
#include "cli/InstrumentSession.h"
#include "cli/Runs.h"
#include "cli/SecretText.h"
#include "lodfile/LodExtension.h"
#include "engine/CommandDispatch.h"
#include "menus/MenuTable.h"
#include "platform/Settings.h"

namespace tavrel::cli {

// Building needs no VXI system: the application object is only asked for
// its level, its password command and the build command itself.
int RunBuildLod(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  // The name the build writes, as the dialog completes it.
  report["output"] = WithLodExtension(o.build.outputPath);
  NamedMarker instance;
  if (!TakeInstanceMarker(instance)) return kExitStartupEnded;

  SecretText code;
  if (!ReadAccessCode(o.passwordStdin, "Access code (engineering): ", code)) {
    port.Say("no access code given", true);
    return kExitNotComplete;
  }
  LoadCurrentSettings();
  CliApp app;
  app.m_nAccessLevel = AccessLevelFromCommandLine(LevelSwitch(o.level));
  if (!EnterAccessCode(app, port, code)) return kExitNotComplete;
  code.Clear();

  port.SetBuildAnswers(&o.build);
  if (!RunCommand(app, ID_BUILD_LOD_FILE, {}, {})) {
    port.Say("build-lod is not enabled", true);
    return kExitNotComplete;
  }
  // Written only when the build said so: a No to replacing the output, or
  // a refused body, writes nothing.
  const auto& shown = port.Shown();
  const bool written = std::any_of(shown.begin(), shown.end(),
                                   [](const ShownMessage& m) { return m.kind == "result"; });
  return port.BuildAccepted() && written && port.ErrorCount() == 0 ? kExitComplete
                                                                    : kExitNotComplete;
}

}  // namespace tavrel::cli

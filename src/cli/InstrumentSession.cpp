#include "cli/InstrumentSession.h"

#include <ostream>

#include "cli/AccessCodeEntry.h"
#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/SecretText.h"
#include "platform/NamedMarker.h"
#include "platform/Settings.h"

namespace tavrel::cli {

InstrumentSession::InstrumentSession(const CliOptions& options, ConsolePort& port)
    : options_(options), port_(port) {}

InstrumentSession::~InstrumentSession() {
  // Shutdown follows every start-up, also one that ended the program.
  if (started_) app_.ExitInstance();
}

int InstrumentSession::Start() {
  const int level = options_.level;
  bool accepted = false;
  // The code is asked before the scan, which may take minutes; but not when
  // another copy of the program runs, which start-up is about to say.
  if (level > 0 && !NamedMarker::IsHeld("Tavrelmap")) {
    SecretText code;
    if (!ReadAccessCode(options_.passwordStdin,
                        std::string("Access code (") + LevelName(level) + "): ", code)) {
      port_.Say("no access code given", true);
      return kExitNotComplete;
    }
    // Start-up loads the settings again and reports what is wrong in them.
    std::ostream nowhere(nullptr);
    CurrentSettings() = LoadSettings(SettingsPath(), nowhere);
    accepted = AccessCodeOpensLevel(code, level);
    if (!accepted) {
      port_.Say(std::string("the access code of level ") + LevelName(level) + " was not accepted",
                true);
      return kExitNotComplete;
    }
  }

  app_.m_strCommandLine = LevelSwitch(level);
  started_ = true;
  if (!app_.InitInstance()) return kExitStartupEnded;
  app_.m_bPasswordAccepted = accepted ? 1 : 0;
  return kExitComplete;
}

}  // namespace tavrel::cli

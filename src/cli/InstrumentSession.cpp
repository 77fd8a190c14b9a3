#include "cli/InstrumentSession.h"

#include <ostream>

#include "cli/AccessCodeEntry.h"
#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "operations/CommandDispatch.h"
#include "operations/MenuTable.h"
#include "platform/NamedMarker.h"
#include "platform/Settings.h"

namespace tavrel::cli {

bool EnterAccessCode(CTavrelApp& app, ConsolePort& port, const SecretText& code) {
  port.SetPasswordAnswer(&code);
  const unsigned command = app.m_nAccessLevel == 3 ? ID_ENGINEERING_PASSWORD : ID_PASSWORD;
  RunCommand(app, command);
  port.SetPasswordAnswer(nullptr);
  if (app.m_bPasswordAccepted) return true;
  port.Say(std::string("the access code of level ") + LevelName(app.m_nAccessLevel) +
               " was not accepted",
           true);
  return false;
}

InstrumentSession::InstrumentSession(const CliOptions& options, ConsolePort& port)
    : options_(options), port_(port) {}

InstrumentSession::~InstrumentSession() {
  // Shutdown follows every start-up, also one that ended the program.
  if (started_) app_.ExitInstance();
}

int InstrumentSession::Start() {
  const int level = options_.level;
  // The code is asked, and checked, before the scan, which may take
  // minutes; but not when another copy of the program runs, which start-up
  // is about to say.
  if (level > 0 && !NamedMarker::IsHeld("Tavrelmap")) {
    if (!ReadAccessCode(options_.passwordStdin,
                        std::string("Access code (") + LevelName(level) + "): ", code_)) {
      port_.Say("no access code given", true);
      return kExitNotComplete;
    }
    // Start-up loads the settings again and reports what is wrong in them.
    std::ostream nowhere(nullptr);
    CurrentSettings() = LoadSettings(SettingsPath(), nowhere);
    if (!AccessCodeOpensLevel(code_, level)) {
      port_.Say(std::string("the access code of level ") + LevelName(level) + " was not accepted",
                true);
      return kExitNotComplete;
    }
  }

  app_.m_strCommandLine = LevelSwitch(level);
  started_ = true;
  if (!app_.InitInstance()) return kExitStartupEnded;
  if (level > 0) {
    // The same password command as the window's menu opens the level's
    // privileged commands.
    const bool accepted = EnterAccessCode(app_, port_, code_);
    code_.Clear();
    if (!accepted) return kExitNotComplete;
  }
  return kExitComplete;
}

}  // namespace tavrel::cli

#include "cli/InstrumentSession.h"

#include "cli/AccessCodeEntry.h"
#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "engine/CommandDispatch.h"
#include "menus/MenuTable.h"

namespace tavrel::cli {

bool EnterAccessCode(CTavrelApp& app, ConsolePort& port, const SecretText& code) {
  port.SetPasswordAnswer(&code);
  const unsigned command = app.m_nAccessLevel == 3 ? ID_ENGINEERING_PASSWORD : ID_PASSWORD;
  (void)RunCommand(app, command, {}, {});
  port.SetPasswordAnswer(nullptr);
  if (app.m_bPasswordAccepted) return true;
  port.Say(std::string("the access code of level ") + LevelName(app.m_nAccessLevel) +
               " was not accepted",
           true);
  return false;
}

InstrumentSession::InstrumentSession(const CliOptions& options, ConsolePort& port,
                                     WithoutDataBase withoutDataBase)
    : options_(options), port_(port), withoutDataBase_(withoutDataBase) {}

InstrumentSession::~InstrumentSession() {
  // Shutdown follows every start-up, also one that ended the program.
  if (started_) app_.ExitInstance();
}

int InstrumentSession::Start() {
  const int level = options_.level;
  int refused = 0;
  // The code is asked, and checked, before the scan, which may take
  // minutes; but only once start-up knows that no other copy of the program
  // and no mainframe application runs, which would end it anyway.
  app_.onChecksPassed = [this, level, &refused] {
    if (level == 0) return true;
    if (!ReadAccessCode(options_.passwordStdin,
                        std::string("Access code (") + LevelName(level) + "): ", code_)) {
      port_.Say("no access code given", true);
      refused = kExitNotComplete;
      return false;
    }
    if (!AccessCodeOpensLevel(code_, level)) {
      port_.Say(std::string("the access code of level ") + LevelName(level) + " was not accepted",
                true);
      refused = kExitNotComplete;
      return false;
    }
    return true;
  };

  // Without its database the scan cannot tell which modules Tavrel may
  // work on, and a command would fail later for the wrong reason.
  app_.onDataBaseMissing = [this](const std::string& startDir) {
    dataBaseMissing_ = true;
    port_.Say("no readable TAVREL.DAT in the start folder " + startDir +
                  ": run in the folder that holds it, or name that folder with -C DIR or the "
                  "setting start_dir",
              true);
    return withoutDataBase_ == WithoutDataBase::GoOn;
  };

  app_.m_strCommandLine = LevelSwitch(level);
  app_.m_strStartDir = options_.startDir;
  app_.m_bSweepStaleFiles = !options_.dryRun;
  started_ = true;
  const bool running = app_.InitInstance();
  app_.onChecksPassed = nullptr;
  app_.onDataBaseMissing = nullptr;
  if (!running) return refused != 0 ? refused : kExitStartupEnded;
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

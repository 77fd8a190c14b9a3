// A run on the VXI system: the access code of the chosen level, then the
// core's start-up (one instance, firmware folder, database, VISA session,
// scan) and the password command, and on every way out its shutdown.
#pragma once

#include "cli/CliApp.h"
#include "cli/CliOptions.h"
#include "cli/SecretText.h"

namespace tavrel::cli {

class ConsolePort;

class InstrumentSession {
 public:
  InstrumentSession(const CliOptions& options, ConsolePort& port);
  ~InstrumentSession();
  InstrumentSession(const InstrumentSession&) = delete;
  InstrumentSession& operator=(const InstrumentSession&) = delete;

  // Asks for the access code when the level has one, starts up, and enters
  // the code through the level's password command. 0 when the system is
  // ready; otherwise the exit status (after the messages).
  int Start();

  CliApp& App() { return app_; }

 private:
  const CliOptions& options_;
  ConsolePort& port_;
  CliApp app_;
  SecretText code_;
  bool started_ = false;
};

// The level's password command, answered with the code: true when the
// application took it (m_bPasswordAccepted), false after a message.
bool EnterAccessCode(CTavrelApp& app, ConsolePort& port, const SecretText& code);

}  // namespace tavrel::cli

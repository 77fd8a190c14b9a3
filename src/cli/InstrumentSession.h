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
  // Without a readable TAVREL.DAT start-up ends (exit status 3), unless
  // asked to go on with what could be read (list shows what it can).
  enum class WithoutDataBase { End, GoOn };
  InstrumentSession(const CliOptions& options, ConsolePort& port,
                    WithoutDataBase withoutDataBase = WithoutDataBase::End);
  ~InstrumentSession();
  InstrumentSession(const InstrumentSession&) = delete;
  InstrumentSession& operator=(const InstrumentSession&) = delete;

  // Asks for the access code when the level has one, starts up, and enters
  // the code through the level's password command. 0 when the system is
  // ready; otherwise the exit status (after the messages).
  int Start();

  CliApp& App() { return app_; }
  // TAVREL.DAT could not be read whole (said on stderr, with the folder).
  bool DataBaseMissing() const { return dataBaseMissing_; }

 private:
  const CliOptions& options_;
  ConsolePort& port_;
  CliApp app_;
  SecretText code_;
  WithoutDataBase withoutDataBase_;
  bool dataBaseMissing_ = false;
  bool started_ = false;
};

// The level's password command, answered with the code: true when the
// application took it (m_bPasswordAccepted), false after a message.
bool EnterAccessCode(CTavrelApp& app, ConsolePort& port, const SecretText& code);

}  // namespace tavrel::cli

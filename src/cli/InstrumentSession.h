// A run on the VXI system: the access code of the chosen level, then the
// core's start-up (one instance, firmware folder, database, VISA session,
// scan), and on every way out its shutdown.
#pragma once

#include "cli/CliApp.h"
#include "cli/CliOptions.h"

namespace tavrel::cli {

class ConsolePort;

class InstrumentSession {
 public:
  InstrumentSession(const CliOptions& options, ConsolePort& port);
  ~InstrumentSession();
  InstrumentSession(const InstrumentSession&) = delete;
  InstrumentSession& operator=(const InstrumentSession&) = delete;

  // Asks for the access code when the level has one, then starts up. 0 when
  // the system is ready; otherwise the exit status (after the messages).
  int Start();

  CliApp& App() { return app_; }

 private:
  const CliOptions& options_;
  ConsolePort& port_;
  CliApp app_;
  bool started_ = false;
};

}  // namespace tavrel::cli

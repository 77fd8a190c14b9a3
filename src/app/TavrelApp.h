// The application object: start-up (may the program run here, firmware
// folder, Vilk preparation, database, VISA session, scans, main window,
// access level) and shutdown. The front ends derive from it and create
// their main window through the two hooks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/NamedMarker.h"
#include "visa/DefaultResourceManager.h"

namespace tavrel {

class CTavrelApp {
 public:
  // Records the start directory and help path; becomes theApp() while it
  // lives.
  CTavrelApp();
  virtual ~CTavrelApp();
  CTavrelApp(const CTavrelApp&) = delete;
  CTavrelApp& operator=(const CTavrelApp&) = delete;

  // True to run the program, false to end it at once (ExitInstance still
  // runs then).
  bool InitInstance();
  // The exit code.
  int ExitInstance();
  // Deletes the VISA configuration and starts the resource manager. True
  // when it could be started; tells the user otherwise.
  bool RunResourceManager();

  // The text after the program name; set by the front end before start-up.
  std::string m_strCommandLine;
  // The start folder the front end was given (tavrel-cli -C); empty: the
  // setting start_dir, else the working directory. Set before start-up.
  std::string m_strStartDir;

  int m_nAccessLevel = 0;       // 0 standard .. 3 engineering, fixed at start-up
  int m_bPasswordAccepted = 0;  // set by the password dialog
  // Background of the main window's controls, 0x00BBGGRR (light gray); the
  // front end makes its brush from it.
  std::uint32_t m_hBackgroundBrush = 0x00C0C0C0;
  int m_bIsVilk = 0;             // runs on the maker's embedded VXI controller
  int m_bResManRerun = 0;        // the resource manager ran again after the first scan
  int m_bRemindPowerCycle = 1;   // remind to cycle the power at exit (Vilk only)
  // Start-up removes what a killed run left behind; a rehearsal deletes nothing.
  bool m_bSweepStaleFiles = true;
  NamedMarker m_hInstanceMapping;  // marks this instance as running

 protected:
  // Creates the document, main frame and view (which fill the lists).
  // False ends start-up.
  virtual bool CreateMainWindow() { return true; }
  // Installs the menu of an access level on the main frame.
  virtual void InstallLevelMenu(int /*level*/) {}
  // The single-instance marker could not be made (problem says why):
  // whether to go on all the same. The window asks the user.
  virtual bool GoOnWithoutInstanceMarker(const std::string& problem);
  // Called once start-up knows that no other copy and no mainframe
  // application runs, before the firmware folder, the resource manager and
  // the scan. False ends start-up.
  virtual bool StartupChecksPassed() { return true; }
  // TAVREL.DAT in the start folder could not be read whole (its message
  // was shown): whether start-up goes on with what was read. The window
  // goes on; tavrel-cli ends.
  virtual bool GoOnWithoutDataBase(const std::string& /*startDir*/) { return true; }

 private:
  // The stand-in that theApp() makes when no front end made an application:
  // it leaves the start-up globals alone.
  struct StandIn {};
  explicit CTavrelApp(StandIn);
  friend CTavrelApp& theApp();

  CTavrelApp* previous_ = nullptr;
  // Open from start-up to shutdown.
  DefaultResourceManager resourceManager_;
};

// The application object in force: the one most recently constructed that
// still lives, else a plain one made on first use. Thread: the core's, as
// the device array; the menu enabling reads it only between jobs.
CTavrelApp& theApp();

}  // namespace tavrel

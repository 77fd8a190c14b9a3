// tavrel-sim: sets up, shows and drives a simulated VXI mainframe.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "model/LockFile.h"
#include "model/MainframeFile.h"
#include "model/PowerCycle.h"
#include "model/VisaConfigFile.h"
#include "platform/NamedMarker.h"
#include "platform/Settings.h"
#include "tool/DefaultMainframe.h"
#include "tool/DemoMainframe.h"
#include "tool/FaultCommand.h"
#include "tool/PositionArgument.h"
#include "tool/ShowTable.h"
#include "tool/ToolPort.h"

namespace fs = std::filesystem;
using namespace tavrel::sim;

namespace {

// Returns only by the process ending on a signal. A caught signal returns from pause, and the loop
// waits again.
[[noreturn]] void HoldUntilKilled() {
  for (;;) ::pause();
}

// An explicit directory wins, then TAVREL_SIM_DIR, and with neither the call throws.
SimDirectory DirectoryArgument(const std::string& given) {
  if (!given.empty()) return SimDirectory(given);
  if (auto env = SimDirectory::FromEnvironment()) return *env;
  throw DescriptionError("no mainframe directory: give one or set TAVREL_SIM_DIR");
}

// This program's own path and the library that goes with it: where the
// install rules put it relative to the binary folder, else beside it in the
// build folder (build/bin, build/lib).
void OwnPaths(std::string& tool, std::string& library) {
  std::error_code ec;
  // If /proc/self/exe cannot be read, the tool path falls back to the bare program name and the
  // library to its bare file name.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  tool = ec ? "tavrel-sim" : self.string();
  library = "libtavrel-vxisim.so";
  if (ec) return;
  // The installed layout is tried first, relative to the binary folder. Otherwise the library is
  // taken from ../lib beside a build's bin folder.
  const fs::path installed =
      (self.parent_path() / TAVREL_SIM_LIBDIR_FROM_BINDIR / library).lexically_normal();
  library = fs::exists(installed, ec) ? installed.string()
                                      : (self.parent_path().parent_path() / "lib" / library).string();
}

// The directory is created before the existence check. An existing mainframe.yaml stops init
// unless --force is given.
int Init(const std::string& dir, bool force, bool demo) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw DescriptionError(dir + ": " + ec.message());
  SimDirectory directory(dir);
  if (!force && fs::exists(directory.MainframePath()))
    throw DescriptionError(directory.MainframePath() + " exists already (use --force to replace it)");
  if (demo) {
    std::string tool, library;
    OwnPaths(tool, library);
    WriteDemoMainframe(directory, library, tool);
    std::cout << "Demo mainframe and start directory written to " << directory.Path() << "\n"
              << DemoAccessCodesText();
    // The system's codes outrank the demo's; a user who then cannot unlock
    // a level learns why here.
    std::ostringstream ignored;
    // Loads settings the way Tavrel would, with the demo's tavrel.conf and the system settings
    // path. Any messages from the load go into the discarded stream.
    const tavrel::Settings inForce =
        tavrel::LoadSettingsInForce(directory.Path() + "/tavrel.conf", tavrel::SystemSettingsPath(), ignored);
    // A different accessCodeFile means the system settings win. An empty level-1 hash there is
    // read as that file being unreadable.
    if (inForce.accessCodeFile != directory.Path() + "/tavrel.conf")
      std::cout << "Note: " << inForce.accessCodeFile
                << (inForce.accessCodeHash[1].empty()
                        ? " cannot be read, so no access level can be opened.\n"
                        : " holds access codes of its own; those are in force, not the codes above.\n");
  } else {
    WriteDefaultMainframe(directory);
    std::cout << "Simulated mainframe written to " << directory.Path() << "\n";
  }
  return 0;
}

// The lock and the parsed mainframe stay alive because HoldUntilKilled never returns. "holding" is
// printed only once the lock is taken, and std::endl flushes it, so a watcher of stdout knows the
// lock is in force.
int HoldLock(const SimDirectory& directory, const std::string& position) {
  Mainframe mf = directory.Load();
  std::string error;
  ModuleDesc* m = FindPosition(mf, position, error);
  if (m == nullptr) throw DescriptionError(error);
  const std::string resource = ResourceName(mf, *m);
  LockFile lock(directory.LockPath(resource));
  if (!lock.Lock(LockFile::Kind::Exclusive)) throw DescriptionError(lock.Path() + ": cannot be locked");
  std::cout << "holding " << resource << std::endl;
  HoldUntilKilled();
}

// The marker is held for as long as the object lives, which is until the process is killed. Exits
// with 1 when it is not held.
int HoldMainframeApp() {
  tavrel::NamedMarker marker("XQV900map");
  if (!marker.Held()) {
    std::cerr << "tavrel-sim: the XQV900map marker is " << (marker.HeldElsewhere() ? "held already" : "not available")
              << " (" << tavrel::NamedMarker::Directory() << ")\n";
    return 1;
  }
  std::cout << "holding XQV900map" << std::endl;
  HoldUntilKilled();
}

// How the resource manager stand-in misbehaves, for the program's checks.
struct ResmanBehaviour {
  int exitStatus = 0;     // ends with this status after its work
  int signal = 0;         // ends by this signal after its work
  unsigned hangSeconds = 0;  // runs this long before its work
  bool noConfig = false;  // writes no VISA configuration file
};

// Runs in a fixed order: the optional hang, then the VISA configuration file listing every
// module's resource name, then the optional signal, then the exit status. SIG_DFL is restored
// before raise so the signal takes its default action even if a handler was installed.
int Resman(const std::string& dir, const ResmanBehaviour& b) {
  // Bounded, so a test's stand-in never outlives the test for long.
  if (b.hangSeconds > 0) ::sleep(b.hangSeconds);
  if (!b.noConfig) {
    const SimDirectory directory = DirectoryArgument(dir);
    const Mainframe mf = directory.Load();
    std::vector<std::string> resources;
    for (const ModuleDesc* m : mf.AllModules()) resources.push_back(ResourceName(mf, *m));
    const std::string path = directory.VisaConfigPath(mf);
    if (!WriteVisaConfig(path, resources)) throw DescriptionError(path + ": cannot be written");
  }
  if (b.signal > 0) {
    std::signal(b.signal, SIG_DFL);
    std::raise(b.signal);
  }
  return b.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Sets up, shows and drives a simulated VXI mainframe (the state directory of libtavrel-vxisim.so)."};
  // Exactly one subcommand must be given, so exactly one branch below runs.
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("tavrel-sim ") + TAVREL_VERSION,
                       "Print the version and exit");

  // dir and position are shared by all subcommands, which is possible because only one is parsed.
  std::string dir, position;
  bool force = false;
  bool demo = false;

  auto* init = app.add_subcommand("init", "Create a mainframe directory with a small default mainframe");
  init->add_option("dir", dir, "Directory to create")->required();
  init->add_flag("--force", force, "Replace an existing mainframe.yaml");
  init->add_flag("--demo", demo,
                 "The two-frame demo mainframe, with TAVREL.DAT, FIRMWARE, ARCHIVE and tavrel.conf");

  auto* show = app.add_subcommand("show", "Print the mainframe as a table");
  show->add_option("dir", dir, "Mainframe directory (default: TAVREL_SIM_DIR)");

  auto* cycle = app.add_subcommand("power-cycle", "Switch the mainframe off and on");
  cycle->add_option("dir", dir, "Mainframe directory (default: TAVREL_SIM_DIR)");

  auto* holdLock = app.add_subcommand("hold-lock", "Hold a module's VISA lock until killed");
  holdLock->add_option("dir", dir, "Mainframe directory")->required();
  holdLock->add_option("position", position, "MF/Slot-3, Exp-1/Slot-2, 0/3 or a resource name")->required();

  app.add_subcommand("hold-mainframe-app", "Hold the mainframe application's marker until killed");

  std::vector<std::string> resmanFlags;
  auto* resman = app.add_subcommand("resman", "The resource manager: write the VISA configuration file");
  // Positional flags such as +T are collected only so that parsing accepts them. The directory
  // therefore has to be --dir here.
  resman->add_option("flags", resmanFlags, "+T (accepted and ignored)");
  resman->add_option("--dir", dir, "Mainframe directory (default: TAVREL_SIM_DIR)");
  ResmanBehaviour resmanBehaviour;
  resman->add_option("--exit", resmanBehaviour.exitStatus, "End with this exit status")
      ->check(CLI::Range(0, 255));
  resman->add_option("--signal", resmanBehaviour.signal, "End killed by this signal (9: SIGKILL)")
      ->check(CLI::Range(1, 64));
  resman->add_option("--hang", resmanBehaviour.hangSeconds, "Run this many seconds before writing anything");
  resman->add_flag("--no-config", resmanBehaviour.noConfig, "Write no VISA configuration file");

  FaultArguments fault;
  auto* faultCmd = app.add_subcommand("fault", "Give a module a fault");
  faultCmd->add_option("dir", dir, "Mainframe directory")->required();
  faultCmd->add_option("position", position, "MF/Slot-3, Exp-1/Slot-2, 0/3 or a resource name")->required();
  faultCmd->add_option("kind", fault.kind, FaultKindsHelp())->required();
  faultCmd->add_option("value", fault.value,
                       "N for the counted faults, archive-stall and write-ready-delay (ms), the text for events, "
                       "the command for reply, the attribute for fail-set-attribute, the address for lose-byte");
  faultCmd->add_option("text", fault.text, "reply: the reply text (none: a reply of no bytes)");
  faultCmd->add_option("--length", fault.length, "reply: repeat the text to this many bytes");
  faultCmd->add_option("--nth", fault.nth, "fail-set-attribute: only the Nth setting fails (default: every one)");
  faultCmd->add_flag("--timeout", fault.timeout, "The counted access times out instead of failing");
  faultCmd->add_flag("--persistent", fault.persistent, "Every access from the Nth on fails");

  auto* clearFaults = app.add_subcommand("clear-faults", "Remove every fault of a module");
  clearFaults->add_option("dir", dir, "Mainframe directory")->required();
  clearFaults->add_option("position", position, "MF/Slot-3, Exp-1/Slot-2, 0/3 or a resource name")->required();

  CLI11_PARSE(app, argc, argv);
  // Built after parsing and alive for the rest of main, so errors the program's file code reports
  // through UiPort, such as while writing the demo's .LOD files, go to stderr.
  ToolPort port;

  try {
    if (init->parsed()) return Init(dir, force, demo);
    if (show->parsed()) {
      ShowMainframe(DirectoryArgument(dir), std::cout);
      return 0;
    }
    if (cycle->parsed()) {
      PowerCycle(DirectoryArgument(dir));
      return 0;
    }
    if (holdLock->parsed()) return HoldLock(SimDirectory(dir), position);
    if (app.got_subcommand("hold-mainframe-app")) return HoldMainframeApp();
    if (resman->parsed()) return Resman(dir, resmanBehaviour);
    if (faultCmd->parsed() || clearFaults->parsed()) {
      const bool clear = clearFaults->parsed();
      // Finds the module within the loaded mainframe. A DescriptionError thrown in the lambda
      // reaches the catch below.
      SimDirectory(dir).Update([&](Mainframe& mf) {
        std::string error;
        ModuleDesc* m = FindPosition(mf, position, error);
        if (m == nullptr) throw DescriptionError(error);
        // clear-faults resets every fault at once; fault adds one through ApplyFault.
        if (clear) m->faults = Faults{};
        else ApplyFault(*m, fault);
      });
      return 0;
    }
  } catch (const DescriptionError& e) {
    std::cerr << "tavrel-sim: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "tavrel-sim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

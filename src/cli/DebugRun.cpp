// debug: switches modules that run their application into their debugger,
// with the module command "DEBUG" (the one start-up sends on the Vilk
// controller) and the scan that follows it, so that they can be updated. A
// power cycle of the mainframe returns them to their application.
#include <iostream>

#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/InstrumentSession.h"
#include "cli/JsonReport.h"
#include "cli/ModuleSelection.h"
#include "cli/Runs.h"
#include "instrument/Instrument.h"
#include "modules/DevArray.h"
#include "engine/InstrumentListRefresh.h"
#include "platform/Interruption.h"
#include "values/MakerId.h"

namespace tavrel::cli {

namespace {

// One module named by -m and what became of it.
struct Named {
  std::string position;
  int deviceIndex = -1;
  int frame = -1;
  int slot = -1;
  std::string result;  // "complete", "failed", "skipped"; empty: switched, not yet seen
  std::string note;
};

// Why a module of the lower list cannot be switched; empty when it can.
std::string Refusal(const CInstrument& device) {
  if (device.isOpen != 0 && device.locked == 0)
    return "in use by another program (message 181: its lock was refused); close that program, "
           "then run the command again";
  if (device.messageBased == 0) return "not message-based: it has no debugger to switch to";
  if (device.manufactureID != MAKER_VXI_ID)
    return "not a module of the maker (manufacturer ID " + std::to_string(device.manufactureID) +
           "): Tavrel knows no debugger of it";
  return {};
}

// A module in the upper list after the rescan runs its debugger.
const CInstrument* InUpperList(const InstrumentLines& lines, int frame, int slot) {
  for (const ListLine& line : lines.supported) {
    const CInstrument* d = g_DevArray.GetDevice(line.deviceIndex);
    if (d != nullptr && d->framenum == frame && d->slotnum == slot) return d;
  }
  return nullptr;
}

bool Ask(const std::string& position) {
  MessageBoxContent box;
  box.text = "Switch " + position +
             " into its debugger? It stops running its application until the mainframe's power "
             "is cycled.";
  box.caption = "Tavrel";
  box.buttons = MessageButtons::YesNo;
  box.icon = MessageIcon::Exclamation;
  return Ui().ShowMessageBox(box) == Answer::Yes;
}

}  // namespace

int RunDebug(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  InstrumentSession session(o, port);
  if (const int status = session.Start(); status != 0) return status;
  const InstrumentLines before = port.Lines();

  std::vector<Named> named;
  for (const ModuleRequest& request : o.modules) {
    const int lower = LowerListEntry(request.position, before, g_DevArray);
    if (lower < 0) {
      // Not below: above, or nowhere (said as every command says it).
      std::vector<TargetModule> upper;
      std::string error;
      if (!SelectModules({request}, before, g_DevArray, upper, error)) {
        port.Say(error, true);
        return kExitUsage;
      }
      named.push_back({upper.front().position, upper.front().deviceIndex, upper.front().frame,
                       upper.front().slot, "complete", "already runs its debugger"});
      continue;
    }
    const ListLine& line = before.unsupported[static_cast<std::size_t>(lower)];
    const CInstrument* device = g_DevArray.GetDevice(line.deviceIndex);
    named.push_back({ShownPosition(line), line.deviceIndex, device->framenum, device->slotnum, {}, {}});
    for (std::size_t i = 0; i + 1 < named.size(); ++i)
      if (named[i].deviceIndex == line.deviceIndex) {
        port.Say("positions " + named[i].position + " and " + request.position +
                     " name the same module",
                 true);
        return kExitUsage;
      }
  }

  bool switched = false;
  for (Named& n : named) {
    if (!n.result.empty()) continue;
    CInstrument& device = *g_DevArray.GetDevice(n.deviceIndex);
    if (const std::string refusal = Refusal(device); !refusal.empty()) {
      n.result = "failed";
      n.note = refusal;
      continue;
    }
    // A stop asked for ends the run before the next module is touched.
    if (InterruptionRequested()) {
      n.result = "skipped";
      n.note = "the run was interrupted before it";
      continue;
    }
    Ui().SetCurrentModule({n.deviceIndex, before.multiFrame ? n.position : "Slot " + n.position});
    if (!Ask(n.position)) {
      n.result = "skipped";
      n.note = "left out";
    } else if (!SetDebugMode(device.session)) {
      n.result = "failed";
      n.note = "the DEBUG command could not be sent";
    } else {
      switched = true;
    }
    Ui().SetCurrentModule({});
  }

  // The scan step: a module that restarted into its debugger is found in
  // it, and belongs to the upper list from now on.
  if (switched) RefreshInstrumentLists();
  bool complete = true;
  std::vector<std::string> reminded;
  for (Named& n : named) {
    if (n.result.empty()) {
      if (const CInstrument* now = InUpperList(port.Lines(), n.frame, n.slot)) {
        n.result = "complete";
        n.note = "now runs its debugger";
        if (now->debuggerGeneration > 0)
          n.note += " " + std::to_string(now->debuggerGeneration) + "." +
                    std::to_string(now->debuggerVersion);
        n.note += ", in the list of modules supported for firmware loading";
      } else {
        n.result = "failed";
        n.note = "the scan after the DEBUG command did not find it in its debugger";
      }
      reminded.push_back(n.position);
    }
    if (n.result != "complete") complete = false;
    if (!o.json && (!o.quiet || n.result != "complete"))
      std::cout << n.position << ": " << n.note << "\n" << std::flush;
  }

  if (!reminded.empty()) {
    // The modules stay in their debuggers: never a detail to hide.
    std::string names;
    for (std::size_t i = 0; i < reminded.size(); ++i)
      names += (i == 0 ? "" : i + 1 == reminded.size() ? " and " : ", ") + reminded[i];
    MessageBoxContent box;
    box.text = reminded.size() == 1
                   ? "Please don't forget! " + names +
                         " runs its debugger until the mainframe's power is cycled; a power cycle "
                         "returns it to its application."
                   : "Please don't forget! " + names +
                         " run their debuggers until the mainframe's power is cycled; a power "
                         "cycle returns them to their applications.";
    box.caption = "Tavrel";
    box.mustBeSeen = true;
    Ui().ShowMessageBox(box);
  }
  const std::string result = complete ? "Switch into debug mode complete."
                                      : "Switch into debug mode did not complete.";
  port.SayResult(result);
  report["result"] = result;

  nlohmann::json modules = nlohmann::json::array();
  for (const Named& n : named) {
    nlohmann::json m = {{"position", n.position},
                        {"device", n.deviceIndex},
                        {"result", n.result},
                        {"note", n.note}};
    std::vector<ShownMessage> own;
    for (const ShownMessage& shown : port.Shown())
      if (shown.device == n.deviceIndex) own.push_back(shown);
    m["messages"] = MessagesJson(own);
    modules.push_back(std::move(m));
  }
  report["modules"] = std::move(modules);
  return complete ? kExitComplete : kExitNotComplete;
}

}  // namespace tavrel::cli

/*
 * Prints a SimDirectory's state as text, changing nothing. A header gives the controller kind and,
 * for Vilk, how many resources the VISA configuration lists or that it is missing. Then comes one
 * fixed-width row per module, showing the flash image condition, the lock state and a compact
 * fault list. Where the module has an identity, its ID? reply follows the row.
 */
#include "tool/ShowTable.h"

#include <cstdio>
#include <ostream>

#include "model/FirmwareImage.h"
#include "model/LockFile.h"
#include "model/PowerCycle.h"
#include "model/VisaConfigFile.h"
#include "values/SerialNumber.h"

namespace tavrel::sim {
namespace {

const char* ClassText(DeviceClass c) {
  switch (c) {
    case DeviceClass::Memory: return "memory";
    case DeviceClass::Extended: return "extended";
    case DeviceClass::Message: return "message";
    case DeviceClass::Register: return "register";
  }
  return "?";
}

// An inactive fault gives empty text, which FaultsText's add skips. Write failing from the 3rd
// access on, persistently and with a time-out, shows as "write#3+(tmo)".
std::string AccessFaultText(const char* name, const AccessFault& f) {
  if (!f.Active()) return {};
  return std::string(name) + "#" + std::to_string(f.nth) + (f.persistent ? "+" : "") + (f.timeout ? "(tmo)" : "");
}

// Parts are comma-joined, and a module with none of the listed faults shows "-".
std::string FaultsText(const Faults& f) {
  std::string text;
  auto add = [&](const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += ",";
    text += part;
  };
  if (f.noWriteReady) add("no-write-ready");
  if (f.errStuckClear) add("err-stuck-clear");
  if (f.noIdReply) add("no-id-reply");
  add(AccessFaultText("write", f.write));
  add(AccessFaultText("read", f.read));
  add(AccessFaultText("register", f.registers));
  if (!f.eraseEvent.empty()) add("erase-event");
  if (!f.burnEvent.empty()) add("burn-event");
  // A negative archiveStallAfter or lostByte means the fault is not set.
  if (f.archiveStallAfter >= 0) add("archive-stall@" + std::to_string(f.archiveStallAfter));
  if (f.lostByte >= 0) add("lost-byte@" + std::to_string(f.lostByte));
  if (f.heldByOther) add("held-by-other");
  return text.empty() ? "-" : text;
}

}  // namespace

void ShowMainframe(const SimDirectory& directory, std::ostream& out) {
  const Mainframe mf = directory.Load();
  out << "Simulated mainframe in " << directory.Path() << "\n";
  if (mf.controllerKind == ControllerKind::Vilk) {
    const std::string path = directory.VisaConfigPath(mf);
    const auto listed = ReadVisaConfig(path);
    out << "Controller: Vilk; VISA configuration " << path << ": "
        << (listed ? std::to_string(listed->size()) + " resources" : std::string("missing (run tavrel-sim resman +T)"))
        << "\n";
  } else {
    out << "Controller: plain\n";
  }
  if (mf.realTimeouts) out << "Time-outs last the session time-out\n";
  // The header and every row use the same format so the columns line up. snprintf cuts any row
  // longer than 511 characters.
  char line[512];
  std::snprintf(line, sizeof line, "%-14s %-21s %5s %-6s %-8s %-5s %-5s %-4s %-9s %-10s %-5s %s\n", "Position",
                "Resource", "Manf", "Model", "Class", "Mode", "FW", "HW", "Serial", "Image", "Lock", "Faults");
  out << line;
  for (const ModuleDesc* m : mf.AllModules()) {
    const Flash flash = directory.FlashOf(*m);
    const ImageState image = InspectImage(flash, ImageBase(*m));
    const std::string resource = ResourceName(mf, *m);
    // A module counts as held when it has the held-by-other fault or when another process holds
    // its lock file exclusively.
    const bool held = m->faults.heldByOther || LockFile::HeldExclusivelyElsewhere(directory.LockPath(resource));
    std::string serial = SerialNumberToText(ReportedSerial(*m, flash));
    if (serial.empty()) serial = "-";
    char model[16], fw[16], hw[16];
    std::snprintf(model, sizeof model, "0x%03X", m->modelCode);
    std::snprintf(fw, sizeof fw, "%d.%d", m->firmware.major, m->firmware.minor);
    std::snprintf(hw, sizeof hw, "%d.%d", m->hardware.major, m->hardware.minor);
    // Register-based modules have no mode and show "-".
    const char* mode = !m->IsMessageBased() ? "-" : m->mode == Mode::Debug ? "debug" : "app";
    std::snprintf(line, sizeof line, "%-14s %-21s %5u %-6s %-8s %-5s %-5s %-4s %-9s %-10s %-5s %s\n",
                  PositionName(*m).c_str(), resource.c_str(), static_cast<unsigned>(m->manufacturerId), model,
                  ClassText(m->deviceClass), mode, fw, hw, serial.c_str(), ImageConditionText(image).c_str(),
                  held ? "held" : "-", FaultsText(m->faults).c_str());
    out << line;
    // The ID? line appears for debug-mode modules and for any module with an application or
    // debugger identity.
    if (m->mode == Mode::Debug || !m->applicationId.empty() || !m->debuggerId.empty())
      out << "    ID? \"" << IdentityText(*m) << "\"\n";
  }
}

}  // namespace tavrel::sim

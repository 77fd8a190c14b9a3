/*
 * Builds, for each listed device with a slot, the summary the window shows, from the device array,
 * the history file, its unfinished writes and the last command's report. History records are kept
 * only for the same frame and slot on this host, newest first; the gathered facts feed StateOf,
 * whose restore file becomes keptImage. The map is keyed by device index.
 */
#include "engine/ModuleSummaries.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/StartupWarnings.h"
#include "instrument/Instrument.h"
#include "modules/DevArray.h"
#include "modules/ModuleRecord.h"
#include "engine/BatchReport.h"
#include "history/HistoryLog.h"
#include "engine/InstrumentLists.h"
#include "engine/SelectedModules.h"
#include "platform/HistoryFile.h"
#include "platform/Settings.h"
#include "platform/UserAndHost.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {

std::string ImageBaseText(const CInstrument& device) {
  char text[16];
  // Eight hex digits, e.g. 0x00100000.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(device.imageBase));
  std::string out = text;
  // The debugger's own name of the region, when it is more than the number.
  const std::string name(device.imageBaseName,
                         strnlen(device.imageBaseName, sizeof device.imageBaseName));
  // A name that starts with a digit is taken as the number again and left off.
  if (!name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]))) out += " (" + name + ")";
  return out;
}

// The commands whose failure can leave a module half written.
bool Writes(const std::string& command) { return command != "archive" && command != "checksum"; }

}  // namespace

std::map<int, ModuleSummary> ModuleSummariesNow(const BatchReport* last) {
  const std::string historyFile = HistoryFilePath(CurrentSettings());
  const HistoryReading history = ReadHistoryFile(historyFile);
  const std::vector<UnfinishedWrite> unfinished = UnfinishedWrites(historyFile);
  const std::string host = HostName();
  const bool multiFrame = g_DevArray.IsMultiFrame() != 0;

  std::map<int, ModuleSummary> out;
  for (int i = 0; i < g_DevArray.GetCount(); ++i) {
    CInstrument* device = g_DevArray.GetDevice(i);
    // Devices without a slot (slotnum -1) get no summary.
    if (device == nullptr || device->slotnum == -1) continue;
    const CModuleRecord* record = g_DevArray.GetRecord(i);
    const SelectedModule module{i, device, record, multiFrame};
    ModuleSummary s;
    s.deviceIndex = i;
    s.frame = device->framenum;
    s.slot = device->slotnum;
    s.position = module.PositionText();
    s.where = module.TitleName();
    if (record != nullptr && record->Nomenclature() != nullptr) s.product = record->Nomenclature();
    s.modelCode = device->modelCode;
    s.serial = SerialNumberToText(device->serialnumber);
    s.version = KnownVersion(device->fwmajor_ver, device->fwminor_ver);
    if (g_DevArray.IsSupported(i) != 0)
      s.imageVersion = std::to_string(g_DevArray.GetNewVersionMajor(i)) + "." +
                       std::to_string(g_DevArray.GetNewVersionMinor(i));
    if (device->debugMode != 0) {
      if (device->debuggerGeneration > 0)
        s.debuggerVersion = std::to_string(device->debuggerGeneration) + "." +
                            std::to_string(device->debuggerVersion);
      s.imageBase = ImageBaseText(*device);
    }

    // The history of this place on this machine, newest first.
    for (auto r = history.records.rbegin(); r != history.records.rend(); ++r) {
      // Records with an empty host count for any host.
      if (r->frame != s.frame || r->slot != s.slot || (!r->host.empty() && r->host != host))
        continue;
      // The walk goes on past kSummaryRecords so lastArchive can come from an older record; only a
      // complete one with an archive counts.
      if (s.lastRecords.size() < kSummaryRecords) s.lastRecords.push_back(*r);
      if (s.lastArchive.empty() && r->archive && r->result == "complete")
        s.lastArchive = r->archive->path;
    }
    const auto open = std::find_if(unfinished.begin(), unfinished.end(), [&](const UnfinishedWrite& w) {
      return w.host == host && w.position == s.position;
    });
    const ModuleReport* reported = nullptr;
    if (last != nullptr)
      for (const ModuleReport& m : last->modules)
        if (m.frame == s.frame && m.slot == s.slot && m.reached) reported = &m;

    ModuleStateFacts facts;
    facts.hasRecord = record != nullptr;
    // Open but not locked is taken as another program holding it.
    facts.inUse = device->isOpen != 0 && device->locked == 0;
    facts.debugMode = device->debugMode != 0;
    facts.version = s.version;
    facts.imageVersion = s.imageVersion;
    // Versions compare as major*256+minor: 2.10 is 522, 2.3 is 515, so 2.10 is newer; an empty
    // version never counts as newer.
    facts.imageNewer = !s.imageVersion.empty() && !s.version.empty() &&
                       g_DevArray.GetNewVersionMajor(i) * 256 + g_DevArray.GetNewVersionMinor(i) >
                           device->fwmajor_ver * 256 + device->fwminor_ver;
    // These point into s and the unfinished vector; StateOf runs before s is moved into the map,
    // so they are still valid for it.
    facts.lastRecord = s.lastRecords.empty() ? nullptr : &s.lastRecords.front();
    facts.unfinished = open == unfinished.end() ? nullptr : &*open;
    facts.report = reported;
    facts.reportWrites = last != nullptr && Writes(last->command);
    s.state = StateOf(facts);
    s.keptImage = s.state.restoreFrom;
    out.emplace(i, std::move(s));
  }
  return out;
}

}  // namespace tavrel

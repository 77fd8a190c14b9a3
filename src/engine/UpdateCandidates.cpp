#include "engine/UpdateCandidates.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/StartupWarnings.h"
#include "app/TavrelApp.h"
#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "instrument/SendFileCheck.h"
#include "lodfile/BodySummary.h"
#include "lodfile/FileHeader.h"
#include "lodfile/ImageConsistency.h"
#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "modules/ModuleRecord.h"
#include "engine/CommandFileDialogs.h"
#include "engine/FirmwareTrustGuard.h"
#include "engine/InstrumentLists.h"
#include "engine/SelectedModules.h"
#include "engine/UpdateChoices.h"
#include "engine/WriteFollowUp.h"
#include "platform/HistoryFile.h"
#include "platform/Settings.h"
#include "platform/UserAndHost.h"
#include "platform/PathLookup.h"
#include "platform/StdioFile.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "report/StringTable.h"
#include "values/EscapedText.h"
#include "values/MakerId.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {

bool KnownVersion(const CInstrument& device) {
  return FirmwareRevisionText(device.fwmajor_ver, device.fwminor_ver) != "*.*";
}

// What every row says of the module itself.
UpdateCandidate Described(const SelectedModule& module) {
  const CInstrument& device = *module.device;
  const CModuleRecord* record = module.record;
  UpdateCandidate c;
  c.deviceIndex = module.deviceIndex;
  c.position = module.PositionText();
  if (record != nullptr && record->Nomenclature() != nullptr) c.product = record->Nomenclature();
  if (record != nullptr && device.messageBased != 0 && device.serialnumber != 0xFFFFFFFF)
    c.serial = SerialNumberToText(device.serialnumber);
  if (KnownVersion(device))
    c.version = std::to_string(device.fwmajor_ver) + "." + std::to_string(device.fwminor_ver);
  return c;
}

// A name from TAVREL.DAT that could reach outside the folder names no image.
bool NamesAFile(const std::string& product) {
  return !product.empty() && product.find('/') == std::string::npos &&
         product.find("..") == std::string::npos;
}

std::optional<bool> ImageNewer(const CInstrument& device, const CFileHeader& image) {
  if (!KnownVersion(device)) return std::nullopt;
  return image.GetVersionMajor() * 256 + image.GetVersionMinor() >
         device.fwmajor_ver * 256 + device.fwminor_ver;
}

// What is shown while one module's image is looked at names that module
// (a command's own turn on a module names it already).
class ConcernedModule {
 public:
  explicit ConcernedModule(const SelectedModule& module) {
    Ui().SetCurrentModule({module.deviceIndex, module.TitleName()});
  }
  ~ConcernedModule() { Ui().SetCurrentModule({}); }
  ConcernedModule(const ConcernedModule&) = delete;
  ConcernedModule& operator=(const ConcernedModule&) = delete;
};

// Opened but not locked: another program holds it, so the scan could not
// read what it is.
bool HeldElsewhere(const CInstrument& device) { return device.isOpen != 0 && device.locked == 0; }

// A module of the lower list: what it runs against its default image's
// header, never written there.
UpdateCandidate LowerListCandidate(const SelectedModule& module, const UpdateChoices& choices) {
  UpdateCandidate c = Described(module);
  c.action = UpdateAction::NotInDebugMode;
  const CInstrument& device = *module.device;
  if (HeldElsewhere(device)) {
    c.action = UpdateAction::InUse;
    c.reason = "in use by another program (message 181: its lock was refused); close that "
               "program, then run the command again";
    return c;
  }
  if (c.product.empty()) {
    c.reason = "no record in TAVREL.DAT: not a module Tavrel loads";
    return c;
  }
  c.reason = "not in debug mode";
  c.debuggerSwitchable = device.messageBased != 0 && device.manufactureID == MAKER_VXI_ID;
  const std::string folder = UpdateImageFolder(choices);
  const std::optional<std::string> image =
      NamesAFile(c.product) ? DefaultImageIn(folder, module) : std::nullopt;
  if (!image) {
    c.reason += "; no default image: " + JoinPath(folder, c.product + ".LOD") + " not found";
    return c;
  }
  const UniqueFile file = OpenFile(*image, "rb");
  CFileHeader header;
  if (!file || header.Read(file.get()) != CFileHeader::ReadResult::Valid) return c;
  c.image = *image;
  c.imageVersion = header.GetVersion();
  c.imageModel = header.GetModelID();
  c.imageNewer = ImageNewer(device, header);
  return c;
}

UpdateAction Compare(const CInstrument& device, const ImageVersionNumbers& image, bool allowDowngrade) {
  // A module whose version could not be read gets the image: it is the
  // only sound firmware known for it.
  if (!KnownVersion(device)) return UpdateAction::Update;
  const int running = device.fwmajor_ver * 256 + device.fwminor_ver;
  const int offered = image.major * 256 + image.minor;
  if (offered > running) return UpdateAction::Update;
  if (offered == running) return UpdateAction::Current;
  return allowDowngrade ? UpdateAction::Downgrade : UpdateAction::NewerInstalled;
}

}  // namespace

const char* UpdateActionName(UpdateAction action) {
  switch (action) {
    case UpdateAction::Update: return "update";
    case UpdateAction::Downgrade: return "downgrade";
    case UpdateAction::Current: return "current";
    case UpdateAction::NewerInstalled: return "newer-installed";
    case UpdateAction::NoImage: return "no-image";
    case UpdateAction::NotInDebugMode: return "not-in-debug-mode";
    case UpdateAction::InUse: return "in-use";
  }
  return "no-image";
}

UpdateCandidate UpdateCandidateOf(const CTavrelApp& app, const SelectedModule& module,
                                  const UpdateChoices& choices,
                                  const std::vector<UnfinishedWrite>& unfinished) {
  UpdateCandidate c = Described(module);
  c.action = UpdateAction::NoImage;
  const std::string folder = UpdateImageFolder(choices);
  if (c.product.empty()) {
    c.reason = "no default image: the module has no record in TAVREL.DAT";
    return c;
  }
  const std::optional<std::string> image =
      NamesAFile(c.product) ? DefaultImageIn(folder, module) : std::nullopt;
  if (!image) {
    c.reason = "no default image: " + JoinPath(folder, c.product + ".LOD") + " not found";
    return c;
  }
  c.image = *image;
  // Every check a load makes before it erases, with its message.
  CFileHeader header;
  BodySummary body;
  Diagnostic fault;
  const UniqueFile file =
      CheckFileForSend(*module.device, c.image, kSendNewFirmware, app.m_nAccessLevel, header, fault, &body);
  if (!file) {
    if (fault) ShowDiagnostic(fault);
    c.code = fault.code;
    c.reason = c.image + " is not a sound load image for this module";
    if (c.code != 0) c.reason += ": message " + std::to_string(c.code) + ", " + LoadString(c.code);
    return c;
  }
  // Compared is the version the module will report once it runs the image.
  const std::optional<ImageVersionNumbers> offered = ImageVersionOf(header, body);
  if (!offered) {
    c.reason = c.image + " gives no firmware version: neither a parameter block nor FW_VERSION";
    return c;
  }
  c.imageVersion = std::to_string(offered->major) + "." + std::to_string(offered->minor);
  c.imageModel = header.GetModelID();
  c.imageNewer = ImageNewer(*module.device, header);
  c.action = Compare(*module.device, *offered, choices.allowDowngrade);
  // What the module says of its version is no proof of a sound image: a
  // write of it that did not complete, or its own checksum, says otherwise,
  // and the image goes in again.
  if (c.action == UpdateAction::Current) {
    const std::string host = HostName();
    const bool broken =
        std::any_of(unfinished.begin(), unfinished.end(), [&](const UnfinishedWrite& w) {
          return w.host == host && w.position == c.position;
        });
    std::string checksumNote;
    if (broken) {
      c.action = UpdateAction::Update;
      c.reason = "an earlier write of it did not complete";
    } else if (CheckModuleChecksum(module, checksumNote) == ModuleChecksum::Error) {
      c.action = UpdateAction::Update;
      c.reason = checksumNote;
    }
  }
  ApplySignaturePolicy(c);  // a row whose image the policy refuses is never written
  return c;
}

std::vector<UnfinishedWrite> UnfinishedWritesOfHistory() {
  return UnfinishedWrites(HistoryFilePath(CurrentSettings()));
}

std::vector<UpdateCandidate> UpdateCandidates(const CTavrelApp& app, const UpdateChoices& choices) {
  const std::vector<UnfinishedWrite> unfinished = UnfinishedWritesOfHistory();
  std::vector<UpdateCandidate> rows;
  const InstrumentLines lines = BuildInstrumentLines(g_DevArray, g_DataBase);
  const bool multiFrame = g_DevArray.IsMultiFrame() != 0;
  for (std::size_t i = 0; i < lines.supported.size(); ++i) {
    const int index = lines.supported[i].deviceIndex;
    CInstrument* device = g_DevArray.GetDevice(index);
    if (device == nullptr) continue;
    const SelectedModule module{index, device, g_DevArray.GetRecord(index), multiFrame};
    const ConcernedModule concerned(module);
    rows.push_back(UpdateCandidateOf(app, module, choices, unfinished));
    rows.back().listPosition = static_cast<int>(i);
  }
  for (const ListLine& line : lines.unsupported) {
    CInstrument* device = g_DevArray.GetDevice(line.deviceIndex);
    if (device == nullptr) continue;
    // Not in the upper list: no position there.
    const SelectedModule module{line.deviceIndex, device, g_DevArray.GetRecord(line.deviceIndex),
                                multiFrame};
    const ConcernedModule concerned(module);
    rows.push_back(LowerListCandidate(module, choices));
  }
  return rows;
}

std::string UpdateArchivePath(const std::string& folder, const UpdateCandidate& candidate,
                              std::time_t now) {
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  // A control character of the product's name stays out of the file name.
  const std::string base = EscapedText(candidate.product) + "-" +
                           (candidate.serial.empty() ? "unknown" : candidate.serial) + "-" +
                           (candidate.version.empty() ? "unknown" : candidate.version) + "-" + stamp;
  for (int n = 1;; ++n) {
    const std::string path =
        JoinPath(folder, base + (n == 1 ? "" : "-" + std::to_string(n)) + ".LOD");
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return path;
  }
}

}  // namespace tavrel

/*
 * Decides, for each module, whether a firmware update applies and, if not, why. Each row describes
 * the module, finds a default image named after its product, runs the send-time checks on that
 * image and compares versions. UpdateCandidates walks the supported lines with their positions and
 * adds the unsupported ones as NotInDebugMode rows. UpdateArchivePath names a fresh archive file
 * from product, serial, version and a UTC time stamp.
 */
#include "operations/UpdateCandidates.h"

#include <sys/stat.h>

#include "app/TavrelApp.h"
#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "instrument/SendFileCheck.h"
#include "lodfile/FileHeader.h"
#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "modules/ModuleRecord.h"
#include "operations/CommandFileDialogs.h"
#include "operations/FirmwareTrustGuard.h"
#include "operations/InstrumentLists.h"
#include "operations/SelectedModules.h"
#include "operations/UpdateChoices.h"
#include "platform/PathLookup.h"
#include "report/ErrorReporting.h"
#include "report/StringTable.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {

bool KnownVersion(const CInstrument& device) {
  // The revision text "*.*" marks a version that could not be read.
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
  // The serial is shown only for message-based modules that have a record and a serial other than
  // 0xFFFFFFFF; otherwise the field stays empty.
  if (record != nullptr && device.messageBased != 0 && device.serialnumber != 0xFFFFFFFF)
    c.serial = SerialNumberToText(device.serialnumber);
  if (KnownVersion(device))
    c.version = std::to_string(device.fwmajor_ver) + "." + std::to_string(device.fwminor_ver);
  return c;
}

// A name from TAVREL.DAT that could reach outside the folder names no image.
bool NamesAFile(const std::string& product) {
  // Rejecting any '/' or ".." keeps product + ".LOD" inside the image folder; an empty product
  // names nothing.
  return !product.empty() && product.find('/') == std::string::npos &&
         product.find("..") == std::string::npos;
}

UpdateAction Compare(const CInstrument& device, const CFileHeader& image, bool allowDowngrade) {
  // A module whose version could not be read gets the image: it is the
  // only sound firmware known for it.
  if (!KnownVersion(device)) return UpdateAction::Update;
  // Versions compare as major*256+minor, so 2.10 (522) is newer than 1.255 (511); this ordering
  // holds while minor stays below 256.
  const int running = device.fwmajor_ver * 256 + device.fwminor_ver;
  const int offered = image.GetVersionMajor() * 256 + image.GetVersionMinor();
  if (offered > running) return UpdateAction::Update;
  if (offered == running) return UpdateAction::Current;
  // An older image counts as a downgrade only when allowed; otherwise the module is reported as
  // running newer firmware.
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
  }
  // Reached only for a value outside the enumerators, which then reads as no-image.
  return "no-image";
}

UpdateCandidate UpdateCandidateOf(const CTavrelApp& app, const SelectedModule& module,
                                  const UpdateChoices& choices) {
  UpdateCandidate c = Described(module);
  c.listPosition = module.position;
  // NoImage stays the action on every early return below; only an image that passes the open
  // reaches the version comparison.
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
  LastErrorCode shown;
  // Uses the same mode and access level as a new-firmware load; header is filled here and read
  // only when the open succeeded.
  const UniqueFile file =
      OpenFileForSend(*module.device, c.image, kSendNewFirmware, app.m_nAccessLevel, header);
  if (!file) {
    c.code = shown.Code();
    c.reason = c.image + " is not a sound load image for this module";
    // A nonzero code from the failed open adds its number and its string-table text to the reason.
    if (c.code != 0) c.reason += ": message " + std::to_string(c.code) + ", " + LoadString(c.code);
    return c;
  }
  c.imageVersion = header.GetVersion();
  c.imageModel = header.GetModelID();
  c.action = Compare(*module.device, header, choices.allowDowngrade);
  ApplySignaturePolicy(c);  // trust guard
  return c;
}

std::vector<UpdateCandidate> UpdateCandidates(const CTavrelApp& app, const UpdateChoices& choices) {
  std::vector<UpdateCandidate> rows;
  const InstrumentLines lines = BuildInstrumentLines(g_DevArray, g_DataBase);
  const bool multiFrame = g_DevArray.IsMultiFrame() != 0;
  // i, the index among the supported lines, is taken as the module's upper-list position.
  for (std::size_t i = 0; i < lines.supported.size(); ++i) {
    const int index = lines.supported[i].deviceIndex;
    CInstrument* device = g_DevArray.GetDevice(index);
    if (device == nullptr) continue;
    const SelectedModule module{static_cast<int>(i), index, device, g_DevArray.GetRecord(index),
                                multiFrame};
    rows.push_back(UpdateCandidateOf(app, module, choices));
  }
  for (const ListLine& line : lines.unsupported) {
    CInstrument* device = g_DevArray.GetDevice(line.deviceIndex);
    if (device == nullptr) continue;
    // Not in the upper list: no position there.
    const SelectedModule module{-1, line.deviceIndex, device, g_DevArray.GetRecord(line.deviceIndex),
                                multiFrame};
    // Unsupported modules get only the description and NotInDebugMode; no image is looked up for
    // them.
    UpdateCandidate c = Described(module);
    c.action = UpdateAction::NotInDebugMode;
    rows.push_back(std::move(c));
  }
  return rows;
}

std::string UpdateArchivePath(const std::string& folder, const UpdateCandidate& candidate,
                              std::time_t now) {
  // gmtime_r gives UTC, so the stamp, in compact ISO 8601 basic form ending in Z, does not depend
  // on the local time zone.
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = candidate.product + "-" +
                           (candidate.serial.empty() ? "unknown" : candidate.serial) + "-" +
                           (candidate.version.empty() ? "unknown" : candidate.version) + "-" + stamp;
  // Tries base.LOD, then base-2.LOD, base-3.LOD and so on, returning the first path that lstat
  // fails on; the loop has no upper bound.
  for (int n = 1;; ++n) {
    const std::string path =
        JoinPath(folder, base + (n == 1 ? "" : "-" + std::to_string(n)) + ".LOD");
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return path;
  }
}

}  // namespace tavrel

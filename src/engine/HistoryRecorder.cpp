#include "engine/HistoryRecorder.h"

#include <cstdio>
#include <filesystem>

#include "instrument/Instrument.h"
#include "lodfile/FileHeader.h"
#include "modules/ModuleRecord.h"
#include "history/HistoryJournal.h"
#include "engine/InstrumentLists.h"
#include "engine/SelectedModules.h"
#include "platform/FileDigest.h"
#include "platform/HistoryFile.h"
#include "platform/Settings.h"
#include "platform/StdioFile.h"
#include "platform/UserAndHost.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {

HistoryFileUse FileUse(const std::string& path) {
  // A name relative to the working directory would mean nothing later.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  HistoryFileUse use{error ? path : absolute.lexically_normal().string(), std::nullopt,
                     std::nullopt};
  if (const auto digest = DigestFile(path)) {
    use.size = digest->size;
    use.sha256 = digest->sha256;
  }
  return use;
}

// The header of a file the module has just taken whole, so it reads
// without a message.
std::optional<CFileHeader> HeaderOf(const std::string& path) {
  const UniqueFile file = OpenFile(path, "rb");
  if (!file) return std::nullopt;
  CFileHeader header;
  if (header.Read(file.get()) != CFileHeader::ReadResult::Valid) return std::nullopt;
  return header;
}

}  // namespace

HistoryRecorder::HistoryRecorder(std::string command, bool writes, bool dryRun, bool withoutHistory,
                                 const std::vector<SelectedModule>& modules)
    : command_(std::move(command)),
      writesModules_(writes),
      dryRun_(dryRun),
      withoutHistory_(withoutHistory),
      checksums_(nullptr, [this](int frame, int slot, const ChecksumReading& reading) {
        for (Module& m : modules_)
          if (!m.settled && m.record.frame == frame && m.record.slot == slot) m.record.checksum = reading;
      }) {
  const std::string user = LoginName();
  const std::string host = HostName();
  modules_.reserve(modules.size());
  for (const SelectedModule& m : modules) {
    Module entry;
    entry.deviceIndex = m.deviceIndex;
    HistoryRecord& r = entry.record;
    r.user = user;
    r.host = host;
    r.command = command_;
    r.position = m.PositionText();
    r.frame = m.device->framenum;
    r.slot = m.device->slotnum;
    r.modelCode = m.device->modelCode;
    if (m.record != nullptr && m.record->Nomenclature() != nullptr)
      r.product = m.record->Nomenclature();
    r.serialNumber = SerialNumberToText(m.device->serialnumber);
    r.versionBefore = KnownVersion(m.device->fwmajor_ver, m.device->fwminor_ver);
    modules_.push_back(std::move(entry));
  }
}

void HistoryRecorder::Message(int deviceIndex, unsigned code) {
  if (Module* m = Find(deviceIndex)) m->record.messages.push_back(code);
}

std::string HistoryRecorder::VersionBefore(int deviceIndex) {
  const Module* m = Find(deviceIndex);
  return m != nullptr ? m->record.versionBefore : std::string();
}

HistoryRecorder::Module* HistoryRecorder::Find(int deviceIndex) {
  for (Module& m : modules_)
    if (m.deviceIndex == deviceIndex) return &m;
  return nullptr;
}

void HistoryRecorder::UseFile(int deviceIndex, const std::string& path) {
  if (Module* m = Find(deviceIndex)) m->filePath = path;
}

void HistoryRecorder::ArchiveWritten(int deviceIndex, const std::string& path) {
  // Digested now: a later module's failure must not change what is said
  // about this archive.
  if (Module* m = Find(deviceIndex)) m->record.archive = FileUse(path);
}

bool HistoryRecorder::Writing(int deviceIndex, std::uint32_t serialNumber, const std::string& kept,
                              const std::string& reason) {
  Module* m = Find(deviceIndex);
  if (m == nullptr) return true;
  HistoryRecord& r = m->record;
  // A rollback is a write of its own: its start is on record before its
  // erase, and the start-up warning names its source, the run's archive.
  if (m->writing && !r.writeId.empty()) {
    HistoryRecord ended = r;
    ended.time = HistoryTimeNow();
    ended.result = ModuleOutcomeName(ModuleOutcome::Failed);
    ended.versionAfter.clear();
    ended.serialNumberAfter.clear();
    if (!m->filePath.empty()) ended.file = FileUse(m->filePath);
    Append(ended);
  }
  m->writing = true;
  r.serialNumberAfter = SerialNumberToText(serialNumber);
  // The reason keeps a rollback's id apart from the failed write's, begun
  // in the same second.
  r.writeId = NewHistoryWriteId(deviceIndex) + (reason.empty() ? "" : "-" + reason);
  r.kept = FileUse(kept);
  r.reason = reason;
  HistoryRecord started = r;
  started.time = HistoryTimeNow();
  started.result = kHistoryWriting;
  const HistoryWriter writer = ThisHistoryWriter(r.host, r.writeId);
  started.bootId = writer.bootId;
  started.processStart = writer.processStart;
  if (!reason.empty()) started.file = FileUse(kept);
  else if (!m->filePath.empty()) started.file = FileUse(m->filePath);
  return Append(started) || withoutHistory_;
}

void HistoryRecorder::Partial(int deviceIndex) {
  if (Module* m = Find(deviceIndex)) m->record.partial = m->writing;
}

void HistoryRecorder::KeptFor(int deviceIndex, const std::string& kept) {
  if (Module* m = Find(deviceIndex)) m->record.kept = FileUse(kept);
}

void HistoryRecorder::Verified(int deviceIndex, const VerifyResult& verify) {
  if (Module* m = Find(deviceIndex)) m->record.verify = verify;
}

void HistoryRecorder::SignedBy(int deviceIndex, const std::string& signer) {
  if (Module* m = Find(deviceIndex)) m->record.signedBy = signer;
}

const HistoryRecord& HistoryRecorder::Settle(int deviceIndex, ModuleOutcome outcome,
                                            const std::string& note) {
  Module* m = Find(deviceIndex);
  if (m == nullptr || m->settled) return m != nullptr ? m->record : none_;
  m->settled = true;
  HistoryRecord& r = m->record;
  r.time = HistoryTimeNow();
  r.result = ModuleOutcomeName(outcome);
  r.note = note;
  if (!m->filePath.empty()) r.file = FileUse(m->filePath);

  // The versions after: what the module took, read from the file it took;
  // a module whose write failed part-way is in no known state.
  if (!writesModules_ || outcome == ModuleOutcome::Skipped) {
    r.versionAfter = r.versionBefore;
  } else if (outcome == ModuleOutcome::Failed) {
    if (!m->writing) r.versionAfter = r.versionBefore;
    r.serialNumberAfter.clear();
    // The kept image as it is now, when it is still there to restore from.
    if (r.kept) r.kept = FileUse(r.kept->path);
    if (r.kept && !r.kept->size) r.kept.reset();
  } else {
    r.kept.reset();  // a completed write keeps no image
    if (m->filePath.empty()) {
      r.versionAfter = r.versionBefore;  // its own image came back with a new serial number
    } else if (const auto header = HeaderOf(m->filePath)) {
      r.versionAfter = header->GetVersion();
      // An archive goes back with the serial number it was made with.
      if (r.serialNumberAfter.empty()) r.serialNumberAfter = header->GetSerialNumber();
    }
  }
  Append(r);
  return r;
}

bool HistoryRecorder::Append(const HistoryRecord& record) {
  // A rehearsal changed nothing: the history tells only what was done.
  if (dryRun_) return true;
  JournalHistoryRecord(record);
  const std::string path = HistoryFilePath(CurrentSettings());
  std::string error;
  if (AppendHistoryLine(path, HistoryLine(record), error)) return true;
  if (warned_) return false;
  warned_ = true;
  MessageBoxContent box;
  box.text = "The history file could not be written (" + error +
             (writesModules_ && !withoutHistory_
                  ? "); no module is written without a record of it (--without-history goes on without one)."
                  : "); the command goes on without it.");
  box.caption = "Tavrel - Warning";
  box.buttons = MessageButtons::Ok;
  box.icon = MessageIcon::Exclamation;
  Ui().ShowMessageBox(box);
  return false;
}

}  // namespace tavrel

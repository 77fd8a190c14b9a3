// A simulated mainframe with three modules of one type in their debuggers
// (MF slots 2, 4 and 6, in the upper list) and one running its firmware
// (slot 8, lower list), the application object, a start directory with
// TAVREL.DAT, FIRMWARE and ARCHIVE, a private temporary folder, and the
// scripted port with the lists filled: what the firmware commands run on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "RecordingPort.h"
#include "ScopedEnv.h"
#include "SimMainframe.h"
#include "TempDir.h"
#include "app/TavrelApp.h"
#include "instrument/Instrument.h"
#include "modules/DevArray.h"

namespace tavrel::test {

// Serial numbers with one letter: B000002 is Serial('B', 2).
constexpr std::uint32_t Serial(char letter, std::uint32_t number) {
  return static_cast<std::uint32_t>(letter - 'A') << 27 | 31u << 22 | number;
}

// The whole content of a file.
std::string ReadText(const std::string& path);

// Outcomes with the image a failed write kept named "KEPT" when it is in
// archiveDir, where a restore takes it from.
inline std::vector<std::string> KeptNamed(std::vector<std::string> outcomes, const std::string& archiveDir) {
  const std::string folder = archiveDir + "/";
  for (std::string& o : outcomes) {
    const std::size_t at = o.find(folder);
    if (at == std::string::npos) continue;
    const std::size_t end = o.find(".LOD", at);
    if (end == std::string::npos || ReadText(o.substr(at, end + 4 - at)).empty()) continue;
    o.replace(at, end + 4 - at, "KEPT");
  }
  return outcomes;
}

// The port of these tests: also runs a check when a load progress dialog
// opens (the moment a module's flash is about to be written).
class CommandPort : public RecordingPort {
 public:
  void OpenLoadProgress(const LoadProgressContent& content) override {
    if (onLoadStart) onLoadStart();
    RecordingPort::OpenLoadProgress(content);
  }
  // "slot outcome[: note]" for each module's end, in the order reported.
  void ReportModuleOutcome(int deviceIndex, ModuleOutcome outcome,
                           const std::string& note) override {
    const CInstrument* device = g_DevArray.GetDevice(deviceIndex);
    static const char* const kNames[] = {"complete", "failed", "skipped"};
    outcomes.push_back(std::to_string(device != nullptr ? device->slotnum : -1) + " " +
                       kNames[static_cast<int>(outcome)] + (note.empty() ? "" : ": " + note));
  }
  void SetArchiveBlockCount(int blocks) override {
    if (onArchiveBlock) onArchiveBlock(blocks);
    RecordingPort::SetArchiveBlockCount(blocks);
  }
  // The window's re-enabling and the rescan, in the order they came.
  void EnableMainWindow(bool enable) override {
    if (enable) windowSteps.push_back("Enable");
    RecordingPort::EnableMainWindow(enable);
  }
  void OpenScanningDialog() override {
    windowSteps.push_back("Rescan");
    RecordingPort::OpenScanningDialog();
  }
  std::vector<std::string> windowSteps;
  std::function<void()> onLoadStart;
  std::function<void(int)> onArchiveBlock;
  std::vector<std::string> outcomes;
};

class CommandWorld : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kBase = 0x4020000;
  static constexpr std::size_t kImageSize = 0x100;
  static constexpr std::uint16_t kModelWord = 0x101;
  static constexpr std::uint16_t kFileOptions = 0x00A5;  // carried by the firmware file

  CommandWorld();
  ~CommandWorld() override;

  // The image each module holds at first: version 3.4, options 3.
  static std::vector<std::uint8_t> FirstImage(int slot);
  // The image of the firmware file with these values put in.
  static std::vector<std::uint8_t> NewImage(std::uint32_t serial, std::uint16_t options);

  // Sets a fault of a module (before Start): tavrel-sim fault.
  void Fault(int slot, const std::vector<std::string>& kindAndValue);
  // Loads the simulator, scans and fills the lists; the transcript starts
  // empty after it.
  void Start();
  // Ends every session, cycles the mainframe's power and scans again.
  void PowerCycle();

  // Highlights the upper-list entries of these slots.
  void Select(std::initializer_list<int> slots);
  const CInstrument* Device(int slot) const;

  std::vector<std::uint8_t> Flash(int slot) const;  // the image range
  std::uint32_t FlashSerial(int slot) const;
  std::uint16_t FlashOptions(int slot) const;

  // A .LOD file in the start directory with a LOAD header and the body.
  std::string WriteLod(const std::string& relative, const std::string& header,
                       const std::vector<std::uint8_t>& image) const;
  std::string FirmwareFile() const { return start / "FIRMWARE/XQV-101.LOD"; }
  // The firmware file's LOAD header.
  static const char* FirmwareHeader();
  std::string ArchiveDir() const { return start / "ARCHIVE"; }

  // Texts of the message boxes, in order.
  std::vector<std::string> Boxes() const;
  // The transcript without the progress details: file dialogs, questions,
  // dialogs, errors, the rescan, and the boxes.
  std::vector<std::string> Steps() const;
  bool Rescanned() const { return !port.EventsOf("ScanOpen").empty(); }
  // Whatever the commands left in the temporary folder.
  std::vector<std::string> TemporaryFiles() const;

  TempDir start;
  SimMainframe mf;
  TempDir tmp;
  ScopedEnv tmpdir{"TMPDIR", tmp.Path().c_str()};
  CommandPort port;
  CTavrelApp app;

 private:
  std::string previousStartDir_;
  std::string previousFirmwareDir_;
  std::string previousDir_;
};

}  // namespace tavrel::test

/*
 * Builds the default simulated mainframe and writes it into the SimDirectory. It has a single
 * frame 0 with three modules: a maker's module in debug mode at slot 2, one running its
 * application at slot 4, and another maker's register-based module at slot 6. MakersModule fills
 * the fields the two maker's modules share, and the caller then sets mode, firmware and serial.
 * The mainframe is saved first, then flash images are built and installed for the two maker's
 * modules only.
 */
#include "tool/DefaultMainframe.h"

#include "model/FirmwareImage.h"
#include "model/MainframeFile.h"
#include "model/PowerCycle.h"
#include "model/SerialText.h"
#include "values/MakerId.h"

namespace tavrel::sim {
namespace {

ModuleDesc MakersModule(int slot, std::uint16_t model, const char* debugger, const char* application) {
  ModuleDesc m;
  m.slot = slot;
  // The address is eight times the slot, so slot 2 gets 16 and slot 4 gets 32. The hand-built
  // module at slot 6 follows the same rule with 48.
  m.address = slot * 8;
  m.manufacturerId = static_cast<std::uint16_t>(MAKER_VXI_ID);
  m.modelCode = model;
  m.deviceClass = DeviceClass::Message;
  m.debuggerId = debugger;
  m.applicationId = application;
  m.hardware = Version{1, 0};
  m.flashSize = 0x10000;
  return m;
}

}  // namespace

void WriteDefaultMainframe(const SimDirectory& directory) {
  Mainframe mf;
  FrameDesc frame;
  frame.number = 0;

  ModuleDesc debug = MakersModule(2, 0x101, "DEBUGGER 1.6", "XQV-101 DIGITIZER {version}");
  debug.mode = Mode::Debug;
  debug.firmware = Version{1, 2};
  frame.modules.push_back(debug);

  ModuleDesc running = MakersModule(4, 0x102, "DEBUGGER 2.0", "XQV-102 SOURCE {version}");
  running.mode = Mode::Application;
  running.firmware = Version{2, 1};
  running.serial = *ParseSerialText("AB01234");
  frame.modules.push_back(running);

  ModuleDesc other;
  other.slot = 6;
  other.address = 48;
  other.manufacturerId = 3000;
  other.modelCode = 0x055;
  other.deviceClass = DeviceClass::Register;
  other.manufacturerName = "Other maker";
  frame.modules.push_back(other);

  mf.frames.push_back(frame);
  directory.Save(mf);

  // The image base comes from the module's own fields through ImageBase, and each firmware version
  // part is narrowed to one byte. Each module passes its own seed (101 and 102).
  auto image = [](const ModuleDesc& m, std::uint32_t serial, std::uint32_t seed) {
    ImageSpec spec;
    spec.base = ImageBase(m);
    spec.size = 0x2000;
    spec.modelWord = m.modelCode;
    spec.firmwareMajor = static_cast<std::uint8_t>(m.firmware.major);
    spec.firmwareMinor = static_cast<std::uint8_t>(m.firmware.minor);
    spec.serial = serial;
    spec.seed = seed;
    return BuildImage(spec);
  };
  // The debug module is given no serial field, so its serial exists only inside its image. The
  // running module's image repeats running.serial. The || stops at the first install that fails.
  if (!InstallImage(directory, debug, image(debug, *ParseSerialText("B001234"), 101)) ||
      !InstallImage(directory, running, image(running, running.serial, 102)))
    throw DescriptionError(directory.Path() + ": flash files cannot be written");
}

}  // namespace tavrel::sim

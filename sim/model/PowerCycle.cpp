/*
 * Simulates power-up of the mainframe's message-based modules from their flash contents.
 * PowerCycle runs inside SimDirectory::Update, so reading the description, changing each module
 * and rewriting it all happen under the directory lock. ReportedSerial and InstallImage only read
 * or write a module's flash at ImageBase and leave the description alone.
 */
#include "model/PowerCycle.h"

#include "model/FirmwareImage.h"

namespace tavrel::sim {

void PowerCycle(const SimDirectory& directory) {
  directory.Update([&](Mainframe& mainframe) {
    for (auto& frame : mainframe.frames) {
      for (auto& m : frame.modules) {
        if (!m.IsMessageBased() || !m.HasFlash()) continue;
        const ImageState state = InspectImage(directory.FlashOf(m), ImageBase(m));
        // An unsound image changes only the mode; firmware, serial and model code keep their
        // previous values.
        if (!state.Sound()) {
          m.mode = Mode::Debug;
          continue;
        }
        m.mode = Mode::Application;
        m.firmware = Version{state.block.firmwareMajor, state.block.firmwareMinor};
        m.serial = state.block.serial;
        // A32 modules carry the whole model word; others its low 12 bits.
        m.modelCode = m.memorySpace == 3 ? state.block.modelWord
                                         : static_cast<std::uint16_t>(state.block.modelWord & 0x0FFF);
      }
    }
  });
}

std::uint32_t ReportedSerial(const ModuleDesc& module, const Flash& flash) {
  // Debug mode reads the parameter block from flash on every call, so a newly installed image
  // shows its serial before any power cycle.
  if (module.mode == Mode::Debug && module.HasFlash()) {
    const auto block = flash.Read(ImageBase(module), kParameterBlockSize);
    return DecodeParameterBlock(block.data()).serial;
  }
  return module.serial;
}

bool InstallImage(const SimDirectory& directory, const ModuleDesc& module,
                  const std::vector<std::uint8_t>& image) {
  Flash flash = directory.FlashOf(module);
  return flash.Store(ImageBase(module), image.data(), image.size());
}

}  // namespace tavrel::sim

/*
 * Gives the slot-0 controller its fixed description and finds modules and frames in a Mainframe;
 * the free functions derive resource names, the image base, the "ID?" text and flash file names
 * from a ModuleDesc.
 */
#include "model/Mainframe.h"

#include <cstdlib>

#include "values/MakerId.h"
#include "values/Position.h"

namespace tavrel::sim {

Mainframe::Mainframe() {
  controller.frame = 0;
  controller.slot = 0;
  controller.address = 0;
  controller.manufacturerId = static_cast<std::uint16_t>(MAKER_VXI_ID);
  controller.modelCode = 0x001;
  controller.deviceClass = DeviceClass::Message;
  controller.mode = Mode::Application;
  controller.applicationId = "XQV900 SLOT-0 CONTROLLER";
  controller.modelName = "Slot-0 controller";
}

std::vector<const ModuleDesc*> Mainframe::AllModules() const {
  std::vector<const ModuleDesc*> all{&controller};
  for (const auto& frame : frames)
    for (const auto& module : frame.modules) all.push_back(&module);
  return all;
}

ModuleDesc* Mainframe::Find(int frame, int slot) {
  // Frame 0, slot 0 is answered by the controller and is never searched for in frames.
  if (frame == 0 && slot == 0) return &controller;
  for (auto& f : frames)
    if (f.number == frame)
      for (auto& m : f.modules)
        if (m.slot == slot) return &m;
  return nullptr;
}

const ModuleDesc* Mainframe::Find(int frame, int slot) const {
  return const_cast<Mainframe*>(this)->Find(frame, slot);
}

const FrameDesc* Mainframe::Frame(int number) const {
  for (const auto& f : frames)
    if (f.number == number) return &f;
  return nullptr;
}

std::string ResourceName(const Mainframe& mainframe, const ModuleDesc& module) {
  const FrameDesc* frame = mainframe.Frame(module.frame);
  const bool gpib = frame != nullptr && frame->gpibVxi;
  return std::string(gpib ? "GPIB-VXI" : "VXI") + std::to_string(module.frame) +
         "::" + std::to_string(module.address) + "::INSTR";
}

std::uint32_t ImageBase(const ModuleDesc& module) {
  if (module.imageBase) return *module.imageBase;
  // The debuggers of generation 1 from version 5 on keep the image lower.
  const auto pos = module.debuggerId.find("1.");
  if (pos != std::string::npos && std::atoi(module.debuggerId.c_str() + pos + 2) >= 5)
    return 0x4020000;
  return 0x4200000;
}

std::string IdentityText(const ModuleDesc& module) {
  // In debug mode the debugger text is answered as it stands, with no {version} replacement.
  if (module.mode == Mode::Debug) return module.debuggerId;
  std::string text = module.applicationId;
  const std::string version =
      std::to_string(module.firmware.major) + "." + std::to_string(module.firmware.minor);
  // Each search starts after the text just inserted, so an inserted version is never scanned
  // again; firmware 2.7 turns "APP {version}" into "APP 2.7".
  for (auto pos = text.find("{version}"); pos != std::string::npos;
       pos = text.find("{version}", pos + version.size()))
    text.replace(pos, 9, version);
  return text;
}

std::string PositionName(const ModuleDesc& module) {
  return SlotName(module.frame, module.slot);
}

std::string DefaultFlashFile(int frame, int slot) {
  return "frame" + std::to_string(frame) + "-slot" + std::to_string(slot) + ".flash";
}

}  // namespace tavrel::sim

// The description of a simulated VXI mainframe: the controller, the frames
// and the modules in them, as mainframe.yaml states them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Faults.h"

namespace tavrel::sim {

enum class DeviceClass { Memory = 0, Extended = 1, Message = 2, Register = 3 };
enum class Mode { Debug, Application };
enum class ControllerKind { Plain, Vilk };

struct Version {
  int major = 0;
  int minor = 0;
  bool operator==(const Version&) const = default;
};

struct ModuleDesc {
  int frame = 0;
  int slot = 0;
  int address = 0;  // VXI logical address, the number in the resource name
  std::uint16_t manufacturerId = 0;
  std::uint16_t modelCode = 0;
  std::uint16_t memorySpace = 1;  // 1 A16, 2 A24, 3 A32
  DeviceClass deviceClass = DeviceClass::Message;
  std::string manufacturerName;
  std::string modelName;
  Mode mode = Mode::Application;
  std::string debuggerId;     // "ID?" reply in debug mode
  std::string applicationId;  // "ID?" reply of the application; {version} is replaced
  Version firmware;
  Version hardware;
  std::uint32_t serial = 0;
  std::optional<std::uint32_t> imageBase;  // else follows the debugger version
  std::uint32_t flashSize = 0;             // 0: the module has no firmware flash
  std::string flashFile;                   // relative to the directory; empty: default name
  Faults faults;
  int line = 0;  // where it is described, for messages

  bool IsMessageBased() const { return deviceClass == DeviceClass::Message; }
  bool HasFlash() const { return flashSize > 0; }
};

struct FrameDesc {
  int number = 0;
  bool gpibVxi = false;  // reached through a GPIB-VXI interface
  std::vector<ModuleDesc> modules;
};

struct Mainframe {
  ControllerKind controllerKind = ControllerKind::Plain;
  std::string visaConfig = "visa.ini";  // Vilk only; relative to the directory
  ModuleDesc controller;                // slot 0 of frame 0
  bool realTimeouts = false;            // time-outs last the session time-out for real
  std::vector<FrameDesc> frames;

  Mainframe();

  // Every resource: the controller first, then the modules in file order.
  std::vector<const ModuleDesc*> AllModules() const;
  ModuleDesc* Find(int frame, int slot);
  const ModuleDesc* Find(int frame, int slot) const;
  const FrameDesc* Frame(int number) const;
};

// "VXI0::24::INSTR" or "GPIB-VXI1::16::INSTR".
std::string ResourceName(const Mainframe& mainframe, const ModuleDesc& module);

// Image base of a module in debug mode: the configured one, else 0x4020000
// for debugger generation 1 version 5 and up, else 0x4200000.
std::uint32_t ImageBase(const ModuleDesc& module);

// The "ID?" reply of the module in its current mode.
std::string IdentityText(const ModuleDesc& module);

// "MF/Slot-3".
std::string PositionName(const ModuleDesc& module);

// Default flash file name, "frame0-slot3.flash".
std::string DefaultFlashFile(int frame, int slot);

}  // namespace tavrel::sim

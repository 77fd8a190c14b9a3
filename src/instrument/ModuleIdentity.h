// The found-device record: one VXI instrument's VISA session, position,
// IDs, versions and debugger state. Plain data: copying copies every member,
// session and flags included; sessions are never closed by a record (they
// end with the resource-manager session).
#pragma once

#include <cstddef>
#include <cstdint>

#include "visa/VisaTypes.h"

namespace tavrel {

// Sizes of the buffers the command operations fill.
constexpr std::size_t kParameterBlockSize = 78;  // 77 bytes of block + 1
constexpr std::size_t kChecksumTextSize = 128;
constexpr std::size_t kEventTextSize = 101;

struct ModuleIdentity {
  // Room for a resource name, terminator included.
  static constexpr std::size_t kNameSize = 64;
  // Default record time-out, set each time a record is filled.
  static constexpr std::int32_t kDefaultTimeoutMs = 20000;

  // --- identity (filled by a scan) ------------------------------------------
  std::int32_t timeout = kDefaultTimeoutMs;  // ms, copied into the session before each message
  std::int32_t slotnum = -1;                 // -1: none, failed, or the slot-0 controller
  std::int32_t framenum = -1;                // 0 main frame, 1.. expansion frames
  char devname[kNameSize] = {};              // VISA resource name
  std::uint16_t fwmajor_ver = 0xFFFF;
  std::uint16_t fwminor_ver = 0xFFFF;
  std::uint16_t hwmajor_ver = 0xFFFF;
  std::uint16_t hwminor_ver = 0xFFFF;
  std::uint32_t serialnumber = 0xFFFFFFFF;
  std::uint16_t positionKey = 0;  // framenum * 13 + slotnum; sorted as signed 16-bit
  int debugMode = 0;              // runs its debug monitor
  int messageBased = 0;           // speaks the word-serial protocol
  // Found in a system of several frames: its progress titles name the frame.
  // Set by the scan that found it.
  bool severalFrames = false;
  std::uint16_t manufactureID = 0;
  std::uint16_t modelCode = 0;
  int locked = 0;  // we hold an exclusive VISA lock
  int isOpen = 0;  // the session is open
  ViSession session = VI_NULL;

  // --- debugger state (set by the debug-mode test) --------------------------
  int debuggerGeneration = 0;
  int debuggerVersion = 0;
  std::uint32_t imageBase = 0;
  char imageBaseName[32] = {};

  // Copies a resource name into devname. A name that does not fit is
  // refused (false, devname unchanged), never cut into another name.
  bool SetDeviceName(const char* name);
};

}  // namespace tavrel

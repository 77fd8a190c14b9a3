// Switching the mainframe off and on again.
#pragma once

#include <cstdint>
#include <vector>

#include "model/Flash.h"
#include "model/Mainframe.h"
#include "model/SimDirectory.h"

namespace tavrel::sim {

// Every message-based module with firmware flash starts its application
// when its image is sound, taking its firmware version, serial number and
// model code from the image's parameter block; with a bad image it stays in
// its debugger. Other modules keep what they were. mainframe.yaml is
// rewritten.
void PowerCycle(const SimDirectory& directory);

// The serial number a module reports: in debug mode the debugger reads it
// from the parameter block in flash; the application reports the one it
// found at power-up.
std::uint32_t ReportedSerial(const ModuleDesc& module, const Flash& flash);

// Writes an image into a module's flash at its image base.
bool InstallImage(const SimDirectory& directory, const ModuleDesc& module,
                  const std::vector<std::uint8_t>& image);

}  // namespace tavrel::sim

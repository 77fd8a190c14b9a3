// The VISA configuration file that the simulated resource manager writes
// and the simulated Vilk controller's VISA library reads: the resources the
// library may list.
//
//   ; written by tavrel-sim resman
//   [Resources]
//   Count=2
//   Resource0=VXI0::0::INSTR
//   Resource1=VXI0::24::INSTR
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrel::sim {

// False when the file cannot be written (it is replaced in one step).
bool WriteVisaConfig(const std::string& path, const std::vector<std::string>& resources);
// The resources named in the file; nullopt when there is no file.
std::optional<std::vector<std::string>> ReadVisaConfig(const std::string& path);

}  // namespace tavrel::sim

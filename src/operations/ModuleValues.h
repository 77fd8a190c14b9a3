// The serial number and option word that a writing command puts into each
// module, by upper-list position; a serial number of 0 leaves the module
// out. Also the question that settles them for Load and Archive and load.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "operations/FileNameTable.h"

namespace tavrel {

class CTavrelApp;
class SerialOptionForm;
struct SelectedModule;

struct ModuleValues {
  std::array<std::uint32_t, FileNameTable::kSize> serialNumber{};
  std::array<std::uint16_t, FileNameTable::kSize> optionWord{};
};

enum class ModuleAnswer {
  Accepted,  // values set: the module is to be written
  Declined,  // the user left it out (Cancel, No)
  Refused,   // it cannot be written as asked (message shown)
};

// For a module whose firmware file was chosen: with an accepted password at
// a privileged level the serial-number dialog, opened with the module's own
// serial number and option word; else the module's own serial number and
// option word 0 (a serial number that could not be read refuses the module:
// it is never written with a made-up one). Then, when a serial number is
// set, the confirmation. Sets the position's values (0 and 0 unless
// Accepted).
ModuleAnswer AskModuleValues(const CTavrelApp& app, SerialOptionForm& dialog,
                             const SelectedModule& module, const std::string& firmwarePath,
                             ModuleValues& values);

// Fills the dialog's module fields for one module.
void DescribeModule(SerialOptionForm& dialog, const CTavrelApp& app,
                    const SelectedModule& module);

}  // namespace tavrel

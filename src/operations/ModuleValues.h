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

// For a module whose firmware file was chosen: with an accepted password at
// a privileged level the serial-number dialog (which keeps the values of
// the module before), else the module's own serial number and option word
// 0; then, when a serial number is set, the confirmation. Sets the
// position's values (0 and 0 when the user declined).
void AskModuleValues(const CTavrelApp& app, SerialOptionForm& dialog,
                     const SelectedModule& module, const std::string& firmwarePath,
                     ModuleValues& values);

// Fills the dialog's module fields for one module.
void DescribeModule(SerialOptionForm& dialog, const CTavrelApp& app,
                    const SelectedModule& module);

}  // namespace tavrel

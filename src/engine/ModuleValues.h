// The question that settles the serial number and option word that Load and
// Archive and load write into a module.
#pragma once

#include <string>

namespace tavrel {

class CTavrelApp;
class SerialOptionForm;
struct ModulePlan;
struct SelectedModule;

enum class ModuleAnswer {
  Accepted,  // values set: the module is to be written
  Declined,  // the user left it out (Cancel, No)
  Refused,   // it cannot be written as asked (message shown)
  FileRefused,  // the send would refuse its file (message shown)
};

// For a module whose firmware file was chosen: with an accepted password at
// a privileged level the serial-number dialog, opened with the module's own
// serial number and option word; else the module's own serial number and
// option word 0 (a serial number that could not be read refuses the module:
// it is never written with a made-up one). Then, when a serial number is
// set, the confirmation. Sets the plan's values (0 and 0 unless Accepted).
ModuleAnswer AskModuleValues(const CTavrelApp& app, SerialOptionForm& dialog,
                             const SelectedModule& module, const std::string& firmwarePath,
                             ModulePlan& plan);

// Fills the dialog's module fields for one module.
void DescribeModule(SerialOptionForm& dialog, const CTavrelApp& app,
                    const SelectedModule& module);

}  // namespace tavrel

// A load's file that names another model than the module is refused as soon
// as it is chosen, with the message the send would give, before the user is
// asked anything about it. The send checks everything else itself.
#pragma once

#include <string>

namespace tavrel {

class CTavrelApp;
struct SelectedModule;

// False after message 153 when, at the standard level, the header's
// MODEL_ID is not the module's model (privileged levels may load another
// model's image); true otherwise, also when the header cannot be read (the
// load says why, in its turn).
bool ImageFitsModule(const CTavrelApp& app, const SelectedModule& module,
                     const std::string& firmwarePath);

}  // namespace tavrel

// viGetAttribute and viSetAttribute for the library's sessions. Each read
// writes exactly the attribute's own size: 1 byte for the termination
// character, 2 for the 16-bit attributes (slot, frame, IDs, classes,
// booleans), 4 for 32-bit ones, a string of at most 256 bytes for names.
#pragma once

#include "library/SessionTable.h"

namespace tavrel::sim {

ViStatus GetManagerAttribute(const ManagerSession& session, ViAttr attr, void* value);
ViStatus SetManagerAttribute(ManagerSession& session, ViAttr attr, ViAttrState value);
ViStatus GetInstrumentAttribute(const InstrumentSession& session, ViAttr attr, void* value);
ViStatus SetInstrumentAttribute(InstrumentSession& session, ViAttr attr, ViAttrState value);

}  // namespace tavrel::sim

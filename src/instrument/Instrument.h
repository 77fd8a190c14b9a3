// One found VXI instrument as the rest of the program holds it: the
// found-device record, filled by a scan, and the ways to talk to it (the
// word-serial channel, the command set and the two transfers), each a
// family of its own with its own result type.
#pragma once

#include "instrument/ArchiveReader.h"
#include "instrument/FirmwareSender.h"
#include "instrument/ModuleCommands.h"
#include "instrument/ModuleIdentity.h"
#include "instrument/WordSerialChannel.h"

namespace tavrel {

// Which scan fills a record: the first scan on the Vilk controller only
// switches message-based modules into their debugger.
enum class ScanPass { Normal, VilkFirst };

class CInstrument : public ModuleIdentity {
 public:
  // Fills the record from a resource name: opens and locks the session when
  // none is open, reads position and IDs, and for a message-based module
  // its debug state, versions or parameter block. A name that does not fit
  // devname leaves the record untouched and gives false.
  bool Init(const char* resourceName, ScanPass pass);

  WordSerialChannel Channel() { return WordSerialChannel(*this); }
  ModuleCommands Commands() { return ModuleCommands(*this); }
  ArchiveReader Archive() { return ArchiveReader(*this); }
  FirmwareSender Firmware() { return FirmwareSender(*this); }
};

}  // namespace tavrel

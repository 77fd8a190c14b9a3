#include "engine/LoadQuestionDetail.h"

#include "instrument/Instrument.h"
#include "engine/HeaderPeek.h"
#include "engine/InstrumentLists.h"
#include "engine/SelectedModules.h"

namespace tavrel {

std::string LoadQuestionDetail(const SelectedModule& module, const std::string& firmwarePath) {
  std::string now = FirmwareRevisionText(module.device->fwmajor_ver, module.device->fwminor_ver);
  if (now == "*.*") now = "unknown";
  // What the lists show as New Rev and the module reports once it runs it;
  // read without a word (the load checks the header itself once answered).
  std::string after = PeekHeaderValue(firmwarePath, "FW_VERSION:");
  if (after.empty()) after = "unknown";
  return "\n\nFile: " + firmwarePath + "\n" + module.TitleName() + ": firmware " + now +
         " now, " + after + " once loaded.";
}

}  // namespace tavrel

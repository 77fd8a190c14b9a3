/*
 * Refuses a load file at once when its header's MODEL_ID names a model other than the module's.
 */
#include "engine/FirstPassImageCheck.h"

#include <cstdlib>

#include "app/TavrelApp.h"
#include "instrument/Instrument.h"
#include "engine/HeaderPeek.h"
#include "engine/SelectedModules.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

bool ImageFitsModule(const CTavrelApp& app, const SelectedModule& module,
                     const std::string& firmwarePath) {
  // Any nonzero access level may load another model's image.
  if (app.m_nAccessLevel != 0) return true;
  const std::string text = PeekHeaderValue(firmwarePath, "MODEL_ID:");
  char* end = nullptr;
  const unsigned long model = std::strtoul(text.c_str(), &end, 10);
  // A missing value, or one that strtoul does not consume whole (such as "40X"), gives no verdict
  // here: the load reports it later.
  if (text.empty() || end == nullptr || *end != '\0') return true;
  if (model == module.device->modelCode) return true;
  ShowError(kErrNoMatch);
  return false;
}

}  // namespace tavrel

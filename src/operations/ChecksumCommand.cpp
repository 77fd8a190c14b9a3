// Checksum (32782): each highlighted module checks its own firmware; one box
// per module with its answer. Single pass, nothing written, no rescan.
#include <cstring>

#include "app/TavrelApp.h"
#include "instrument/Instrument.h"
#include "operations/BatchResult.h"
#include "operations/Commands.h"
#include "operations/SelectedModules.h"
#include "port/UiPort.h"

namespace tavrel {

namespace {
// The box shows at most this much of the module's checksum text.
constexpr std::size_t kShownChecksumLength = 19;
}  // namespace

void OnChecksum(CTavrelApp&) {
  const std::vector<SelectedModule> modules = HighlightedModules();
  BatchResult batch(modules, "checksum");
  for (const SelectedModule& module : modules) {
    batch.Concern(module);
    // The query fills a buffer of its own full size; only the box is short.
    char text[kChecksumTextSize] = {};
    const bool good = module.device->Commands().QueryChecksum(text);
    const std::string checksum(text, strnlen(text, kShownChecksumLength));

    MessageBoxContent box;
    box.text = std::string(good ? "No checksum error detected." : "Checksum Error Detected!") +
               "\r\nChecksum: " + checksum;
    box.caption = "Tavrel - Checksum";
    box.buttons = MessageButtons::Ok;
    // A warning only where there is something wrong.
    box.icon = good ? MessageIcon::Information : MessageIcon::Exclamation;
    box.ownedByMainWindow = true;
    Ui().ShowMessageBox(box);
    if (good)
      batch.Complete(module);
    else
      batch.Fail(module);
  }
}

}  // namespace tavrel

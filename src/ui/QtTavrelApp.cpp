#include "ui/QtTavrelApp.h"

#include "instrument/Instrument.h"
#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "engine/InstrumentLists.h"
#include "engine/ModuleSummaries.h"
#include "port/UiPort.h"
#include "ui/CMainFrame.h"
#include "ui/GuiThreadCall.h"
#include "values/Position.h"

namespace tavrel {

InstrumentListSource DeviceArraySource() {
  return {[] { return BuildInstrumentLines(g_DevArray, g_DataBase); },
          [] { return g_DevArray.IsMultiFrame() != 0; },
          [] { return ModuleSummariesNow(nullptr); }};
}

namespace {

// Called on the core's worker; the port shows the box on the GUI thread.
void ShowVerifyResult(int deviceIndex, const VerifyResult& result) {
  const CInstrument* device = g_DevArray.GetDevice(deviceIndex);
  MessageBoxContent box;
  box.text = (device != nullptr ? SlotName(device->framenum, device->slotnum) + ": " : std::string()) +
             VerifyText(result);
  box.caption = "Tavrel";
  box.icon = result.ok ? MessageIcon::Information : MessageIcon::Exclamation;
  box.ownedByMainWindow = true;
  Ui().ShowMessageBox(box);
}

}  // namespace

QtTavrelApp::QtTavrelApp() : verifyBoxes_(ShowVerifyResult) {}
QtTavrelApp::~QtTavrelApp() = default;

// Start-up may run on the core's worker; the window is made on the GUI
// thread while the worker waits, so reading the device array there is safe.
bool QtTavrelApp::CreateMainWindow() {
  CallOnGuiThread([this] {
    frame_ = std::make_unique<CMainFrame>(DeviceArraySource());
    frame_->show();
  });
  return true;
}

void QtTavrelApp::InstallLevelMenu(int level) {
  const bool unlocked = m_bPasswordAccepted != 0;
  CallOnGuiThread([this, level, unlocked] {
    if (!frame_) return;
    frame_->SetMenuForLevel(level);
    frame_->ShowAccess(level, unlocked);
  });
}

}  // namespace tavrel

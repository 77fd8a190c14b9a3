#include "ui/QtTavrelApp.h"

#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "operations/InstrumentLists.h"
#include "ui/CMainFrame.h"
#include "ui/GuiThreadCall.h"

namespace tavrel {

InstrumentListSource DeviceArraySource() {
  return {[] { return BuildInstrumentLines(g_DevArray, g_DataBase); },
          [] { return g_DevArray.IsMultiFrame() != 0; }};
}

QtTavrelApp::QtTavrelApp() = default;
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
  CallOnGuiThread([this, level] {
    if (frame_) frame_->SetMenuForLevel(level);
  });
}

}  // namespace tavrel

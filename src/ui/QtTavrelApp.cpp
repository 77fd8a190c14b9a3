#include "ui/QtTavrelApp.h"

#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "operations/InstrumentLists.h"
#include "ui/CMainFrame.h"

namespace tavrel {

InstrumentListSource DeviceArraySource() {
  return {[] { return BuildInstrumentLines(g_DevArray, g_DataBase); },
          [] { return g_DevArray.IsMultiFrame() != 0; }};
}

QtTavrelApp::QtTavrelApp() = default;
QtTavrelApp::~QtTavrelApp() = default;

bool QtTavrelApp::CreateMainWindow() {
  frame_ = std::make_unique<CMainFrame>(DeviceArraySource());
  frame_->show();
  return true;
}

void QtTavrelApp::InstallLevelMenu(int level) {
  if (frame_) frame_->SetMenuForLevel(level);
}

}  // namespace tavrel

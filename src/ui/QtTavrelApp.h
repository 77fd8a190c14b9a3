// The application object of the Qt front end: start-up creates the main
// window over the device array and installs the menu of the access level.
#pragma once

#include <memory>

#include "app/TavrelApp.h"
#include "history/VerifyResult.h"
#include "ui/InstrumentListSource.h"

namespace tavrel {

class CMainFrame;

class QtTavrelApp : public CTavrelApp {
 public:
  QtTavrelApp();
  ~QtTavrelApp() override;

  CMainFrame* MainFrame() const { return frame_.get(); }

 protected:
  bool CreateMainWindow() override;
  void InstallLevelMenu(int level) override;

 private:
  std::unique_ptr<CMainFrame> frame_;
  // Each module's verify result in a box of its own: the window has no
  // other place that names a module's outcome.
  VerifyObserver verifyBoxes_;
};

// The lists' lines from the device array and the database.
InstrumentListSource DeviceArraySource();

}  // namespace tavrel

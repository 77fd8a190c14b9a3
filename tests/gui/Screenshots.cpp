// Writes a picture of the main window and of each dialog to
// build/screenshots/, for the README and for looking at.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include "GuiTestSupport.h"
#include "SampleDevices.h"
#include "ui/AboutDlg.h"
#include "lodfile/BuildLodForm.h"
#include "lodfile/OptionGridModel.h"
#include "ui/CArchiveProgressDlg.h"
#include "ui/CBuildInfoDlg.h"
#include "ui/COptionStringsDlg.h"
#include "ui/CErrorDlg.h"
#include "ui/CErrorTextDlg.h"
#include "ui/CLoadProgressDlg.h"
#include "ui/CMainFrame.h"
#include "ui/ScanningWindow.h"
#include "ui/CTavrelView.h"
#include "ui/CVisaErrorDlg.h"
#include "ui/CYesNoDlg.h"
#include "ui/CDeviceListBox.h"
#include "ui/HelpSearchDlg.h"
#include "ui/HelpViewer.h"

namespace tavrel {
namespace {

using test::RecordingQtPort;
using test::SaveScreenshot;

void Shoot(QWidget* window, const std::string& name) {
  window->show();
  test::Settle(30);
  EXPECT_FALSE(SaveScreenshot(window, name).empty()) << name;
}

TEST(Screenshots, MainWindow) {
  RecordingQtPort port;
  test::SampleSource sample;
  for (bool multiFrame : {true, false}) {
    sample.multiFrame = multiFrame;
    CMainFrame frame(sample.Source());
    frame.SetMenuForLevel(3);
    frame.View()->SupportedList()->item(1)->setSelected(true);
    Shoot(&frame, multiFrame ? "main-window" : "main-window-single-frame");
  }
}

TEST(Screenshots, Dialogs) {
  RecordingQtPort port;
  CErrorDlg error(nullptr, "Tavrel - Error", 153,
                  "The file does not match the instrument.\nEither the serial number or model ID "
                  "is incorrect.");
  Shoot(&error, "error-dialog");
  CVisaErrorDlg visa(nullptr, "Tavrel - Error", 181,
                     "Unable to lock instrument, it is in use by another application.",
                     "MF/Slot-4\nVisa status: Specified type of lock cannot be obtained, or "
                     "specified operation cannot be performed, because the resource is locked.");
  Shoot(&visa, "visa-error-dialog");
  CErrorTextDlg text(nullptr, "Tavrel - Error", 177,
                     "The follow status message was received from the instrument.",
                     "-310,\"System error; flash not erased\"");
  Shoot(&text, "error-text-dialog");
  CYesNoDlg yesNo(nullptr, "Do you really want to load the selected software into the instrument.");
  Shoot(&yesNo, "yes-no-dialog");
  ScanningWindow scanning;
  scanning.SetDeviceCount(5);
  Shoot(&scanning, "scanning-dialog");
  CArchiveProgressDlg archive(nullptr, "Tavrel - Reading from  MF/Slot-4");
  archive.SetBlockCount(12);
  Shoot(&archive, "archive-progress-dialog");
  CLoadProgressDlg load("Tavrel - Loading  MF/Slot-4", QColor(0, 0, 192),
                        "Sending firmware to instrument");
  load.SetPercent("33%", 0.33067);
  Shoot(&load, "load-progress-dialog");
  AboutDlg about(nullptr);
  Shoot(&about, "about-dialog");
}

TEST(Screenshots, BuildDialogs) {
  RecordingQtPort port;
  BuildLodForm form;
  CBuildInfoDlg build(nullptr, form);
  build.Edit(1001)->setText("X1F4");
  build.Edit(1002)->setText("XQVM910DSO");
  build.Edit(1003)->setText("2.10");
  build.Edit(1005)->setText("/home/eng/firmware/DSO.LOD");
  build.Edit(1004)->setText("/home/eng/build/dso.hex");
  Shoot(&build, "build-information-dialog");

  OptionGridModel grid;
  grid.OnCreate();
  grid.SetOptionString(1, "Second input channel");
  grid.SetOptionString(3, "Extended memory (64 MB)");
  grid.SetEditText("Low-noise front end");
  COptionStringsDlg options(nullptr, grid);
  Shoot(&options, "option-strings-dialog");
}

TEST(Screenshots, Help) {
  HelpViewer viewer(TAVREL_HELP_SOURCE);
  viewer.ShowTopic(1060);
  Shoot(&viewer, "help-viewer");
  HelpSearchDlg search(&viewer, viewer.File());
  Shoot(&search, "help-search");
}

}  // namespace
}  // namespace tavrel

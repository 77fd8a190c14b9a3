// Writes a picture of the main window and of each dialog to
// build/screenshots/, for the README and for looking at.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>

#include "GuiTestSupport.h"
#include "SampleDevices.h"
#include "forms/OptionGridModel.h"
#include "forms/BuildLodForm.h"
#include "forms/OptionSelectForm.h"
#include "forms/PasswordForm.h"
#include "forms/SerialOptionForm.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "ui/AboutDlg.h"
#include "ui/CArchiveProgressDlg.h"
#include "ui/CBuildInfoDlg.h"
#include "ui/CDeviceListBox.h"
#include "ui/CErrorDlg.h"
#include "ui/CErrorTextDlg.h"
#include "ui/CLoadProgressDlg.h"
#include "ui/CMainFrame.h"
#include "ui/COptionSelectDlg.h"
#include "ui/COptionStringsDlg.h"
#include "ui/CPasswordDlg.h"
#include "ui/CSerialOptionDlg.h"
#include "ui/CTavrelView.h"
#include "ui/CVisaErrorDlg.h"
#include "ui/CYesNoDlg.h"
#include "ui/HelpSearchDlg.h"
#include "ui/HelpViewer.h"
#include "ui/ScanningWindow.h"

namespace tavrel {
namespace {

using test::RecordingQtPort;
using test::SaveScreenshot;

// Shows the window and runs the event loop for 30 ms so it is laid out and painted before the
// grab. SaveScreenshot returns an empty path on failure, and the name is streamed into the failure
// message.
void Shoot(QWidget* window, const std::string& name) {
  window->show();
  test::Settle(30);
  EXPECT_FALSE(SaveScreenshot(window, name).empty()) << name;
}

// Each frame mode gets three pictures: one at the window's own size, then one at 1024 and one at
// 1920 pixels wide. The width goes into the name, for example "main-window-single-frame-1920".
TEST(Screenshots, MainWindow) {
  RecordingQtPort port;
  test::SampleSource sample;
  // With states on, the source also supplies SampleSummaries, so the details pane has a state to
  // show.
  sample.withStates = true;
  for (bool multiFrame : {true, false}) {
    sample.multiFrame = multiFrame;
    // A new frame is built on each pass. The source's lambdas capture the sample object and read
    // multiFrame when called, so the lines follow the flag just set.
    CMainFrame frame(sample.Source());
    frame.SetMenuForLevel(3);
    // The module whose write failed, in hand in the details pane.
    frame.View()->SupportedList()->item(0)->setSelected(true);
    // DeviceIndex gives the row's position in sample.devices, which is also the key
    // SampleSummaries uses for its map.
    frame.ShowDetails(frame.View()->SupportedList()->DeviceIndex(0));
    Shoot(&frame, multiFrame ? "main-window" : "main-window-single-frame");
    for (QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
      // The same frame, with its selection and details, is reused for both sizes.
      frame.resize(size);
      Shoot(&frame, (multiFrame ? "main-window-" : "main-window-single-frame-") +
                        std::to_string(size.width()));
    }
  }
}

TEST(Screenshots, Dialogs) {
  RecordingQtPort port;
  // Each dialog is built from fixed texts, shown through Shoot, and left to its destructor at the
  // end of the test.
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
  // The label and the fraction are passed separately, so the bar shows a third filled beside the
  // text "33%".
  load.SetPercent("33%", 0.33067);
  Shoot(&load, "load-progress-dialog");
  AboutDlg about(nullptr);
  Shoot(&about, "about-dialog");
}

TEST(Screenshots, BuildDialogs) {
  RecordingQtPort port;
  BuildLodForm form;
  CBuildInfoDlg build(nullptr, form);
  // The edit fields are found by control id, and their values are filled in before the picture is
  // taken.
  build.Edit(1001)->setText("X1F4");
  build.Edit(1002)->setText("XQVM910DSO");
  build.Edit(1003)->setText("2.10");
  build.Edit(1005)->setText("/home/eng/firmware/DSO.LOD");
  build.Edit(1004)->setText("/home/eng/build/dso.hex");
  Shoot(&build, "build-information-dialog");

  OptionGridModel grid;
  // OnCreate is run before any string or edit text is set on the grid.
  grid.OnCreate();
  grid.SetOptionString(1, "Second input channel");
  grid.SetOptionString(3, "Extended memory (64 MB)");
  grid.SetEditText("Low-noise front end");
  COptionStringsDlg options(nullptr, grid);
  Shoot(&options, "option-strings-dialog");
}

TEST(Screenshots, EntryDialogs) {
  RecordingQtPort port;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString lod = dir.filePath("XQV4051.LOD");
  {
    QFile file(lod);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The header gives labels for option bits 0, 3 and 4.
    file.write("MODEL_ID:4660\r\nNOMENCLATURE:XQV4051\r\nBURN_FILE:NONE\r\nFILE_TYPE:LOAD\r\n"
               "OPTION_BIT0:Second input channel\r\nOPTION_BIT3:Extended memory (64 MB)\r\n"
               "OPTION_BIT4:Low-noise front end\r\nEND_HEADER:\r\nS9030000FC\n");
  }
  // Two pictures are taken, one where the module supports options and one where it does not; the
  // flag is the last field of module.
  for (bool hasOptions : {true, false}) {
    SerialOptionForm form;
    form.module = {2, 1, 7, true, true, hasOptions};
    form.accessLevel = 3;
    form.serialNumber = (1u << 27) | (31u << 22) | 1234u;
    // 0x0009 is binary 1001, so bits 0 and 3 are set. Both have labels in the file, and bit 4, the
    // third labelled bit, is clear.
    form.optionWord = 0x0009;
    form.filePath = lod.toStdString();
    form.Open();
    CSerialOptionDlg dialog(nullptr, form);
    Shoot(&dialog, hasOptions ? "serial-option-dialog" : "serial-option-dialog-no-options");
  }
  // The labels are the same three the file names, at the same bit positions; the other 13 entries
  // stay empty.
  std::array<std::string, 16> labels;
  labels[0] = "Second input channel";
  labels[3] = "Extended memory (64 MB)";
  labels[4] = "Low-noise front end";
  OptionSelectForm select(2, 1, true, labels, 0x0009);
  COptionSelectDlg boxes(nullptr, select);
  Shoot(&boxes, "option-select-dialog");
  PasswordForm password;
  password.Open();
  CPasswordDlg passwordDlg(nullptr, password);
  passwordDlg.Edit()->setText("secret");
  Shoot(&passwordDlg, "password-dialog");
  // HelpContext is a global that the dialogs set while they are open. Putting it back to 0 keeps
  // this test's value out of later tests that check it.
  HelpContext = 0;
}

TEST(Screenshots, MessageBoxes) {
  RecordingQtPort port;
  struct Shot {
    const char* name;
    MessageBoxContent content;
  };
  // Every box is marked as owned by the main window, like the boxes the program itself shows.
  auto box = [](const char* caption, const char* text, MessageIcon icon) {
    MessageBoxContent c;
    c.caption = caption;
    c.text = text;
    c.icon = icon;
    c.ownedByMainWindow = true;
    return c;
  };
  const Shot shots[] = {
      {"checksum-box", box("Tavrel - Checksum - MF/Slot-4",
                           "No checksum error detected.\r\nChecksum: 1A2B3C4D",
                           MessageIcon::Information)},
      {"checksum-error-box", box("Tavrel - Checksum - MF/Slot-4",
                                 "Checksum Error Detected!\r\nChecksum: 1A2B3C4E",
                                 MessageIcon::Exclamation)},
      {"completion-box", box("Tavrel", "Load of firmware complete.", MessageIcon::None)},
      {"build-lod-written-box",
       box("Tavrel", "Build of LOD file complete.\n\nFile written: /home/eng/firmware/DSO-2.5.LOD",
           MessageIcon::None)},
  };
  for (const Shot& shot : shots) {
    // ShowMessageBox below blocks in the modal box, so the handler has to be registered before the
    // call.
    test::WhenModal<QMessageBox>([&](QMessageBox* shown) {
      test::Settle(30);
      EXPECT_FALSE(SaveScreenshot(shown, shot.name).empty()) << shot.name;
      // Accepting closes the box, so ShowMessageBox returns and the loop moves on to the next
      // shot.
      shown->accept();
    });
    port.ShowMessageBox(shot.content);
  }
}

TEST(Screenshots, Help) {
  HelpViewer viewer(TAVREL_HELP_SOURCE);
  viewer.ShowTopic(1060);
  Shoot(&viewer, "help-viewer");
  // The search dialog has the viewer as its parent and searches the file the viewer has loaded.
  HelpSearchDlg search(&viewer, viewer.File());
  Shoot(&search, "help-search");
}

}  // namespace
}  // namespace tavrel

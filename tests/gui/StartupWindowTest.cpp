// The whole start-up of the Qt front end on a simulated mainframe: the
// scanning window, the main window with the lists of the modules found, and
// the menu of the command line's access level.
#include <gtest/gtest.h>

#include <QMenuBar>

#include "GuiTestSupport.h"
#include "SimMainframe.h"
#include "StartupWorld.h"
#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "ui/CDeviceListBox.h"
#include "ui/CMainFrame.h"
#include "ui/CTavrelView.h"
#include "ui/QtTavrelApp.h"
#include "ui/ScanningWindow.h"

namespace tavrel {
namespace {

using test::ImageSpec;
using test::MakeImage;
using test::SimMainframe;
using test::StartupWorld;

// These go into the flash images of MF/Slot-3 and Exp-1/Slot-2, and the supported list expects
// them back as B001234 and C000042.
constexpr std::uint32_t kB001234 = (1u << 27) | (31u << 22) | 1234u;
constexpr std::uint32_t kC000042 = (2u << 27) | (31u << 22) | 42u;

// The model codes match the database lines written below: 0x101 is 257 (XQV-101) and 0x103 is 259
// (XQV-103). Manufacturer 3000 at slot 9 has no database line, so that module is listed with
// stars.
constexpr char kTwoFrames[] = R"(frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 3
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: VANDELORN DEBUGGER 1.6
        flash_size: 0x10000
      - slot: 5
        manufacturer_id: 4020
        model_code: 0x102
        application: XQV-102 {version}
        firmware_version: "2.1"
        hardware_version: "1.3"
        serial: AB01234
      - slot: 9
        manufacturer_id: 3000
        model_code: 0x1055
        device_class: register
  - number: 1
    interface: GPIB-VXI
    modules:
      - slot: 2
        manufacturer_id: 4020
        model_code: 0x103
        mode: debug
        debugger: DEBUGGER 2.0
        flash_size: 0x10000
)";

// The Qt port with start-up's message boxes answered without a window (none
// is expected; each one is kept for the failure message).
class StartupPort : public test::RecordingQtPort {
 public:
  // Every box is recorded and answered Ok without opening a window, so start-up never waits on a
  // user.
  Answer ShowMessageBox(const MessageBoxContent& content) override {
    boxes.push_back(content.caption + " / " + content.text);
    return Answer::Ok;
  }
  // The title is captured as soon as the dialog opens, because it is already closed by the time
  // the test looks.
  void OpenScanningDialog() override {
    QtPort::OpenScanningDialog();
    scanningTitle = ScanningDialog()->windowTitle().toStdString();
  }
  // Each count shown is recorded as text: the first should be "0", and the last should equal the
  // number of devices found.
  void SetScanningCount(int count) override {
    QtPort::SetScanningCount(count);
    counts.push_back(ScanningDialog()->ControlText(1010).toStdString());
  }
  std::vector<std::string> boxes;
  std::string scanningTitle;
  std::vector<std::string> counts;
};

// The item texts, in row order.
QStringList Lines(const CDeviceListBox* list) {
  QStringList lines;
  for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
  return lines;
}

// A firmware file with this header only carries a version for XQV-101. Its "3.5" becomes that
// line's New Rev, while the modules without such a file show "*.*".
std::string Firmware(int modelId, const std::string& name, const std::string& version) {
  return "MODEL_ID:" + std::to_string(modelId) + "\r\nNOMENCLATURE:" + name +
         "\r\nBURN_FILE:NONE\r\nFILE_TYPE:LOAD\r\nCREATE_DATE:06151999\r\n"
         "CREATE_TIME:143015\r\nFW_VERSION:" +
         version + "\r\nEND_HEADER:\r\nS70500000000FA\n";
}

TEST(QtStartup, ScansShowsTheModulesInTheirListsAndInstallsTheMenu) {
  StartupWorld world;
  world.Set("visa_library", test::SimLibrary());
  world.WriteInStart("TAVREL.DAT",
                     "4020,Vandelorn,257,XQV-101\n4020,Vandelorn,258,XQV-102\n"
                     "4020,Vandelorn,259,XQV-103\n");
  world.WriteInStart("FIRMWARE/XQV-101.LOD", Firmware(257, "XQV-101", "3.5"));
  SimMainframe mf(kTwoFrames);
  // Versions 3.4 and 4.0 in the images are what the FW Rev column shows for the two debug-mode
  // modules.
  mf.WriteFlash(0, 3, MakeImage({.major = 3, .minor = 4, .modelWord = 0x0101,
                                 .serial = kB001234, .base = 0x4020000}));
  mf.WriteFlash(1, 2, MakeImage({.major = 4, .minor = 0, .modelWord = 0x0103,
                                 .serial = kC000042, .base = 0x4200000}));

  StartupPort port;
  {
    QtTavrelApp app;
    // With this command line the installed menu includes command 32788, which is checked below.
    app.m_strCommandLine = "-K";
    // On the core's worker, as tavrel starts it.
    bool started = false;
    // Two things must hold: the call ran on the worker, and InitInstance itself succeeded.
    ASSERT_TRUE(port.RunOnCore([&] { started = app.InitInstance(); }));
    ASSERT_TRUE(started);
    // gtest builds the streamed message only on failure, so front() is never reached on an empty
    // vector.
    EXPECT_TRUE(port.boxes.empty()) << port.boxes.front();
    EXPECT_EQ(port.scanningTitle, "Tavrel - Scanning");
    EXPECT_EQ(port.counts.front(), "0");
    EXPECT_EQ(port.counts.back(), std::to_string(g_DevArray.GetCount()));
    EXPECT_EQ(port.ScanningDialog(), nullptr);  // closed once the scan is over
    // Zero means every wait cursor set during start-up was taken down again.
    EXPECT_EQ(port.WaitCursorDepth(), 0);

    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    // Visibility and menu-bar height are only meaningful after this first turn of the loop.
    test::Settle();  // the event loop's first turn lays the window out
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Tavrel");
    EXPECT_EQ(frame->menuBar()->actions().size(), 6);  // File, Edit, Execute, View, Options, Help
    EXPECT_TRUE(frame->menuBar()->isVisible());
    EXPECT_GT(frame->menuBar()->height(), 0);
    EXPECT_NE(frame->CommandAction(32788), nullptr);   // engineering: Build LOD file
    EXPECT_EQ(frame->View()->HeadingText(),
              "Manufacturer\tProduct\tFrame/Slot\tSerial #\tFW Rev\tNew Rev");
    EXPECT_EQ(Lines(frame->View()->SupportedList()),
              (QStringList{"Vandelorn\tXQV-101\tMF/Slot-3\tB001234\t3.4\t3.5",
                           "Vandelorn\tXQV-103\tExp-1/Slot-2\tC000042\t4.0\t*.*"}));
    EXPECT_EQ(Lines(frame->View()->UnsupportedList()),
              (QStringList{"Vandelorn\tXQV-102\tMF/Slot-5\tAB01234\t2.1\t*.*",
                           "******\t************\tMF/Slot-9\t********\t*.*\t*.*\t"}));
    // Each line carries the index of its device.
    const CDeviceListBox* upper = frame->View()->SupportedList();
    // Row 1 of the supported list is the Exp-1/Slot-2 module, so its device is in frame 1.
    EXPECT_EQ(g_DevArray.GetDevice(upper->DeviceIndex(1))->framenum, 1);
    EXPECT_EQ(&theApp(), &app);
    EXPECT_EQ(frame->View()->FocusList(), frame->View()->SupportedList());
    test::SaveScreenshot(frame, "main-window-simulator");
    // ExitInstance also runs on the core's worker, matching InitInstance.
    EXPECT_TRUE(port.RunOnCore([&] { app.ExitInstance(); }));
  }
  // Once the app has been destroyed at the end of the block, the global main-frame pointer must be
  // null.
  EXPECT_EQ(g_pMainFrame, nullptr);
}

}  // namespace
}  // namespace tavrel

/*
 * Sets up and tears down the fixture that the firmware command tests run on: a simulated mainframe
 * described by YAML, a start directory holding the module database and a firmware file, and the
 * process-wide globals pointed at them. The constructor saves the old globals and working
 * directory, enters the start directory and seeds the flash of each debug-mode module; the
 * destructor undoes this in reverse. Tests call Fault before Start, and Start before Select and a
 * command. Flash, Boxes, Steps and TemporaryFiles read back what the command did.
 */
#include "CommandWorld.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "engine/InstrumentListRefresh.h"
#include "platform/Folders.h"
#include "port/ScanningDlg.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel::test {

namespace {

// Slots 2, 4 and 6 are in debug mode and have a flash area. Slot 8 has no mode line and carries
// its own serial, and Start expects it alone in the lower list. Model code 0x101 is 257, the
// MODEL_ID of the firmware header and of the database line.
constexpr char kMainframe[] = R"(frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 2
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        application: XQV-101 {version}
        firmware_version: "3.4"
        flash_size: 0x1000
      - slot: 4
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        application: XQV-101 {version}
        firmware_version: "3.4"
        flash_size: 0x1000
      - slot: 6
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        application: XQV-101 {version}
        firmware_version: "3.4"
        flash_size: 0x1000
      - slot: 8
        manufacturer_id: 4020
        model_code: 0x101
        application: XQV-101 {version}
        firmware_version: "3.4"
        serial: E000008
)";

// FW_VERSION 4.1 matches the major and minor that NewImage writes into the body that follows this
// header.
constexpr char kFirmwareHeader[] =
    "MODEL_ID:257\r\nNOMENCLATURE:XQV-101\r\nBURN_FILE:NONE\r\nFILE_TYPE:LOAD\r\n"
    "OPTION_BIT0:Alpha\r\nOPTION_BIT5:Five\r\nCREATE_DATE:06151999\r\nCREATE_TIME:143015\r\n"
    "FW_VERSION:4.1\r\nEND_HEADER:\r\n";

// The error_code overload gives an empty path on failure instead of throwing, so the destructor's
// chdir back then fails and is reported.
std::string Cwd() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

// Reads n bytes from at onward as one big-endian value: 00 12 34 56 gives 0x00123456. at() throws
// if the range runs past the vector.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int n) {
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
  return value;
}

}  // namespace

// A file that cannot be opened inserts no characters, so the result is an empty string; KeptNamed
// relies on this.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Members are built in declaration order, so app already exists when g_szStartDir is saved, and
// previousDir_ is read before the chdir below.
CommandWorld::CommandWorld()
    : mf(kMainframe),
      previousStartDir_(g_szStartDir),
      previousFirmwareDir_(g_szFirmwareDir),
      previousDir_(Cwd()) {
  // The application object took the process's directory; the commands
  // work below this one.
  g_szStartDir = start.Path();
  g_szFirmwareDir = start / "FIRMWARE";
  // A failure to enter the directory is recorded, but the setup still goes on.
  if (::chdir(start.Path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << start.Path();
  ::mkdir((start / "FIRMWARE").c_str(), 0700);
  ::mkdir((start / "ARCHIVE").c_str(), 0700);
  // Only the debug-mode modules get a starting image. Each image carries Serial('B', slot), so
  // slot 4 holds B000004.
  for (int slot : {2, 4, 6}) mf.WriteFlash(0, slot, FirstImage(slot));
  start.Write("TAVREL.DAT", "4020,Vandelorn,257,XQV-101,NONE,Y\n");
  // Resetting both globals keeps an earlier test's database or scan from leaking into this one.
  g_DataBase = CDataBase();
  g_DevArray.Reset();
  EXPECT_TRUE(g_DataBase.Load(start / "TAVREL.DAT"));
  // The firmware file carries serial 0 and kFileOptions at version 4.1, so a written module can be
  // told apart from its 3.4 starting image.
  WriteLod("FIRMWARE/XQV-101.LOD", kFirmwareHeader, NewImage(0, kFileOptions));
}

const char* CommandWorld::FirmwareHeader() { return kFirmwareHeader; }

// start is a member, so it is destroyed only after this body has run; the chdir out of it
// therefore happens before its folder goes away.
CommandWorld::~CommandWorld() {
  // The handle is null when a test never called Start, and then the close is skipped.
  if (g_viDefaultRM != VI_NULL) Visa().viClose(g_viDefaultRM);
  g_viDefaultRM = VI_NULL;
  g_DevArray.Reset();
  g_DataBase = CDataBase();
  g_szStartDir = previousStartDir_;
  g_szFirmwareDir = previousFirmwareDir_;
  if (::chdir(previousDir_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << previousDir_;
}

std::vector<std::uint8_t> CommandWorld::FirstImage(int slot) {
  return MakeImage({.major = 3,
                    .minor = 4,
                    .modelWord = kModelWord,
                    .serial = Serial('B', static_cast<std::uint32_t>(slot)),
                    .options = 3,
                    .base = kBase,
                    .size = kImageSize});
}

std::vector<std::uint8_t> CommandWorld::NewImage(std::uint32_t serial, std::uint16_t options) {
  return MakeImage({.major = 4,
                    .minor = 1,
                    .modelWord = kModelWord,
                    .serial = serial,
                    .options = options,
                    .base = kBase,
                    .size = kImageSize});
}

// Runs "fault <dir> MF/Slot-N <kind> [value]". The ASSERT returns only from this helper, so the
// calling test keeps running after a failure.
void CommandWorld::Fault(int slot, const std::vector<std::string>& kindAndValue) {
  std::vector<std::string> args{"fault", mf.Dir(), "MF/Slot-" + std::to_string(slot)};
  args.insert(args.end(), kindAndValue.begin(), kindAndValue.end());
  ASSERT_EQ(mf.Tool(args), 0);
}

void CommandWorld::Start() {
  ASSERT_TRUE(Visa().Load({SimLibrary()}));
  ASSERT_EQ(Visa().viOpenDefaultRM(&g_viDefaultRM), VI_SUCCESS);
  {
    // The dialog lives only for the scan and is destroyed before the lists are filled.
    CScanningDlg dialog;
    g_DevArray.Scan(dialog);
  }
  FillLists();
  // Slots 2, 4 and 6 must land in the upper list and slot 8 in the lower; any other split prints
  // the transcript.
  ASSERT_EQ(port.Lists().supported.size(), 3u) << port.Transcript();
  ASSERT_EQ(port.Lists().unsupported.size(), 1u) << port.Transcript();
  port.ClearEvents();
}

// Closes the session before the power cycle. Unlike Start, it does not refill the port's lists.
void CommandWorld::PowerCycle() {
  Visa().viClose(g_viDefaultRM);
  g_viDefaultRM = VI_NULL;
  g_DevArray.Reset();
  ASSERT_EQ(mf.Tool({"power-cycle", mf.Dir()}), 0);
  ASSERT_EQ(Visa().viOpenDefaultRM(&g_viDefaultRM), VI_SUCCESS);
  CScanningDlg dialog;
  g_DevArray.Scan(dialog);
}

// Maps each slot to its row in the upper list through the row's device index. The set keeps the
// positions sorted and unique. A slot with no row fails only its expectation, and the other slots
// are still selected.
void CommandWorld::Select(std::initializer_list<int> slots) {
  std::set<int> positions;
  const auto& lines = port.Lists().supported;
  for (int slot : slots) {
    bool found = false;
    for (std::size_t p = 0; p < lines.size(); ++p) {
      if (g_DevArray.GetDevice(lines[p].deviceIndex)->slotnum == slot) {
        positions.insert(static_cast<int>(p));
        found = true;
      }
    }
    EXPECT_TRUE(found) << "slot " << slot << " is not in the upper list";
  }
  port.SelectSupported(positions);
}

const CInstrument* CommandWorld::Device(int slot) const {
  for (int i = 0; i < g_DevArray.GetCount(); ++i)
    if (g_DevArray.GetDevice(i)->slotnum == slot) return g_DevArray.GetDevice(i);
  return nullptr;
}

// resize pads a short or missing image with 0xFF bytes and cuts a longer one to kImageSize, so the
// offsets 0x36 and 0x3E stay in range.
std::vector<std::uint8_t> CommandWorld::Flash(int slot) const {
  const std::string bytes = mf.ReadFile("frame0-slot" + std::to_string(slot) + ".flash");
  std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
  out.resize(kImageSize, 0xFF);
  return out;
}

std::uint32_t CommandWorld::FlashSerial(int slot) const { return BigEndian(Flash(slot), 0x36, 4); }

std::uint16_t CommandWorld::FlashOptions(int slot) const {
  return static_cast<std::uint16_t>(BigEndian(Flash(slot), 0x3E, 2));
}

std::string CommandWorld::WriteLod(const std::string& relative, const std::string& header,
                                   const std::vector<std::uint8_t>& image) const {
  // S70500000000FA is an S-record end line: count 05, address 0, and checksum FA, the ones'
  // complement of 05.
  return start.Write(relative, header + S3Body(image, kBase) + "S70500000000FA\n");
}

std::vector<std::string> CommandWorld::Boxes() const {
  std::vector<std::string> out;
  for (const auto& e : port.EventsOf("MessageBox")) out.push_back(e.text);
  return out;
}

// Filters the transcript down to the listed kinds. Error kinds get their code appended ("Error
// 145"), a file dialog gets its title and a message box its text.
std::vector<std::string> CommandWorld::Steps() const {
  static const std::set<std::string> kept{
      "File",     "YesNo",     "SerialOption", "OptionSelect", "Password", "Error",
      "Warning",  "VisaError", "ErrorText",    "ScanOpen",     "Lists",    "Beep",
      "MessageBox", "LoadOpen", "ArchiveOpen"};
  std::vector<std::string> out;
  for (const auto& e : port.Events()) {
    if (!kept.count(e.kind)) continue;
    std::string step = e.kind;
    if (e.kind == "Error" || e.kind == "Warning" || e.kind == "VisaError" ||
        e.kind == "ErrorText")
      step += " " + std::to_string(e.code);
    if (e.kind == "MessageBox" || e.kind == "File") step += " " + (e.kind == "File" ? e.title : e.text);
    out.push_back(step);
  }
  return out;
}

std::vector<std::string> CommandWorld::TemporaryFiles() const {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(tmp.Path()))
    out.push_back(entry.path().filename().string());
  // Sorted, because directory_iterator gives no fixed order.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tavrel::test

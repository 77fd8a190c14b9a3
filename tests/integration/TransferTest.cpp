// The firmware transfers against simulated modules: archive reads, restores
// and loads, with the progress windows, the checks of a file against a
// module, time-outs of long archives, and burns that fail.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "ScriptedPort.h"
#include "SimMainframe.h"
#include "TempDir.h"
#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "lodfile/FileHeader.h"
#include "lodfile/LodBodyValidation.h"
#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "modules/ModuleRecord.h"
#include "platform/Folders.h"
#include "platform/Interruption.h"
#include "platform/StdioFile.h"
#include "port/ScanningDlg.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel {
namespace {

using test::ImageSpec;
using test::MakeImage;
using test::S3Body;
using test::SimMainframe;

constexpr std::uint32_t kB001234 = (1u << 27) | (31u << 22) | 1234u;
constexpr std::uint32_t kC000042 = (2u << 27) | (31u << 22) | 42u;
constexpr std::uint32_t kBase = 0x4020000;  // DEBUGGER 1.6

// Slot 2 is the module most cases use; slot 4 has the same model and
// another serial number; slot 6 has no serial number; slot 8 raises an
// event at the end of every burn; slot 10 has room for a large image.
constexpr char kMainframe[] = R"(frames:
  - number: 0
    interface: VXI
    modules:
      - slot: 2
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        flash_size: 0x10000
      - slot: 4
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        flash_size: 0x10000
      - slot: 6
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        flash_size: 0x10000
      - slot: 8
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        flash_size: 0x10000
        faults:
          burn_event: "Burn error: programming voltage low"
      - slot: 10
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        flash_size: 0xB0000
)";

constexpr char kMain[] = "VXI0::16::INSTR";
constexpr char kOther[] = "VXI0::32::INSTR";
constexpr char kLarge[] = "VXI0::80::INSTR";

// The scripted port, with the wait cursor and the main window's enabling
// in the transcript.
class TransferPort : public test::ScriptedPort {
 public:
  void BeginWaitCursor() override {
    Record({"WaitOn", {}, 0, {}, {}});
    ScriptedPort::BeginWaitCursor();
  }
  void EndWaitCursor() override {
    Record({"WaitOff", {}, 0, {}, {}});
    ScriptedPort::EndWaitCursor();
  }
  void EnableMainWindow(bool enable) override {
    Record({"Enable", {}, enable ? 1u : 0u, {}, {}});
    ScriptedPort::EnableMainWindow(enable);
  }

  // The events of the given kinds, one short line each.
  std::vector<std::string> Trace(std::initializer_list<const char*> kinds) const {
    const std::set<std::string> wanted(kinds.begin(), kinds.end());
    std::vector<std::string> out;
    for (const auto& e : Events()) {
      if (wanted.count(e.kind) == 0) continue;
      std::string line = e.kind;
      if (e.kind == "ArchiveOpen" || e.kind == "LoadOpen") line += " " + e.title;
      else if (e.kind == "LoadPercent") line += " " + e.text + " " + std::to_string(e.code);
      else if (e.kind == "MessageBox") line += " " + e.title + ": " + e.text;
      else if (e.kind != "WaitOn" && e.kind != "WaitOff" && e.kind != "ArchiveClose" && e.kind != "LoadClose")
        line += " " + std::to_string(e.code);
      out.push_back(line);
    }
    return out;
  }
};

using Lines = std::vector<std::string>;

std::string S7Record(std::uint32_t address) {
  const unsigned sum = 5 + (address >> 24) + ((address >> 16) & 0xFF) + ((address >> 8) & 0xFF) + (address & 0xFF);
  char line[32];
  std::snprintf(line, sizeof line, "S705%08X%02X\n", address, ~sum & 0xFFu);
  return line;
}

// The module's answer to "ARCH?" for an image: its records and one S7.
std::string ArchiveReply(const std::vector<std::uint8_t>& image) {
  return S3Body(image, kBase) + S7Record(kBase);
}

// An S0 record (ignored by the modules) of 11 + 2 * dataBytes characters.
std::string S0Record(std::size_t dataBytes) {
  std::string line = "S0";
  char field[8];
  std::snprintf(field, sizeof field, "%02X", static_cast<unsigned>(dataBytes + 3));
  line += field;
  line += "0000";
  unsigned sum = static_cast<unsigned>(dataBytes + 3);
  for (std::size_t i = 0; i < dataBytes; ++i) {
    line += "41";
    sum += 0x41;
  }
  std::snprintf(field, sizeof field, "%02X", ~sum & 0xFFu);
  return line + field + "\n";
}

// A body of exactly `length` characters that burns `image`: the image's
// records, one S0 record to fill, and the end record. The image is cut
// to fit (its range shrinks with it).
std::string BodyOfLength(std::size_t length, std::vector<std::uint8_t>& image, ImageSpec spec) {
  for (spec.size = static_cast<std::uint32_t>(length * 16 / 47 + 16); spec.size > 0x100; spec.size -= 2) {
    image = MakeImage(spec);
    const std::string records = S3Body(image, kBase);
    const std::size_t fill = length - std::min(length, records.size() + 15);
    if (records.size() + 15 + fill == length && fill % 2 == 1 && fill >= 11 && fill <= 201)
      return records + S0Record((fill - 11) / 2) + S7Record(kBase);
  }
  ADD_FAILURE() << "no body of " << length << " characters";
  return {};
}

std::string HeaderText(const CFileHeader& header) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* stream = ::open_memstream(&text, &size);
  EXPECT_TRUE(header.WriteHeader(stream));
  std::fclose(stream);
  std::string out(text, size);
  std::free(text);
  return out;
}

CFileHeader Header(FileType type, std::uint32_t model, const char* serial) {
  CFileHeader header;
  header.SetModelID(model);
  header.SetNomenclature("XQV-101");
  header.SetFileType(type);
  header.SetDateTime("06151999", "143015");
  // No FW_VERSION: the images of these tests give their blocks many
  // versions, and a header's version must be its image's.
  if (serial != nullptr) header.SetSerialNumber(serial);
  return header;
}

class Transfers : public ::testing::Test {
 protected:
  Transfers() : previousStartDir_(g_szStartDir) {
    g_szStartDir = start.Path();
    g_DevArray.Reset();
    ::mkdir((start / "ARCHIVE").c_str(), 0700);
    mf.WriteFlash(0, 2, mainImage);
    mf.WriteFlash(0, 4, MakeImage({.major = 3, .minor = 4, .modelWord = 0x0101, .serial = kC000042, .size = 0x4000}));
    mf.WriteFlash(0, 6, MakeImage({.major = 3, .minor = 4, .modelWord = 0x0101, .serial = 0, .size = 0x4000}));
    mf.WriteFlash(0, 8, MakeImage({.major = 3, .minor = 4, .modelWord = 0x0101, .serial = kB001234 + 8, .size = 0x4000}));
    start.Write("TAVREL.DAT", "4020,Vandelorn,257,XQV-101\n");
    g_DataBase = CDataBase();
    EXPECT_TRUE(g_DataBase.Load(start / "TAVREL.DAT"));
  }
  ~Transfers() override {
    CloseVisa();
    g_DataBase = CDataBase();
    g_szStartDir = previousStartDir_;
  }

  // Loads the VISA library (the simulator behind the logging shim), opens
  // the resource manager and scans.
  void Start() {
    ASSERT_TRUE(Visa().Load({test::ShimLibrary()}));
    OpenAndScan();
  }
  // A new resource-manager session: the simulator reads mainframe.yaml (and
  // its faults) again and counts accesses from 1.
  void Restart() {
    CloseVisa();
    OpenAndScan();
  }
  void OpenAndScan() {
    port.ClearEvents();
    ASSERT_EQ(Visa().viOpenDefaultRM(&g_viDefaultRM), VI_SUCCESS);
    CScanningDlg dialog;
    g_DevArray.Scan(dialog);
    ASSERT_TRUE(port.ErrorCodes().empty()) << port.Transcript();
    port.ClearEvents();
  }
  void CloseVisa() {
    if (g_viDefaultRM != VI_NULL) Visa().viClose(g_viDefaultRM);
    g_viDefaultRM = VI_NULL;
    g_DevArray.Reset();
  }
  void SetFault(const std::string& position, const std::vector<std::string>& fault) {
    std::vector<std::string> args{"fault", mf.Dir(), position};
    args.insert(args.end(), fault.begin(), fault.end());
    ASSERT_EQ(mf.Tool(args), 0);
  }

  CInstrument& Module(int slot) {
    for (int i = 0; i < g_DevArray.GetCount(); ++i)
      if (g_DevArray.GetDevice(i)->slotnum == slot) return *g_DevArray.GetDevice(i);
    ADD_FAILURE() << "no module in slot " << slot;
    return *g_DevArray.GetDevice(0);
  }
  const char* NomenclatureOf(int slot) {
    for (int i = 0; i < g_DevArray.GetCount(); ++i)
      if (g_DevArray.GetDevice(i)->slotnum == slot)
        return tavrel::NomenclatureOf(g_DevArray.GetRecord(i));
    return nullptr;
  }

  std::string Flash(int slot) const { return mf.ReadFile("frame0-slot" + std::to_string(slot) + ".flash"); }
  static std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

  // The module's answer to "ARCH?", read here with plain VISA calls.
  std::string ReplyToArch(CInstrument& module) {
    EXPECT_EQ(module.Channel().Send("ARCH?", 5), ChannelResult::Ok);
    std::string reply;
    std::vector<char> buffer(100000);
    for (;;) {
      ViUInt32 count = 0;
      const ViStatus status = Visa().viRead(module.session, reinterpret_cast<ViPBuf>(buffer.data()),
                                            static_cast<ViUInt32>(buffer.size()), &count);
      reply.append(buffer.data(), count);
      if (status != VI_SUCCESS_MAX_CNT) {
        EXPECT_EQ(status, VI_SUCCESS);
        return reply;
      }
    }
  }

  // The body that follows the header of a .LOD file.
  static std::string BodyOf(const std::string& path) {
    UniqueFile file = OpenFile(path, "rb");
    CFileHeader header;
    EXPECT_TRUE(header.ReadHeader(file.get()));
    std::string body;
    for (int c; (c = std::fgetc(file.get())) != EOF;) body += static_cast<char>(c);
    return body;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Names in a folder, sorted: what a command left there.
  static std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Shim log lines "write RESOURCE TEXT" (first line of the text only).
  std::vector<std::string> Writes(const std::string& resource) const {
    std::vector<std::string> out;
    const std::string prefix = "write " + resource + " ";
    for (const auto& line : test::ReadLines(logPath))
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }
  bool Wrote(const std::string& resource, const std::string& beginning) const {
    for (const auto& w : Writes(resource))
      if (w.rfind(beginning, 0) == 0) return true;
    return false;
  }
  bool WroteLine(const std::string& resource, const std::string& text) const {
    for (const auto& w : Writes(resource))
      if (w == text) return true;
    return false;
  }
  // The END setting of every message between "BURN " and the next "EVMSG?"
  // (the body's blocks), as a string of 0 and 1.
  std::string BodyEndFlags(const std::string& resource) const {
    std::string flags;
    bool inBody = false;
    for (const auto& line : test::ReadLines(logPath)) {
      if (line == "write " + resource + " BURN ") {
        inBody = true;
        flags.clear();
      } else if (inBody && line == "write " + resource + " EVMSG?") {
        inBody = false;
        flags.pop_back();  // the END setting of "EVMSG?" itself
      } else if (inBody && line.rfind("set " + resource + " 3FFF0016 ", 0) == 0) {
        flags += line.back();
      }
    }
    return flags;
  }

  // Writes a .LOD file of header and body below the start directory.
  std::string WriteLod(const std::string& name, const CFileHeader& header, const std::string& body) {
    return start.Write(name, HeaderText(header) + body);
  }

  test::TempDir start;
  TransferPort port;
  SimMainframe mf{kMainframe};
  std::string logPath = start / "visa.log";
  test::ScopedEnv shimTarget{"TAVREL_SHIM_TARGET", test::SimLibrary().c_str()};
  test::ScopedEnv shimFaults{"TAVREL_SHIM_FAULTS", ""};
  test::ScopedEnv shimLog{"TAVREL_SHIM_LOG", logPath.c_str()};
  std::vector<std::uint8_t> mainImage =
      MakeImage({.major = 3, .minor = 4, .modelWord = 0x0101, .serial = kB001234, .size = 0x4000});

 private:
  std::string previousStartDir_;
};

TEST_F(Transfers, ArchiveIsTheHeaderFollowedByTheModulesReplyByteForByte) {
  Start();
  const std::string path = start / "ARCHIVE/B001234.LOD";
  ASSERT_EQ(Module(2).Archive().ArchiveInstToFile(path, NomenclatureOf(2)), TransferResult::Done)
      << port.Transcript();

  EXPECT_EQ(port.Trace({"WaitOn", "WaitOff", "ArchiveOpen", "ArchiveBlocks", "ArchiveClose", "Error",
                        "VisaError", "MessageBox"}),
            (Lines{"WaitOn", "ArchiveOpen Tavrel - Reading from  Slot 2", "ArchiveBlocks 0",
                   "ArchiveBlocks 1", "ArchiveClose", "WaitOff"}));
  EXPECT_EQ(port.WaitCursorDepth(), 0);

  UniqueFile file = OpenFile(path, "rb");
  CFileHeader header;
  ASSERT_TRUE(header.ReadHeader(file.get()));
  EXPECT_EQ(header.GetFileType(), ARCHIVE_FILE);
  EXPECT_STREQ(header.GetSerialNumber(), "B001234");
  EXPECT_EQ(header.GetModelID(), 0x101u);
  EXPECT_STREQ(header.GetNomenclature(), "XQV-101");
  EXPECT_STREQ(header.GetVersion(), "3.4");
  EXPECT_EQ(std::string(header.GetCreateDate()).size(), 8u);
  EXPECT_EQ(std::string(header.GetCreateTime()).size(), 6u);
  EXPECT_EQ(header.GetBurnFile(), nullptr);
  EXPECT_TRUE(ValidateLodBody(file.get()));

  const std::string body = BodyOf(path);
  EXPECT_EQ(body, ReplyToArch(Module(2)));
  EXPECT_EQ(body, ArchiveReply(mainImage));  // 48143 bytes: one full block
  // Nothing but the header as the header writer writes it, then the body.
  EXPECT_EQ(std::filesystem::file_size(path), HeaderText(header).size() + body.size());
}

TEST_F(Transfers, ArchiveOfAModuleWithoutDatabaseRecordIsNamedUnknown) {
  Start();
  const std::string path = start / "ARCHIVE/unknown.LOD";
  ASSERT_EQ(Module(4).Archive().ArchiveInstToFile(path, nullptr), TransferResult::Done) << port.Transcript();
  UniqueFile file = OpenFile(path, "rb");
  CFileHeader header;
  ASSERT_TRUE(header.ReadHeader(file.get()));
  EXPECT_STREQ(header.GetNomenclature(), "Unknown");
  EXPECT_STREQ(header.GetSerialNumber(), "C000042");
}

// The longest name a folder takes is a name for an archive too: the file
// written beside it first gets a shorter name, never the user's refused.
TEST_F(Transfers, AnArchiveTakesTheLongestLegalName) {
  Start();
  const std::string longest = start / ("ARCHIVE/" + std::string(251, 'A') + ".LOD");
  ASSERT_EQ(Module(2).Archive().ArchiveInstToFile(longest, NomenclatureOf(2)), TransferResult::Done)
      << port.Transcript();
  EXPECT_EQ(BodyOf(longest), ReplyToArch(Module(2)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(start / "ARCHIVE"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(Transfers, ArchiveFailuresBeforeTheRead) {
  Start();
  // No serial number: 176, and no file.
  const std::string noSerial = start / "ARCHIVE/none.LOD";
  EXPECT_EQ(Module(6).Archive().ArchiveInstToFile(noSerial, NomenclatureOf(6)), TransferResult::Failed);
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{176}));
  EXPECT_FALSE(std::filesystem::exists(noSerial));
  EXPECT_FALSE(WroteLine("VXI0::48::INSTR", "ARCH?"));

  // A file that cannot be created: 151, nothing asked of the module.
  port.ClearEvents();
  EXPECT_EQ(Module(2).Archive().ArchiveInstToFile(start / "no-such-folder/x.LOD", NomenclatureOf(2)),
            TransferResult::Failed);
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{151}));
  // The path, and why.
  EXPECT_EQ(port.EventsOf("ErrorText")[0].detail,
            start / "no-such-folder/x.LOD" + "\nNo such file or directory");
  EXPECT_FALSE(WroteLine(kMain, "ARCH?"));

  // A folder as the target: refused with its name, nothing asked.
  port.ClearEvents();
  EXPECT_EQ(Module(2).Archive().ArchiveInstToFile(start / "ARCHIVE", NomenclatureOf(2)), TransferResult::Failed);
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{187}));
  EXPECT_EQ(port.EventsOf("ErrorText")[0].detail, start / "ARCHIVE");
  EXPECT_FALSE(WroteLine(kMain, "ARCH?"));
  EXPECT_EQ(port.WaitCursorDepth(), 0);
}

TEST_F(Transfers, BlockCountCountsOnlyReadsThatFilledTheBuffer) {
  // Replies of 767 bytes (END in the first read), 327652 bytes (nine full
  // buffers and a part) and 327671 bytes (ten full buffers and one byte).
  struct Case {
    std::uint32_t imageSize;
    std::size_t replySize;
    unsigned blocks;
  };
  const Case cases[] = {{0x100, 767, 0}, {111536, 327652, 9}, {111538, 327671, 10}};
  Start();
  for (const auto& c : cases) {
    const auto image = MakeImage({.modelWord = 0x0101, .serial = kB001234, .size = c.imageSize});
    ASSERT_EQ(ArchiveReply(image).size(), c.replySize);
    mf.WriteFlash(0, 10, image);
    Restart();
    const std::string path = start / "ARCHIVE/large.LOD";
    ASSERT_EQ(Module(10).Archive().ArchiveInstToFile(path, NomenclatureOf(10)), TransferResult::Done)
        << port.Transcript();
    const auto counts = port.EventsOf("ArchiveBlocks");
    ASSERT_EQ(counts.size(), c.blocks + 1) << c.imageSize;
    for (unsigned i = 0; i <= c.blocks; ++i) EXPECT_EQ(counts[i].code, i);
    EXPECT_EQ(BodyOf(path), ArchiveReply(image)) << c.imageSize;
  }
}

TEST_F(Transfers, ArchiveTimeOutIsAcceptedOnlyForAWholeImagePastTwoMillionBytes) {
  // 720896 image bytes make a reply of 2117647 bytes; the module stops
  // sending after `stall` of them and the read times out. An archive that
  // was there before stays as it was unless the new one is whole.
  const auto image = MakeImage({.modelWord = 0x0101, .serial = kB001234, .size = 0xB0000});
  const std::string reply = ArchiveReply(image);
  ASSERT_EQ(reply.size(), 2117647u);
  mf.WriteFlash(0, 10, image);
  constexpr std::size_t kBlock = 32767;
  struct Case {
    std::size_t stall;
    bool archived;
    unsigned lastBlock;
  };
  const Case cases[] = {
      {reply.size(), true, 64},  // whole image, no END: the warning, then the archive
      {2000001, false, 61},      // past the limit but cut short: 149
      {2000000, false, 61},      // not past the limit: 149
      {62 * kBlock, false, 62},  // past the limit, but the last read brought nothing
  };
  const std::string old = "an archive the user had\n";
  ASSERT_TRUE(Visa().Load({test::ShimLibrary()}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stall);
    SetFault("MF/Slot-10", {"archive-stall", std::to_string(c.stall)});
    CloseVisa();
    OpenAndScan();
    const std::string path = start / "ARCHIVE/stall.LOD";
    { std::ofstream(path, std::ios::binary) << old; }
    EXPECT_EQ(Module(10).Archive().ArchiveInstToFile(path, NomenclatureOf(10)) == TransferResult::Done, c.archived);
    if (c.archived)
      EXPECT_EQ(BodyOf(path), reply);
    else
      EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(FilesIn(start / "ARCHIVE"), (std::vector<std::string>{"stall.LOD"}));
    EXPECT_EQ(port.EventsOf("ArchiveBlocks").back().code, c.lastBlock);
    EXPECT_EQ(port.WaitCursorDepth(), 0);
    const Lines tail = c.archived
        ? Lines{"ArchiveClose",
                "MessageBox Tavrel: WARNING -- read timeout error detected, but will assume that all bytes read.",
                "WaitOff"}
        : Lines{"ArchiveClose", "VisaError 149", "WaitOff"};
    Lines trace = port.Trace({"MessageBox", "ArchiveClose", "VisaError", "Error", "WaitOff"});
    EXPECT_EQ(trace, tail);
    if (!c.archived) {
      EXPECT_EQ(port.EventsOf("VisaError")[0].detail.rfind("MF/Slot-10\r\n", 0), 0u);
      // The place comes as data too, for a front end that routes by it.
      const ErrorDialogContent& error = port.ErrorDialogs().back();
      EXPECT_EQ(error.frame, 0);
      EXPECT_EQ(error.slot, 10);
    }
  }
}

TEST_F(Transfers, AnInterruptedArchiveStopsAtTheNextBlockAndWritesNothing) {
  const auto image = MakeImage({.modelWord = 0x0101, .serial = kB001234, .size = 0x40000});
  mf.WriteFlash(0, 10, image);
  Start();
  const std::string path = start / "ARCHIVE/cut.LOD";
  RequestInterruption(SIGINT);
  EXPECT_EQ(Module(10).Archive().ArchiveInstToFile(path, NomenclatureOf(10)), TransferResult::Failed);
  ClearInterruption();
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{197}));
  EXPECT_EQ(port.EventsOf("ArchiveBlocks").back().code, 0u);  // one block read, no more
  EXPECT_TRUE(FilesIn(start / "ARCHIVE").empty());
  // The module can be spoken to again.
  EXPECT_EQ(Module(10).Archive().ArchiveInstToFile(path, NomenclatureOf(10)), TransferResult::Done)
      << port.Transcript();
  EXPECT_EQ(BodyOf(path), ArchiveReply(image));
}

TEST_F(Transfers, RestoreRoundTripIntoTheSameModule) {
  Start();
  const std::string path = start / "ARCHIVE/B001234.LOD";
  ASSERT_EQ(Module(2).Archive().ArchiveInstToFile(path, NomenclatureOf(2)), TransferResult::Done);
  // Spoil the image, then restore the archive.
  mf.WriteFlash(0, 2, MakeImage({.major = 9, .modelWord = 0x0101, .serial = kB001234, .size = 0x4000}));
  port.ClearEvents();
  ASSERT_EQ(Module(2).Firmware().ArchiveFileToInst(path, kSendArchive, 0), TransferResult::Done)
      << port.Transcript();

  EXPECT_EQ(Flash(2).substr(0, mainImage.size()), Bytes(mainImage));
  char checksum[kChecksumTextSize];
  EXPECT_TRUE(Module(2).Commands().QueryChecksum(checksum));

  const auto opened = port.EventsOf("LoadOpen");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].title, "Tavrel - Loading  Slot 2");
  EXPECT_EQ(opened[0].code, 0x0000C0u);
  EXPECT_EQ(opened[0].text, "Sending firmware to instrument");
  // The archive file is 48143 body bytes behind its header: two blocks.
  const Lines trace = port.Trace({"WaitOn", "WaitOff", "LoadOpen", "LoadPercent", "LoadClose", "Error",
                                  "VisaError", "ErrorText"});
  ASSERT_EQ(trace.size(), 7u) << port.Transcript();
  EXPECT_EQ(trace[0], "WaitOn");
  EXPECT_EQ(trace[2], "LoadPercent 0% 0");
  EXPECT_EQ(trace[3], "LoadPercent 68% 682");  // (169 + 32767) / (169 + 48143) bytes
  EXPECT_EQ(trace[4], "LoadPercent 100% 1000");
  EXPECT_EQ(trace[5], "LoadClose");
  EXPECT_EQ(trace[6], "WaitOff");
  EXPECT_EQ(BodyEndFlags(kMain), "01");
  EXPECT_TRUE(Wrote(kMain, "ERASE 0x4020000,0x4000"));
  EXPECT_EQ(port.WaitCursorDepth(), 0);
}

// Disabled once for the whole send (every pause between blocks), not at
// each block, and given back the state it had; a window that was disabled
// already is left alone.
TEST_F(Transfers, MainWindowIsDisabledOnceForAllThePausesAndGivenBackItsState) {
  Start();
  const std::string path = start / "ARCHIVE/B001234.LOD";
  ASSERT_EQ(Module(2).Archive().ArchiveInstToFile(path, NomenclatureOf(2)), TransferResult::Done);
  for (bool enabledBefore : {true, false}) {
    port.EnableMainWindow(enabledBefore);
    port.ClearEvents();
    ASSERT_EQ(Module(2).Firmware().ArchiveFileToInst(path, kSendArchive, 0), TransferResult::Done)
        << port.Transcript();
    const Lines trace = port.Trace({"Enable", "LoadPercent"});
    ASSERT_GE(trace.size(), 3u);
    if (enabledBefore) {
      // After the window shows 0%, before the first block; back after the last.
      EXPECT_EQ(trace[0], "LoadPercent 0% 0");
      EXPECT_EQ(trace[1], "Enable 0");
      EXPECT_EQ(trace[trace.size() - 2], "LoadPercent 100% 1000");
      EXPECT_EQ(trace.back(), "Enable 1");
    }
    EXPECT_EQ(port.Trace({"Enable"}), enabledBefore ? (Lines{"Enable 0", "Enable 1"}) : Lines{});
    EXPECT_EQ(port.IsMainWindowEnabled(), enabledBefore);
  }
}

TEST_F(Transfers, RestoreIntoAnotherModuleIsRefusedBeforeAnythingIsErased) {
  Start();
  const std::string path = start / "ARCHIVE/B001234.LOD";
  ASSERT_EQ(Module(2).Archive().ArchiveInstToFile(path, NomenclatureOf(2)), TransferResult::Done);
  const std::string before = Flash(4);
  port.ClearEvents();
  EXPECT_EQ(Module(4).Firmware().ArchiveFileToInst(path, kSendArchive, 0), TransferResult::Failed);
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{153}));
  EXPECT_TRUE(port.EventsOf("LoadOpen").empty());
  EXPECT_FALSE(Wrote(kOther, "ERASE"));
  EXPECT_FALSE(Wrote(kOther, "BURN"));
  EXPECT_EQ(Flash(4), before);
  EXPECT_EQ(port.WaitCursorDepth(), 0);
}

TEST_F(Transfers, FileChecksByKindOfSendAndAccessLevel) {
  Start();
  const std::string body = ArchiveReply(mainImage);
  struct Case {
    const char* name;
    FileType type;
    std::uint32_t model;
    const char* serial;
    int mode;
    int level;
    unsigned error;  // 0: the file is burnt
    std::uint16_t imageModel = 0x101;  // the model word in the image's own block
  };
  const Case cases[] = {
      {"LOAD file of this module restored at level 0", LOD_FILE, 0x101, "B001234", kSendArchive, 0, 0},
      {"the same file at level 1", LOD_FILE, 0x101, "B001234", kSendArchive, 1, 153},
      {"BURN file restored at level 0", BURN_FILE, 0x101, "B001234", kSendArchive, 0, 180},
      {"archive, serial in lower case, level 3", ARCHIVE_FILE, 0x101, "b001234", kSendArchive, 3, 0},
      {"archive of another model", ARCHIVE_FILE, 0x102, "B001234", kSendArchive, 0, 153},
      {"new firmware of another model at level 0", LOD_FILE, 0x102, nullptr, kSendNewFirmware, 0, 153},
      {"new firmware of another model at level 2", LOD_FILE, 0x102, nullptr, kSendNewFirmware, 2, 0,
       0x102},
      // The block is what the module reports once it runs the image.
      {"a block naming another model than the header, level 2", LOD_FILE, 0x102, nullptr,
       kSendNewFirmware, 2, 153},
      {"a block naming another model than the header and the module, level 0", LOD_FILE, 0x101,
       nullptr, kSendNewFirmware, 0, 153, 0x103},
      // Only the low 12 bits of the model word are the model code.
      {"a block whose model word has its top bits set", LOD_FILE, 0x101, nullptr,
       kSendNewFirmware, 0, 0, 0x5101},
      {"this module's own image again", LOD_FILE, 0x101, "B001234", kSendArchive, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteLod(
        "case.LOD", Header(c.type, c.model, c.serial),
        c.imageModel == 0x101
            ? body
            : ArchiveReply(MakeImage({.major = 3, .minor = 4, .modelWord = c.imageModel,
                                      .serial = kB001234, .size = 0x4000})));
    std::filesystem::remove(logPath);
    port.ClearEvents();
    EXPECT_EQ(Module(2).Firmware().ArchiveFileToInst(path, c.mode, c.level),
              c.error == 0 ? TransferResult::Done : TransferResult::Failed);
    if (c.error == 0) {
      EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();
      EXPECT_TRUE(Wrote(kMain, "BURN"));
    } else {
      EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{c.error}));
      EXPECT_FALSE(Wrote(kMain, "ERASE"));
    }
  }
  EXPECT_EQ(Flash(2).substr(0, mainImage.size()), Bytes(mainImage));
}

TEST_F(Transfers, BodyShorterThanTheEraseProbeFailsBeforeBurn) {
  Start();
  // Three records and the end record: 156 bytes.
  std::vector<std::uint8_t> first(mainImage.begin(), mainImage.begin() + 48);
  const std::string body = S3Body(first, kBase) + S7Record(kBase);
  ASSERT_LT(body.size(), 256u);
  const std::string path = WriteLod("short.LOD", Header(LOD_FILE, 0x101, nullptr), body);
  const std::string before = Flash(2);
  EXPECT_EQ(Module(2).Firmware().ArchiveFileToInst(path, kSendNewFirmware, 0), TransferResult::Failed);
  EXPECT_EQ(port.ErrorCodes(), (std::vector<unsigned>{163}));
  // The erase step reports it, under the wait cursor.
  EXPECT_EQ(port.Trace({"WaitOn", "WaitOff", "Error", "LoadOpen"}), (Lines{"WaitOn", "Error 163", "WaitOff"}));
  EXPECT_FALSE(Wrote(kMain, "ERASE"));
  EXPECT_FALSE(Wrote(kMain, "BURN"));
  EXPECT_EQ(Flash(2), before);
}

TEST_F(Transfers, PercentageCountsTheHeader) {
  Start();
  // A 100000-byte file whose body starts at byte 300.
  CFileHeader header = Header(LOD_FILE, 0x101, nullptr);
  // Two option lines fill it up; one would pass the reader's line limit.
  const std::size_t fill = 300 - HeaderText(header).size() - 2 * std::string("OPTION_BIT0:\r\n").size();
  header.SetOptionString(0, std::string(fill / 2, 'o'));
  header.SetOptionString(1, std::string(fill - fill / 2, 'p'));
  ASSERT_EQ(HeaderText(header).size(), 300u);
  std::vector<std::uint8_t> image;
  const std::string body =
      BodyOfLength(99700, image, {.major = 3, .minor = 5, .modelWord = 0x0101, .serial = kB001234});
  const std::string path = WriteLod("FIRMWARE.LOD", header, body);
  ASSERT_EQ(std::filesystem::file_size(path), 100000u);

  ASSERT_EQ(Module(2).Firmware().ArchiveFileToInst(path, kSendNewFirmware, 0), TransferResult::Done)
      << port.Transcript();
  // 33067, 65834, 98601 and 100000 of 100000 bytes.
  EXPECT_EQ(port.Trace({"LoadPercent"}), (Lines{"LoadPercent 0% 0", "LoadPercent 33% 331", "LoadPercent 65% 658",
                                                "LoadPercent 98% 986", "LoadPercent 100% 1000"}));
  EXPECT_EQ(BodyEndFlags(kMain), "0001");
  EXPECT_EQ(Flash(2).substr(0, image.size()), Bytes(image));
}

TEST_F(Transfers, BodyOfExactlyOneBufferIsOneMessageWithEnd) {
  Start();
  std::vector<std::uint8_t> image;
  const std::string body = BodyOfLength(32767, image, {.modelWord = 0x0101, .serial = kB001234});
  const std::string path = WriteLod("one.LOD", Header(LOD_FILE, 0x101, nullptr), body);
  ASSERT_EQ(Module(2).Firmware().ArchiveFileToInst(path, kSendNewFirmware, 0), TransferResult::Done)
      << port.Transcript();
  EXPECT_EQ(BodyEndFlags(kMain), "1");
  EXPECT_EQ(port.Trace({"LoadPercent"}), (Lines{"LoadPercent 0% 0", "LoadPercent 100% 1000"}));
  EXPECT_EQ(Flash(2).substr(0, image.size()), Bytes(image));
}

TEST_F(Transfers, EventAfterTheBurnIsShownWithItsText) {
  Start();
  const std::string path = start / "ARCHIVE/slot8.LOD";
  ASSERT_EQ(Module(8).Archive().ArchiveInstToFile(path, NomenclatureOf(8)), TransferResult::Done);
  port.ClearEvents();
  EXPECT_EQ(Module(8).Firmware().ArchiveFileToInst(path, kSendArchive, 0), TransferResult::Failed);
  EXPECT_EQ(port.Trace({"LoadClose", "WaitOff", "ErrorText", "Error"}),
            (Lines{"LoadClose", "WaitOff", "ErrorText 177"}));
  const auto shown = port.EventsOf("ErrorText");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "The follow status message was received from the instrument.");
  EXPECT_EQ(shown[0].detail, "Burn error: programming voltage low");
}

TEST_F(Transfers, RefusedBurnCommandPutsEverythingAwayBeforeItsError) {
  Start();
  const std::size_t writesOfScan = Writes(kMain).size();
  std::vector<std::uint8_t> image;
  const std::string body = BodyOfLength(90000, image, {.major = 4, .modelWord = 0x0101, .serial = kB001234});
  const std::string firmware = WriteLod("NEW.LOD", Header(LOD_FILE, 0x101, nullptr), body);
  // After the scan come "ERASE", "EVMSG?" and then "BURN ", which fails.
  SetFault("MF/Slot-2", {"fail-write", std::to_string(writesOfScan + 3)});
  Restart();

  EXPECT_EQ(Module(2).Firmware().ArchiveFileToInst(firmware, kSendNewFirmware, 0), TransferResult::Failed);
  // The wait cursor goes, then the load window, and only then the error.
  EXPECT_EQ(port.Trace({"LoadOpen", "WaitOff", "LoadClose", "VisaError", "Error"}),
            (Lines{"LoadOpen Tavrel - Loading  Slot 2", "WaitOff", "LoadClose", "VisaError 148"}))
      << port.Transcript();
  EXPECT_EQ(port.WaitCursorDepth(), 0);
}

TEST_F(Transfers, BurnThatFailsMidBodyLeavesABadImageThatTheArchiveRepairs) {
  Start();
  const std::size_t writesOfScan = Writes(kMain).size();
  const std::string archive = start / "ARCHIVE/B001234.LOD";
  ASSERT_EQ(Module(2).Archive().ArchiveInstToFile(archive, NomenclatureOf(2)), TransferResult::Done);

  // New firmware of three blocks. The module's write that carries the
  // second block fails: after the scan come "ERASE", "EVMSG?", "BURN " and
  // the first block.
  std::vector<std::uint8_t> image;
  const std::string body = BodyOfLength(90000, image, {.major = 4, .modelWord = 0x0101, .serial = kB001234});
  const std::string firmware = WriteLod("NEW.LOD", Header(LOD_FILE, 0x101, nullptr), body);
  SetFault("MF/Slot-2", {"fail-write", std::to_string(writesOfScan + 5)});
  Restart();
  ASSERT_EQ(Writes(kMain).size(), 2 * writesOfScan + 1);  // two scans and "ARCH?"

  EXPECT_EQ(Module(2).Firmware().ArchiveFileToInst(firmware, kSendNewFirmware, 0), TransferResult::Failed);
  // The channel reports the write, then 168 with the load window still up
  // and the wait cursor gone; the event query still runs.
  EXPECT_EQ(port.Trace({"LoadOpen", "VisaError", "Error", "WaitOff", "LoadClose"}),
            (Lines{"LoadOpen Tavrel - Loading  Slot 2", "VisaError 148", "WaitOff", "Error 168", "LoadClose"}))
      << port.Transcript();
  EXPECT_EQ(port.EventsOf("LoadPercent").size(), 2u);  // 0% and the first block
  EXPECT_TRUE(Wrote(kMain, "EVMSG?"));
  EXPECT_EQ(port.WaitCursorDepth(), 0);

  // Left in its debugger with a bad image.
  CInstrument& module = Module(2);
  EXPECT_TRUE(module.Commands().TestForDebugMode());
  char checksum[kChecksumTextSize];
  EXPECT_FALSE(module.Commands().QueryChecksum(checksum));

  // The archive made before brings it back.
  port.ClearEvents();
  ASSERT_EQ(module.Firmware().ArchiveFileToInst(archive, kSendArchive, 0), TransferResult::Done)
      << port.Transcript();
  EXPECT_TRUE(module.Commands().QueryChecksum(checksum));
  EXPECT_EQ(Flash(2).substr(0, mainImage.size()), Bytes(mainImage));
}

}  // namespace
}  // namespace tavrel

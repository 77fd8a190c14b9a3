// The demo start directory: Tavrel's files are right, and the firmware
// waiting in FIRMWARE goes into the demo's modules and runs after a power
// cycle with the version its header names.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChildProcess.h"
#include "ScriptedPort.h"
#include "SimFixture.h"
#include "lodfile/FileHeader.h"
#include "lodfile/LodBodyValidation.h"
#include "lodfile/S3Records.h"
#include "model/FirmwareImage.h"
#include "modules/DataBase.h"
#include "platform/StdioFile.h"

namespace tavrel::sim::test {
namespace {

// Fixture that builds a fresh demo start directory for each test with the tool's "init --demo"
// command, then points the simulator at it through TAVREL_SIM_DIR.
class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable array; the
    // demo directory is made inside this unique directory so TearDown can remove both together.
    char pattern[] = "/tmp/tavrel-demo-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/demo";
    std::string output;
    // RunCommand returns the tool's exit status and fills output, which is printed only when the
    // status is not zero.
    ASSERT_EQ(RunCommand({ToolPath(), "init", dir_, "--demo"}, &output), 0) << output;
    ::setenv("TAVREL_SIM_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    Visa().Unload();
    // The parent path is the whole mkdtemp directory, so removing it deletes the demo directory
    // and leaves nothing behind in /tmp.
    std::filesystem::remove_all(std::filesystem::path(dir_).parent_path());
  }

  // The three views of one .LOD file: its parsed header, the raw text that follows the header, and
  // the parameter block decoded from the first image bytes.
  struct Lod {
    CFileHeader header;
    std::string body;
    ParameterBlock block;
  };
  // Reads a .LOD file with the program's own header and record code.
  Lod ReadLod(const std::string& name) {
    // A failed step is recorded as a test failure, but the function still returns the parts it
    // filled, so callers compare against default values instead of crashing.
    Lod lod;
    const std::string path = dir_ + "/FIRMWARE/" + name;
    UniqueFile file = OpenFile(path, "rb");
    EXPECT_TRUE(file) << path;
    if (!file) return lod;
    EXPECT_TRUE(lod.header.ReadHeader(file.get())) << name;
    // ValidateLodBody reads through the body, so the position just after the header is saved here
    // and restored below to read the body again from its start.
    const long bodyStart = std::ftell(file.get());
    EXPECT_TRUE(ValidateLodBody(file.get())) << name;
    std::fseek(file.get(), bodyStart, SEEK_SET);
    char chunk[4096];
    // The body is read to the end of the file in 4 KiB chunks; fread returns 0 at end of file or
    // on error, which ends the loop.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) lod.body.append(chunk, n);
    std::uint8_t head[256] = {};
    std::uint32_t first = 0;
    std::size_t count = 0;
    // Only the first 300 characters of the body are parsed, to fill the 256-byte head buffer from
    // which the parameter block is decoded; first and count are filled but not used here.
    EXPECT_TRUE(ParseS3Records(lod.body.c_str(), 300, first, count, head, sizeof head));
    lod.block = DecodeParameterBlock(head);
    return lod;
  }

  // Scripted port whose transcript is printed when the database fails to load, and whose event
  // list ImagesCarryTheirVersionInHeaderAndParameterBlock expects to stay empty.
  tavrel::test::ScriptedPort port_;
  std::string dir_;
};

TEST_F(DemoTest, ShowPrintsTwoFramesOfModules) {
  std::string table;
  ASSERT_EQ(RunCommand({ToolPath(), "show", dir_}, &table), 0) << table;
  // The trailing space makes most names match only as whole names, so "MF/Slot-1 " is not
  // satisfied by a longer name that starts the same way.
  for (const char* line : {"MF/Slot-0", "MF/Slot-1 ", "MF/Slot-2 ", "MF/Slot-3 ", "MF/Slot-4 ", "MF/Slot-5 ",
                           "MF/Slot-6 ", "MF/Slot-7 ", "Exp-1/Slot-1 ", "Exp-1/Slot-2 ", "Exp-1/Slot-3 ",
                           "\"DEBUGGER 1.6\"", "\"DEBUGGER 2.0\"", "register", "bad "})
    EXPECT_NE(table.find(line), std::string::npos) << line << "\n" << table;
}

TEST_F(DemoTest, DatabaseMatchesTheDemoModules) {
  CDataBase database;
  // TAVREL.DAT is read with the program's own database code; Find looks up an entry by
  // manufacturer id and model code.
  ASSERT_TRUE(database.Load(dir_ + "/TAVREL.DAT")) << port_.Transcript();
  ASSERT_NE(database.Find(4020, 0x451), nullptr);
  EXPECT_STREQ(database.Find(4020, 0x451)->Nomenclature(), "XQV4051");
  EXPECT_EQ(database.Find(4020, 0x4FF), nullptr);  // the prototype: only the model-0 line
  ASSERT_NE(database.Find(4020, 0), nullptr);
  EXPECT_STREQ(database.Find(4020, 0)->Nomenclature(), "XQVDEBUG");
  // A module can be known to the database even though FIRMWARE holds no image for it.
  ASSERT_NE(database.Find(4020, 0x454), nullptr);  // known, but without an image
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/FIRMWARE/XQV4054.LOD"));
  // Manufacturer 3000 has no entry in the demo database.
  EXPECT_EQ(database.Find(3000, 0x210), nullptr);  // the other maker's module
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/ARCHIVE"));
}

TEST_F(DemoTest, ImagesCarryTheirVersionInHeaderAndParameterBlock) {
  for (const char* name : {"XQV4051.LOD", "XQV4052.LOD", "XQV4053.LOD", "XQVDEBUG.LOD"}) {
    const Lod lod = ReadLod(name);
    EXPECT_EQ(lod.header.GetFileType(), LOD_FILE) << name;
    // For each demo image the header must agree with the parameter block stored inside the image,
    // so a version or model changed in only one place fails here.
    EXPECT_EQ(lod.header.GetVersionMajor(), lod.block.firmwareMajor) << name;
    EXPECT_EQ(lod.header.GetVersionMinor(), lod.block.firmwareMinor) << name;
    EXPECT_LE(lod.block.firmwareMajor, 15) << name;  // 4 bits in the 0xC4FF answer
    EXPECT_LE(lod.block.firmwareMinor, 15) << name;
    // The header's model id is the low 12 bits of the block's model word; for example, a model
    // word of 0x1451 gives 0x451.
    EXPECT_EQ(lod.header.GetModelID(), lod.block.modelWord & 0x0FFFu) << name;
    // The image range must not be empty; rangeEnd minus rangeStart is also the length that the
    // power-cycle test erases.
    EXPECT_EQ(lod.block.rangeEnd - lod.block.rangeStart > 0, true) << name;
  }
  EXPECT_TRUE(port_.Events().empty()) << port_.Transcript();
}

// Checks with the external srec_info tool that the body is plain S-records; the span 04020000 -
// 04027FFF is 32 KiB starting at the DEBUGGER 1.6 image base.
TEST_F(DemoTest, SrecordReadsTheImages) {
  std::string output;
  EXPECT_EQ(RunCommand({"/usr/bin/srec_info", dir_ + "/FIRMWARE/XQV4051.LOD"}, &output), 0) << output;
  EXPECT_NE(output.find("Data:   04020000 - 04027FFF"), std::string::npos) << output;
}

// XQV4051 is burnt into the module at logical address 8 through the simulator's VISA library, and
// after a power cycle the module must report the new identity and version.
TEST_F(DemoTest, LoadedFirmwareRunsWithItsVersionAfterAPowerCycle) {
  const Lod lod = ReadLod("XQV4051.LOD");
  ASSERT_TRUE(Visa().Load({LibraryPath()}));
  ViSession rm = VI_NULL, vi = VI_NULL;
  ASSERT_EQ(Visa().viOpenDefaultRM(&rm), VI_SUCCESS);
  ASSERT_EQ(Visa().viOpen(rm, "VXI0::8::INSTR", VI_NO_LOCK, 0, &vi), VI_SUCCESS);
  // Writes text with END asserted only when end is true, so one command can be split over several
  // writes; the result is the viWrite status.
  auto send = [&](const std::string& text, bool end) {
    Visa().viSetAttribute(vi, VI_ATTR_SEND_END_EN, end);
    ViUInt32 n = 0;
    return Visa().viWrite(vi, reinterpret_cast<ViConstBuf>(text.data()), static_cast<ViUInt32>(text.size()), &n);
  };
  // Writes text with END and reads one reply of at most 256 bytes; the reply's length is the byte
  // count from viRead, whose status is not checked.
  auto query = [&](const std::string& text) {
    send(text, true);
    char buffer[256];
    ViUInt32 n = 0;
    Visa().viRead(vi, reinterpret_cast<ViPBuf>(buffer), sizeof buffer, &n);
    return std::string(buffer, n);
  };
  ASSERT_EQ(query("ID?"), "DEBUGGER 1.6");
  char erase[64];
  // Erases from the DEBUGGER 1.6 base for the image's length, taken from the parameter block
  // range.
  std::snprintf(erase, sizeof erase, "ERASE 0x4020000,0x%X", lod.block.rangeEnd - lod.block.rangeStart);
  ASSERT_EQ(send(erase, true), VI_SUCCESS);
  ASSERT_EQ(query("EVMSG?"), "No events to report - queue empty");
  // "BURN " goes without END, so the module takes the body written next as part of the same
  // command.
  ASSERT_EQ(send("BURN ", false), VI_SUCCESS);
  ASSERT_EQ(send(lod.body, true), VI_SUCCESS);
  ASSERT_EQ(query("EVMSG?"), "No events to report - queue empty");
  EXPECT_EQ(query("CHKS?").substr(0, 5), "Good,");
  Visa().viClose(rm);

  std::string output;
  // After the power cycle the module runs the burnt image instead of the debugger, and its ID?
  // reply changes accordingly.
  ASSERT_EQ(RunCommand({ToolPath(), "power-cycle", dir_}, &output), 0) << output;
  ASSERT_EQ(Visa().viOpenDefaultRM(&rm), VI_SUCCESS);
  ASSERT_EQ(Visa().viOpen(rm, "VXI0::8::INSTR", VI_NO_LOCK, 0, &vi), VI_SUCCESS);
  EXPECT_EQ(query("ID?"), "XQV4051 DIGITIZER 2.4");
  ViUInt16 versions = 0;
  // Word-serial query 0xC4FF is written to offset 0x0E and the reply is read back from the same
  // offset; the top nibble is the major version and the next one the minor, so a reply of 0x24xx
  // means 2.4.
  Visa().viOut16(vi, VI_A16_SPACE, 0x0E, 0xC4FF);
  Visa().viIn16(vi, VI_A16_SPACE, 0x0E, &versions);
  EXPECT_EQ(versions >> 12, lod.header.GetVersionMajor());
  EXPECT_EQ((versions >> 8) & 0xF, lod.header.GetVersionMinor());
  Visa().viClose(rm);
}

}  // namespace
}  // namespace tavrel::sim::test

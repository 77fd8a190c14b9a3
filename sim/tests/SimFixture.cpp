/*
 * Sets up each test's simulated mainframe and wraps the VISA calls the tests repeat. SetUp makes a
 * fresh temporary directory, points TAVREL_SIM_DIR at it, writes kTestMainframe, installs
 * Slot2Image into frame 0 slot 2 and loads the simulation library. TearDown closes the manager if
 * one is open, unloads the library and deletes the directory. The manager session rm_ is opened
 * lazily by OpenManager, so a Describe or an environment change made before the first Open comes
 * before the manager exists. Send, Receive and Query carry message traffic, while In16, Out16 and
 * WordSerialQuery work on the A16 registers.
 */
#include "SimFixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "model/FirmwareImage.h"
#include "model/MainframeFile.h"
#include "model/PowerCycle.h"
#include "model/SRecordLine.h"
#include "model/SerialText.h"

namespace tavrel::sim::test {

// The {version} in an application text is filled from firmware_version, as slot 4's "XQV-102
// SOURCE 2.1" shows.
const char* const kTestMainframe = R"(controller:
  kind: plain
frames:
  - number: 0
    modules:
      - slot: 2
        manufacturer_id: 4020
        model_code: 0x101
        mode: debug
        debugger: DEBUGGER 1.6
        application: XQV-101 DIGITIZER {version}
        firmware_version: "1.2"
        hardware_version: "3.4"
        flash_size: 0x10000
      - slot: 4
        manufacturer_id: 4020
        model_code: 0x102
        mode: application
        debugger: DEBUGGER 1.4
        application: XQV-102 SOURCE {version}
        firmware_version: "2.1"
        hardware_version: "1.0"
        serial: AB01234
        flash_size: 0x10000
      - slot: 6
        manufacturer_id: 3000
        model_code: 0x55
        device_class: register
  - number: 1
    modules:
      - slot: 3
        manufacturer_id: 4020
        model_code: 0x103
        memory_space: A24
        mode: debug
        debugger: DEBUGGER 2.0
        flash_size: 0x8000
)";

std::string BuildDir() {
  // Falls back to the current directory when TAVREL_BUILD_DIR is unset.
  const char* dir = std::getenv("TAVREL_BUILD_DIR");
  return dir ? dir : ".";
}
std::string LibraryPath() { return BuildDir() + "/lib/libtavrel-vxisim.so"; }
std::string ToolPath() { return BuildDir() + "/bin/tavrel-sim"; }

std::vector<std::uint8_t> Slot2Image() {
  ImageSpec spec;
  spec.base = 0x4020000;
  spec.size = 0x1000;
  // The model word and firmware 1.2 match slot 2's description.
  spec.modelWord = 0x101;
  spec.firmwareMajor = 1;
  spec.firmwareMinor = 2;
  spec.serial = *ParseSerialText("B001234");
  spec.seed = 7;
  return BuildImage(spec);
}

std::string BodyOf(const std::vector<std::uint8_t>& image, std::uint32_t base) {
  std::string body;
  // S3 data records from base, then the S7 end record.
  AppendS3Records(body, image.data(), image.size(), base);
  AppendS7Record(body, base);
  return body;
}

void SimTest::SetUp() {
  // mkdtemp replaces the XXXXXX in place, so pattern becomes the new directory's path.
  char pattern[] = "/tmp/tavrel-sim-test-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  dir_ = pattern;
  ::setenv("TAVREL_SIM_DIR", dir_.c_str(), 1);
  // Load reads the description just written, and Find(0, 2) locates slot 2 of frame 0 for the
  // image.
  Describe(kTestMainframe);
  const Mainframe mf = Dir().Load();
  ASSERT_TRUE(InstallImage(Dir(), *mf.Find(0, 2), Slot2Image()));
  // A fatal failure above ends SetUp early, and gtest then skips the test body.
  ASSERT_TRUE(Visa().Load({LibraryPath()}));
}

void SimTest::TearDown() {
  // The manager is closed before the library is unloaded, and the directory is removed last.
  if (rm_ != VI_NULL) Visa().viClose(rm_);
  Visa().Unload();
  std::filesystem::remove_all(dir_);
}

void SimTest::Describe(const std::string& yaml) {
  // Truncates and rewrites mainframe.yaml.
  std::ofstream(dir_ + "/mainframe.yaml") << yaml;
}

ViSession SimTest::OpenManager() {
  // Opened on first use and kept in rm_ until TearDown or a test closes it.
  if (rm_ == VI_NULL) {
    EXPECT_EQ(Visa().viOpenDefaultRM(&rm_), VI_SUCCESS);
  }
  return rm_;
}

ViSession SimTest::Open(const std::string& resource) {
  ViSession vi = VI_NULL;
  // Uses the shared manager, opening it if needed; vi starts as VI_NULL.
  EXPECT_EQ(Visa().viOpen(OpenManager(), resource.c_str(), VI_NO_LOCK, 0, &vi), VI_SUCCESS) << resource;
  return vi;
}

ViStatus SimTest::Send(ViSession vi, const std::string& text, bool end) {
  // END is set on every call so that an earlier Send with end false does not carry over.
  Visa().viSetAttribute(vi, VI_ATTR_SEND_END_EN, end ? VI_TRUE : VI_FALSE);
  ViUInt32 written = 0;
  return Visa().viWrite(vi, reinterpret_cast<ViConstBuf>(text.data()), static_cast<ViUInt32>(text.size()), &written);
}

std::string SimTest::Receive(ViSession vi, ViStatus* status, std::uint32_t chunk) {
  std::string reply;
  std::vector<ViByte> buffer(chunk);
  for (;;) {
    ViUInt32 got = 0;
    // Reads in chunk-sized pieces while VI_SUCCESS_MAX_CNT says the buffer filled. Any other
    // status, whether success, termination character or error, ends the reply.
    const ViStatus s = Visa().viRead(vi, buffer.data(), chunk, &got);
    reply.append(reinterpret_cast<const char*>(buffer.data()), got);
    if (s != VI_SUCCESS_MAX_CNT) {
      if (status) *status = s;
      return reply;
    }
  }
}

std::string SimTest::Query(ViSession vi, const std::string& command) {
  EXPECT_EQ(Send(vi, command), VI_SUCCESS) << command;
  ViStatus status = VI_SUCCESS;
  std::string reply = Receive(vi, &status);
  // Both the write and the whole read must succeed.
  EXPECT_EQ(status, VI_SUCCESS) << command;
  return reply;
}

ViUInt16 SimTest::In16(ViSession vi, ViBusAddress offset, ViStatus* status) {
  ViUInt16 value = 0;
  const ViStatus s = Visa().viIn16(vi, VI_A16_SPACE, offset, &value);
  if (status) *status = s;
  return value;
}

ViStatus SimTest::Out16(ViSession vi, ViBusAddress offset, ViUInt16 value) {
  return Visa().viOut16(vi, VI_A16_SPACE, offset, value);
}

long SimTest::WordSerialQuery(ViSession vi, ViUInt16 command) {
  // Offset 0x0A must show Write Ready before the command is written to 0x0E. Afterwards Write
  // Ready and ERR* (set means no error) must both be set before the answer is read from 0x0E.
  if ((In16(vi, 0x0A) & 0x0200) == 0) return -1;
  if (Out16(vi, 0x0E, command) != VI_SUCCESS) return -1;
  const ViUInt16 response = In16(vi, 0x0A);
  if ((response & 0x0200) == 0 || (response & 0x0800) == 0) return -1;
  ViStatus s = VI_SUCCESS;
  const ViUInt16 answer = In16(vi, 0x0E, &s);
  // The long return type leaves -1 free to mean failure, apart from every 16-bit answer.
  return s == VI_SUCCESS ? answer : -1;
}

}  // namespace tavrel::sim::test

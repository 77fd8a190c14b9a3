// A simulated mainframe in a temporary directory, reached through the
// program's own VISA loader, and small helpers to talk to its modules.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/SimDirectory.h"
#include "visa/VisaLibrary.h"

namespace tavrel::sim::test {

// Frame 0: controller; slot 2 maker's module in debug mode (DEBUGGER 1.6,
// sound image, serial B001234); slot 4 maker's module running its
// application (DEBUGGER 1.4 underneath); slot 6 register-based module of
// another maker. Frame 1: slot 3 maker's module with DEBUGGER 2.0 and
// erased flash.
extern const char* const kTestMainframe;

std::string BuildDir();
std::string LibraryPath();
std::string ToolPath();

// Image the fixture installs in MF/Slot-2.
std::vector<std::uint8_t> Slot2Image();
// S-record body of an image: S3 records and an S7 end record.
std::string BodyOf(const std::vector<std::uint8_t>& image, std::uint32_t base);

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the description (before OpenManager).
  void Describe(const std::string& yaml);
  SimDirectory Dir() const { return SimDirectory(dir_); }

  ViSession OpenManager();
  ViSession Open(const std::string& resource);
  ViStatus Send(ViSession vi, const std::string& text, bool end = true);
  // Reads one whole reply (up to END); status of the last read.
  std::string Receive(ViSession vi, ViStatus* status = nullptr, std::uint32_t chunk = 4096);
  std::string Query(ViSession vi, const std::string& command);
  ViUInt16 In16(ViSession vi, ViBusAddress offset, ViStatus* status = nullptr);
  ViStatus Out16(ViSession vi, ViBusAddress offset, ViUInt16 value);
  // Word-serial query as the program makes it; -1 when it fails.
  long WordSerialQuery(ViSession vi, ViUInt16 command);

  std::string dir_;
  ViSession rm_ = VI_NULL;
};

}  // namespace tavrel::sim::test

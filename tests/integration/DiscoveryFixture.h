// Scans of a simulated mainframe without the application object: a start
// directory with TAVREL.DAT and FIRMWARE, the VISA library (the simulator,
// or the fault-injecting shim in front of it) and the resource manager.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingPort.h"
#include "ScopedEnv.h"
#include "SimMainframe.h"
#include "TempDir.h"
#include "instrument/Instrument.h"
#include "modules/DevArray.h"

namespace tavrel::test {

class DiscoveryTest : public ::testing::Test {
 protected:
  DiscoveryTest();
  ~DiscoveryTest() override;

  // TAVREL.DAT lines and a firmware image header in FIRMWARE.
  void WriteDatabase(const std::string& lines);
  void WriteFirmware(const std::string& fileName, int modelId, const std::string& name,
                     const std::string& version);
  // Loads the library and opens the resource manager (the mainframe must
  // exist by now: the simulator reads it here).
  void OpenVisa(bool throughShim = false);
  void Scan(ScanPass pass = ScanPass::Normal);
  void SetShimFaults(const std::string& rules);

  // The device at a position, or null.
  const CInstrument* At(int frame, int slot) const;
  int IndexAt(int frame, int slot) const;
  // Whether another session could lock the resource now.
  bool LockableElsewhere(const std::string& resource) const;

  TempDir start;
  RecordingPort port;
  ScopedEnv shimTarget{"TAVREL_SHIM_TARGET", SimLibrary().c_str()};
  ScopedEnv shimFaults{"TAVREL_SHIM_FAULTS", ""};
  ScopedEnv shimLog;
  std::string logPath;

 private:
  std::string previousStartDir_;
};

}  // namespace tavrel::test

/*
 * Sets up each discovery test by pointing the global start directory at a fresh temporary
 * directory and emptying the global database and device array, then undoes all of it in the
 * destructor. Tests call the helpers in a set order: write TAVREL.DAT and firmware headers into
 * that directory, call OpenVisa to load the simulator or the shim and store the resource manager
 * in g_viDefaultRM, then call Scan to fill g_DevArray. At and IndexAt look devices up in that
 * array by frame and slot. LockableElsewhere checks the resulting locks through a second session.
 */
#include "DiscoveryFixture.h"

#include <sys/stat.h>

#include "modules/DataBase.h"
#include "platform/Folders.h"
#include "port/ScanningDlg.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel::test {

// shimLog can use start here only because start is declared before it in the class, so it is
// already constructed.
DiscoveryTest::DiscoveryTest()
    : shimLog("TAVREL_SHIM_LOG", (start / "visa.log").c_str()),
      logPath(start / "visa.log"),
      previousStartDir_(g_szStartDir) {
  // previousStartDir_ was copied before this overwrite, and the destructor puts it back.
  g_szStartDir = start.Path();
  g_DataBase = CDataBase();
  g_DevArray.Reset();
  ::mkdir((start / "FIRMWARE").c_str(), 0700);
}

DiscoveryTest::~DiscoveryTest() {
  // The resource manager is closed before the array and database are reset, and the handle is
  // cleared so the next test starts without one.
  if (g_viDefaultRM != VI_NULL) Visa().viClose(g_viDefaultRM);
  g_viDefaultRM = VI_NULL;
  g_DevArray.Reset();
  g_DataBase = CDataBase();
  g_szStartDir = previousStartDir_;
}

void DiscoveryTest::WriteDatabase(const std::string& lines) {
  start.Write("TAVREL.DAT", lines);
  // An ASSERT inside a helper returns only from the helper, so the calling test carries on after a
  // failed load.
  ASSERT_TRUE(g_DataBase.Load(start / "TAVREL.DAT"));
}

void DiscoveryTest::WriteFirmware(const std::string& fileName, int modelId,
                                  const std::string& name, const std::string& version) {
  // Each header line ends in CRLF, and one S-record line follows END_HEADER.
  start.Write("FIRMWARE/" + fileName,
              "MODEL_ID:" + std::to_string(modelId) + "\r\nNOMENCLATURE:" + name +
                  "\r\nBURN_FILE:NONE\r\nFILE_TYPE:LOAD\r\nCREATE_DATE:06151999\r\n"
                  "CREATE_TIME:143015\r\nFW_VERSION:" +
                  version + "\r\nEND_HEADER:\r\nS70500000000FA\n");
}

void DiscoveryTest::OpenVisa(bool throughShim) {
  ASSERT_TRUE(Visa().Load({throughShim ? ShimLibrary() : SimLibrary()}));
  ASSERT_EQ(Visa().viOpenDefaultRM(&g_viDefaultRM), VI_SUCCESS);
}

void DiscoveryTest::Scan(ScanPass pass) {
  CScanningDlg dialog;
  g_DevArray.Scan(dialog, pass);
}

void DiscoveryTest::SetShimFaults(const std::string& rules) {
  ::setenv("TAVREL_SHIM_FAULTS", rules.c_str(), 1);
}

// Linear search that returns the first device at that position, or -1 when none matches.
int DiscoveryTest::IndexAt(int frame, int slot) const {
  for (int i = 0; i < g_DevArray.GetCount(); ++i) {
    const CInstrument* d = g_DevArray.GetDevice(i);
    if (d->framenum == frame && d->slotnum == slot) return i;
  }
  return -1;
}

const CInstrument* DiscoveryTest::At(int frame, int slot) const {
  const int i = IndexAt(frame, slot);
  return i < 0 ? nullptr : g_DevArray.GetDevice(i);
}

bool DiscoveryTest::LockableElsewhere(const std::string& resource) const {
  ViSession other = VI_NULL;
  // The second session is opened without a lock and with a zero timeout, so it fails at once
  // instead of waiting.
  if (Visa().viOpen(g_viDefaultRM, resource.c_str(), VI_NO_LOCK, 0, &other) != VI_SUCCESS)
    return false;
  const ViStatus status = Visa().viLock(other, VI_EXCLUSIVE_LOCK, 0, nullptr, nullptr);
  Visa().viClose(other);
  // VISA's non-negative statuses (success and completion codes) count as a granted lock.
  return status >= VI_SUCCESS;
}

}  // namespace tavrel::test

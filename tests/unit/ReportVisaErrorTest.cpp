/*
 * Checks that ReportVisaError posts exactly one "VisaError" event through the ScriptedPort. The
 * event's text depends on the error code, and its detail is the session's frame/slot name followed
 * by the library's description of the status. The fixture loads the fake VISA library and opens
 * the default resource manager into the global g_viDefaultRM for each test. It then clears that
 * global and unloads the library afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScriptedPort.h"
#include "report/ErrorReporting.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel {
namespace {

using test::ScriptedPort;

// These are the descriptions that the fake library gives for the two statuses. They follow "Visa
// status: " in the detail.
const std::string kTimeout = "VI_ERROR_TMO: Timeout expired before operation completed.";
const std::string kLocked = "VI_ERROR_RSRC_LOCKED: Specified type of lock cannot be obtained.";

class ReportVisaErrorTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Visa().Load({TAVREL_FAKE_VISA}));
    // The resource-manager test passes this global session to ReportVisaError as the session to
    // report.
    ASSERT_EQ(Visa().viOpenDefaultRM(&g_viDefaultRM), VI_SUCCESS);
  }
  void TearDown() override {
    // The global is cleared before the unload, so no later test sees a session from a library that
    // is gone.
    g_viDefaultRM = VI_NULL;
    Visa().Unload();
  }
  ScriptedPort port;
};

TEST_F(ReportVisaErrorTest, LocationAndStatusText) {
  struct Case {
    ViSession session;
    ViStatus status;
    std::string detail;
  };
  // Sessions 7 and 8 have a known frame and slot. Every other session falls back to the same
  // "Frame and slot unknown" line.
  const Case cases[] = {
      {7, VI_ERROR_TMO, "MF/Slot-5\r\nVisa status: " + kTimeout},
      {8, VI_ERROR_RSRC_LOCKED, "Exp-2/Slot-12\r\nVisa status: " + kLocked},
      {9, VI_ERROR_TMO, "Frame and slot unknown\r\nVisa status: " + kTimeout},   // no slot
      {10, VI_ERROR_TMO, "Frame and slot unknown\r\nVisa status: " + kTimeout},  // no frame
      {42, VI_ERROR_TMO, "Frame and slot unknown\r\nVisa status: " + kTimeout},  // no session
      // The library cannot describe this status.
      {7, VI_ERROR_IO, "MF/Slot-5\r\nVisa status: Unknown Error"},
  };
  for (const auto& c : cases) {
    port.ClearEvents();
    // Every case uses code 144, so the title and text stay fixed and only the detail varies.
    ReportVisaError(144, c.session, c.status);
    ASSERT_EQ(port.Events().size(), 1u) << c.session;
    const auto& e = port.Events()[0];
    EXPECT_EQ(e.kind, "VisaError");
    EXPECT_EQ(e.title, "Tavrel - Error");
    EXPECT_EQ(e.code, 144u);
    EXPECT_EQ(e.text, "An open of an instrument failed.");
    EXPECT_EQ(e.detail, c.detail) << "session " << c.session;
  }
}

TEST_F(ReportVisaErrorTest, ResourceManagerSessionIsNeverAPosition) {
  // The fake resource manager would answer frame 0, slot 0 if it were asked.
  ReportVisaError(139, g_viDefaultRM, VI_ERROR_RSRC_LOCKED);
  ASSERT_EQ(port.Events().size(), 1u);
  EXPECT_EQ(port.Events()[0].detail, "Frame and slot unknown\r\nVisa status: " + kLocked);
  EXPECT_EQ(port.Events()[0].code, 139u);
}

TEST_F(ReportVisaErrorTest, LeavesTheHelpTopicAlone) {
  HelpContext = 1190;
  // Code 181 chooses the lock message. The HelpContext that the caller set must still hold
  // afterwards.
  ReportVisaError(181, 7, VI_ERROR_RSRC_LOCKED);
  EXPECT_EQ(HelpContext, 1190);
  EXPECT_EQ(port.Events()[0].text,
            "Unable to lock instrument, it is in use by another application.");
  HelpContext = 0;
}

// Without the library, both the position and the status description fall back to their unknown
// texts.
TEST(ReportVisaErrorWithoutLibrary, UnknownPlaceAndUnknownError) {
  ScriptedPort port;
  Visa().Unload();
  ReportVisaError(144, 7, VI_ERROR_TMO);
  ASSERT_EQ(port.Events().size(), 1u);
  EXPECT_EQ(port.Events()[0].detail, "Frame and slot unknown\r\nVisa status: Unknown Error");
}

}  // namespace
}  // namespace tavrel

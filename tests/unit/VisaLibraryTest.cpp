/*
 * Tests VisaLibrary, which loads a VISA implementation from a list of candidate paths and calls
 * its functions through it, and VisaCandidates, which builds that list. The fake library built for
 * the tests answers with fixed values. With nothing loaded, viOpenDefaultRM returns
 * VI_ERROR_LIBRARY_NFOUND.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "visa/VisaLibrary.h"

namespace tavrel {
namespace {

using test::ScopedEnv;

TEST(VisaLibraryLoad, LoadsAnImplementationByPathAndCallsThroughIt) {
  VisaLibrary lib;
  ASSERT_TRUE(lib.Load({TAVREL_FAKE_VISA}));
  EXPECT_TRUE(lib.IsLoaded());
  EXPECT_EQ(lib.LoadedPath(), TAVREL_FAKE_VISA);
  ViSession rm = VI_NULL;
  EXPECT_EQ(lib.viOpenDefaultRM(&rm), VI_SUCCESS);
  // The values 1 and 5 and VI_ERROR_SESN_NLOCKED come from the fake library, so they show that
  // each call went through it.
  EXPECT_EQ(rm, 1u);
  ViInt16 slot = -1;
  EXPECT_EQ(lib.viGetAttribute(7, VI_ATTR_SLOT, &slot), VI_SUCCESS);
  EXPECT_EQ(slot, 5);
  EXPECT_EQ(lib.viUnlock(7), VI_ERROR_SESN_NLOCKED);

  lib.Unload();
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_EQ(lib.viOpenDefaultRM(&rm), VI_ERROR_LIBRARY_NFOUND);
}

TEST(VisaLibraryLoad, TakesTheFirstCandidateThatLoadsWithEveryFunction) {
  VisaLibrary lib;
  testing::internal::CaptureStderr();
  // Missing, then loadable but without the VISA functions, then the real one.
  const bool loaded = lib.Load({"/nonexistent/libvisa.so", TAVREL_FAKE_VILK, TAVREL_FAKE_VISA});
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(lib.LoadedPath(), TAVREL_FAKE_VISA);
  EXPECT_EQ(lib.Tried(), (std::vector<std::string>{"/nonexistent/libvisa.so", TAVREL_FAKE_VILK,
                                                   TAVREL_FAKE_VISA}));
  EXPECT_NE(err.find("/nonexistent/libvisa.so"), std::string::npos) << err;
  EXPECT_NE(err.find("lacks viOpenDefaultRM"), std::string::npos) << err;
}

TEST(VisaLibraryLoad, NothingLoadsThenOpeningTheResourceManagerFailsAndStderrListsTheTries) {
  VisaLibrary lib;
  testing::internal::CaptureStderr();
  // When no candidate loads, stderr lists every path tried, in order, separated by blanks.
  EXPECT_FALSE(lib.Load({"/nonexistent/first.so", "no-such-visa-library.so"}));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("tried: /nonexistent/first.so no-such-visa-library.so"), std::string::npos)
      << err;
  ViSession rm = 12345;
  const ViStatus status = lib.viOpenDefaultRM(&rm);
  EXPECT_TRUE(ViIsError(status));
  EXPECT_EQ(status, VI_ERROR_LIBRARY_NFOUND);
}

// A non-empty setting wins, then a non-empty TAVREL_VISA_LIBRARY, then the system names. An empty
// variable counts as unset, as the last block shows.
TEST(VisaLibraryLoad, CandidatesSettingThenEnvironmentThenSystemNames) {
  {
    ScopedEnv env("TAVREL_VISA_LIBRARY", nullptr);
    EXPECT_EQ(VisaCandidates(""), VisaLibrary::SystemNames());
    EXPECT_EQ(VisaCandidates("/opt/visa/libvisa.so"),
              std::vector<std::string>{"/opt/visa/libvisa.so"});
  }
  {
    ScopedEnv env("TAVREL_VISA_LIBRARY", "/from/env/libsim.so");
    EXPECT_EQ(VisaCandidates(""), std::vector<std::string>{"/from/env/libsim.so"});
    EXPECT_EQ(VisaCandidates("/opt/visa/libvisa.so"),
              std::vector<std::string>{"/opt/visa/libvisa.so"});
  }
  {
    ScopedEnv env("TAVREL_VISA_LIBRARY", "");
    EXPECT_EQ(VisaCandidates(""), VisaLibrary::SystemNames());
  }
}

}  // namespace
}  // namespace tavrel

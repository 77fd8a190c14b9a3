// The start-up messages name the setting to fix and the file it is in.
#include <gtest/gtest.h>

#include <cerrno>

#include "app/SettingHints.h"

namespace tavrel {
namespace {

// Three cases show where the library choice was made: a visa_library setting in the file, the
// TAVREL_VISA_LIBRARY environment variable, or neither. In the last case the tried list holds the
// default names and the hint offers both places to set a path. The setting and fromEnvironment
// fields pick which of these wordings VisaLibraryHint produces.
TEST(SettingHints, NoVisaLibraryNamesWhereTheChoiceIsMade) {
  struct Case {
    std::vector<std::string> tried;
    const char* setting;
    bool fromEnvironment;
    const char* says;
  } cases[] = {
      {{"/opt/v.so"}, "/opt/v.so", false,
       "No VISA library could be loaded; tried: /opt/v.so (the setting visa_library in /s.conf).\n"
       "Set visa_library to the path of the VISA library."},
      {{"/env/v.so"}, "", true,
       "No VISA library could be loaded; tried: /env/v.so (the environment variable "
       "TAVREL_VISA_LIBRARY).\nSet TAVREL_VISA_LIBRARY, or visa_library in /s.conf, to the path of "
       "the VISA library."},
      {{"libvisa.so", "libvisa.so.0"}, "", false,
       "No VISA library could be loaded; tried: libvisa.so, libvisa.so.0.\nSet visa_library in "
       "/s.conf (or the environment variable TAVREL_VISA_LIBRARY) to the path of the VISA library."},
  };
  // Every case passes the same settings path, "/s.conf", and the expected text must name it
  // wherever it points to a setting.
  for (const Case& c : cases)
    EXPECT_EQ(VisaLibraryHint(c.tried, c.setting, c.fromEnvironment, "/s.conf"), c.says);
}

TEST(SettingHints, TheFirmwareFolderSaysWhyAndWhichSetting) {
  // EACCES comes out as the system's message for it, "Permission denied", after the folder name
  // and before the hint.
  EXPECT_EQ(FirmwareFolderHint("/fw", EACCES, "/s.conf"),
            "/fw: Permission denied.\nThe firmware folder is the setting firmware_dir in /s.conf; "
            "Yes offers the firmware files of the start directory instead.");
}

}  // namespace
}  // namespace tavrel

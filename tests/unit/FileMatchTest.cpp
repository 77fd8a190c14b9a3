// Which .LOD files may be sent to a module, by kind of send and access level.
#include <gtest/gtest.h>

#include "instrument/FileMatch.h"
#include "lodfile/FileHeader.h"

namespace tavrel {
namespace {

// The module's serial in numeric form; rows using the text own expect 0, so a header serial of
// B001234 in either case matches it.
constexpr std::uint32_t kSerial = 0x0FC004D2;  // B001234
// Model ID of the module; archive rows whose header model differs from it by any amount expect
// 153.
constexpr std::uint16_t kModel = 0x101;

// One row of the table: the send mode and access level given to FileMatchError, the header fields
// to set, and the result expected.
struct Case {
  const char* name;
  int mode;
  int level;
  FileType type;
  const char* serial;
  std::uint32_t model;
  // 0 lets the file be sent; the rows show 180 for a BURN file at level 0 and 153 for a serial,
  // model or level mismatch.
  unsigned expected;
};

// New-firmware sends ignore the serial and file type; only level 0 needs the same model.
TEST(FileMatch, TableOfChecks) {
  const char* own = "B001234";
  const Case cases[] = {
      {"archive, level 0, own archive", kSendArchive, 0, ARCHIVE_FILE, own, kModel, 0},
      {"archive, level 0, serial in lower case", kSendArchive, 0, ARCHIVE_FILE, "b001234", kModel, 0},
      {"archive, level 0, LOAD file of this module", kSendArchive, 0, LOD_FILE, own, kModel, 0},
      {"archive, level 0, BURN file", kSendArchive, 0, BURN_FILE, own, kModel, 180},
      {"archive, level 0, other serial", kSendArchive, 0, ARCHIVE_FILE, "B001235", kModel, 153},
      {"archive, level 0, other model", kSendArchive, 0, ARCHIVE_FILE, own, kModel + 1, 153},
      {"archive, level 1, LOAD file of this module", kSendArchive, 1, LOD_FILE, own, kModel, 153},
      {"archive, level 1, BURN file", kSendArchive, 1, BURN_FILE, own, kModel, 153},
      {"archive, level 3, own archive", kSendArchive, 3, ARCHIVE_FILE, own, kModel, 0},
      {"archive, level 2, other serial", kSendArchive, 2, ARCHIVE_FILE, "C001234", kModel, 153},
      {"archive, level 2, other model", kSendArchive, 2, ARCHIVE_FILE, own, 0x102, 153},
      {"new firmware, level 0, same model", kSendNewFirmware, 0, LOD_FILE, "", kModel, 0},
      {"new firmware, level 0, archive of another module", kSendNewFirmware, 0, ARCHIVE_FILE, "Z000001", kModel, 0},
      {"new firmware, level 0, other model", kSendNewFirmware, 0, LOD_FILE, "", 0x102, 153},
      {"new firmware, level 1, other model", kSendNewFirmware, 1, LOD_FILE, "", 0x102, 0},
      {"new firmware, level 2, other model", kSendNewFirmware, 2, BURN_FILE, "", 0x999, 0},
  };
  // A fresh header per row keeps one row's fields from leaking into the next.
  for (const auto& c : cases) {
    CFileHeader header;
    header.SetFileType(c.type);
    header.SetSerialNumber(c.serial);
    header.SetModelID(c.model);
    EXPECT_EQ(FileMatchError(header, c.mode, c.level, kSerial, kModel), c.expected) << c.name;
  }
}

// A module serial of 0xFFFFFFFF matches only a header with no serial set; a real serial then gives
// 153, as does module serial 0.
TEST(FileMatch, ModuleWithoutSerialNumberMatchesOnlyAFileWithoutOne) {
  CFileHeader header;
  header.SetFileType(LOD_FILE);
  header.SetModelID(kModel);
  EXPECT_EQ(FileMatchError(header, kSendArchive, 0, 0xFFFFFFFF, kModel), 0u);
  header.SetSerialNumber("B001234");
  EXPECT_EQ(FileMatchError(header, kSendArchive, 0, 0xFFFFFFFF, kModel), 153u);
  EXPECT_EQ(FileMatchError(header, kSendArchive, 0, 0, kModel), 153u);
}

}  // namespace
}  // namespace tavrel

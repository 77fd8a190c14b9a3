// Checksum on the simulated mainframe: one box per highlighted module with
// the module's own verdict.
#include "CommandShortcuts.h"
#include <gtest/gtest.h>

#include "CommandWorld.h"
#include "engine/Commands.h"

namespace tavrel {
namespace {

using Strings = std::vector<std::string>;

class ChecksumCommand : public test::CommandWorld {};

TEST_F(ChecksumCommand, OneBoxPerModuleInListOrder) {
  mf.WriteFlash(0, 4, test::MakeImage({.major = 3, .minor = 4, .modelWord = kModelWord,
                                       .serial = test::Serial('B', 4), .base = kBase,
                                       .size = kImageSize, .goodChecksum = false}));
  Start();
  Select({2, 4});
  OnChecksum(app);

  const auto image2 = FirstImage(2);
  char sum[8];
  std::snprintf(sum, sizeof sum, "%02X%02X", image2[kImageSize - 2], image2[kImageSize - 1]);
  ASSERT_EQ(Boxes().size(), 2u) << port.Transcript();
  EXPECT_EQ(Boxes()[0], std::string("No checksum error detected.\r\nChecksum: ") + sum);
  EXPECT_EQ(Boxes()[1].rfind("Checksum Error Detected!\r\nChecksum: ", 0), 0u) << Boxes()[1];
  EXPECT_EQ(Boxes()[1].size(), Boxes()[0].size() - 3);  // the same four digits after it
  for (const auto& box : port.boxes) {
    EXPECT_EQ(box.caption, "Tavrel - Checksum");
    EXPECT_TRUE(box.ownedByMainWindow);
  }
  // The good module's box informs, the bad one's warns.
  EXPECT_EQ(port.boxes[0].icon, MessageIcon::Information);
  EXPECT_EQ(port.boxes[1].icon, MessageIcon::Exclamation);
  EXPECT_TRUE(port.ErrorCodes().empty());
  EXPECT_FALSE(Rescanned());
  EXPECT_TRUE(port.EventsOf("Beep").empty());
}

TEST_F(ChecksumCommand, SilentModuleShowsItsErrorThenTheBadBox) {
  // The scan reads twice from the module ("ID?" and its parameter block);
  // every read after those fails.
  Fault(2, {"fail-read", "3", "--persistent"});
  Start();
  ASSERT_EQ(Device(2)->debugMode, 1);
  Select({2});
  OnChecksum(app);
  EXPECT_EQ(Steps(), (Strings{"Error 149", "MessageBox Checksum Error Detected!\r\nChecksum: "}))
      << port.Transcript();
}

}  // namespace
}  // namespace tavrel

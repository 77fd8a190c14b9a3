// mainframe.yaml: what a bad description reports, and what the rules that
// other parts rely on (image base, checksum) give.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "SimFixture.h"
#include "model/FirmwareImage.h"
#include "model/MainframeFile.h"

namespace tavrel::sim::test {
namespace {

// One description that ParseMainframe must refuse: the YAML text, the text the error message must
// start with, and a text the message must contain.
struct BadDescription {
  const char* yaml;
  const char* where;  // "name:line"
  const char* what;
};

class BadDescriptionTest : public ::testing::TestWithParam<BadDescription> {};

TEST_P(BadDescriptionTest, NamesFileLineAndFault) {
  try {
    ParseMainframe(GetParam().yaml, "mainframe.yaml");
    FAIL() << "accepted:\n" << GetParam().yaml;
  } catch (const DescriptionError& e) {
    const std::string message = e.what();
    // rfind with position 0 matches only at the start, so a where of "mainframe.yaml:3" checks
    // both the file name and the line number.
    EXPECT_EQ(message.rfind(GetParam().where, 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().what), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDescriptionTest,
    ::testing::Values(
        BadDescription{"", "mainframe.yaml", "empty"},
        BadDescription{"frames: [\n  {number: 0\n", "mainframe.yaml:", ""},  // YAML syntax
        BadDescription{"frames:\n  - modules:\n      - slot: 2\n        manufacturer_id: 4020\n",
                       "mainframe.yaml:3", "module without model_code"},
        BadDescription{"frames:\n  - modules:\n      - slot: 2\n        manufacturer_id: 4020\n"
                       "        model_code: 0x1G\n",
                       "mainframe.yaml:5", "not a number"},
        BadDescription{"frames:\n  - modules:\n      - slot: 13\n        manufacturer_id: 1\n        model_code: 1\n",
                       "mainframe.yaml:3", "out of range"},
        BadDescription{"frames:\n  - modules:\n      - slot: 2\n        manufacturer_id: 1\n        model_code: 1\n"
                       "        colour: red\n",
                       "mainframe.yaml:6", "unknown key 'colour'"},
        BadDescription{"frames:\n  - modules:\n      - {slot: 2, manufacturer_id: 1, model_code: 1}\n"
                       "      - {slot: 2, manufacturer_id: 1, model_code: 2}\n",
                       "mainframe.yaml:4", "taken twice"},
        BadDescription{"frames:\n  - modules:\n      - {slot: 2, manufacturer_id: 1, model_code: 1, mode: debug}\n",
                       "mainframe.yaml:3", "debugger text"},
        BadDescription{"frames:\n  - modules:\n      - {slot: 2, manufacturer_id: 1, model_code: 1, "
                       "firmware_version: \"1\"}\n",
                       "mainframe.yaml:3", "MAJOR.MINOR"},
        BadDescription{"frames:\n  - modules:\n      - {slot: 2, address: 8, manufacturer_id: 1, model_code: 1}\n"
                       "      - {slot: 3, address: 8, manufacturer_id: 1, model_code: 1}\n",
                       "mainframe.yaml:4", "address 8 is used twice"},
        BadDescription{"frames:\n  - modules:\n      - {slot: 2, manufacturer_id: 1, model_code: 1, "
                       "faults: {fail_write: {timeout: true}}}\n",
                       "mainframe.yaml:3", "nth is missing"},
        BadDescription{"controller:\n  kind: vax\nframes: []\n", "mainframe.yaml:2", "not plain or vilk"}));

// Formatting and parsing must be a fixed point: the text formatted from the reparsed mainframe
// equals the first text, and fields such as serial and memorySpace come through unchanged.
TEST(DescriptionFile, WrittenDescriptionReadsBackTheSame) {
  const Mainframe first = ParseMainframe(kTestMainframe, "test");
  const std::string text = FormatMainframe(first);
  const Mainframe second = ParseMainframe(text, "again");
  EXPECT_EQ(FormatMainframe(second), text);
  ASSERT_NE(second.Find(0, 4), nullptr);
  EXPECT_EQ(second.Find(0, 4)->serial, first.Find(0, 4)->serial);
  EXPECT_EQ(second.Find(1, 3)->memorySpace, 2);
}

TEST(DescriptionFile, FaultsSurviveWritingAndReading) {
  // Every fault field is given a non-default value, so losing any one of them in FormatMainframe
  // or ParseMainframe makes the comparison fail.
  Mainframe mf = ParseMainframe(kTestMainframe, "test");
  Faults& f = mf.Find(0, 2)->faults;
  f.noWriteReady = f.errStuckClear = f.noIdReply = f.heldByOther = true;
  f.write = AccessFault{3, true, true};
  f.read = AccessFault{2, false, false};
  f.registers = AccessFault{5, true, false};
  f.eraseEvent = "Erase failed: sector 3";
  f.burnEvent = "Burn failed: programming voltage";
  f.archiveStallAfter = 100;
  const Mainframe again = ParseMainframe(FormatMainframe(mf), "again");
  EXPECT_EQ(again.Find(0, 2)->faults, f);
}

TEST(ImageRules, ImageBaseFollowsTheDebuggerVersion) {
  // The image base is 0x4020000 for DEBUGGER 1.6 and 1.5, and 0x4200000 for 1.4, 2.0 and a
  // debugger text without a version; an imageBase set on the module takes precedence over the
  // debugger text.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"DEBUGGER 1.6", 0x4020000}, {"DEBUGGER 1.5", 0x4020000}, {"DEBUGGER 1.4", 0x4200000},
      {"DEBUGGER 2.0", 0x4200000}, {"DEBUGGER", 0x4200000}};
  for (const auto& [text, base] : cases) {
    ModuleDesc m;
    m.debuggerId = text;
    EXPECT_EQ(ImageBase(m), base) << text;
  }
  ModuleDesc fixed;
  fixed.debuggerId = "DEBUGGER 1.6";
  fixed.imageBase = 0x100000;
  EXPECT_EQ(ImageBase(fixed), 0x100000u);
}

TEST(ImageRules, PersonalisingKeepsTheChecksumAndDamageBreaksIt) {
  char pattern[] = "/tmp/tavrel-sim-image-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/flash";
  // A flash of 0x2000 bytes starting at 0x4200000, kept in the file at path; the 0x1000-byte image
  // fits in its first half.
  Flash flash(path, 0x4200000, 0x2000);
  ImageSpec spec;
  spec.size = 0x1000;
  auto image = BuildImage(spec);
  ASSERT_TRUE(flash.Store(0x4200000, image.data(), image.size()));
  const ImageState original = InspectImage(flash, 0x4200000);
  ASSERT_TRUE(original.Sound());
  EXPECT_EQ(ChecksumReply(original).substr(0, 5), "Good,");

  // New serial number and options with their check word, as personalising does.
  ParameterBlock block = DecodeParameterBlock(image.data());
  // The block is re-encoded with a new serial, new options and the check word recomputed from
  // both; the image must stay Sound with an unchanged checksum.
  block.serial = 0x12345678;
  block.options = 0x00A5;
  block.checkWord = CheckWord(block.serial, block.options);
  EncodeParameterBlock(block, image.data());
  ASSERT_TRUE(flash.Store(0x4200000, image.data(), image.size()));
  const ImageState personal = InspectImage(flash, 0x4200000);
  EXPECT_TRUE(personal.Sound());
  EXPECT_EQ(personal.checksum, original.checksum);

  // Flipping one bit at 0x800, halfway into the 0x1000-byte image, must change the condition to
  // BadChecksum and the reply prefix to "Bad,".
  image[0x800] ^= 0x01;
  ASSERT_TRUE(flash.Store(0x4200000, image.data(), image.size()));
  EXPECT_EQ(InspectImage(flash, 0x4200000).condition, ImageCondition::BadChecksum);
  EXPECT_EQ(ChecksumReply(InspectImage(flash, 0x4200000)).substr(0, 4), "Bad,");

  // Erasing all 0x2000 bytes leaves no image, which InspectImage reports as Erased.
  ASSERT_TRUE(flash.Erase(0x4200000, 0x2000));
  EXPECT_EQ(InspectImage(flash, 0x4200000).condition, ImageCondition::Erased);
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace tavrel::sim::test

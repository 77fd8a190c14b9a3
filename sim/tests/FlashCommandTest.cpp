// ARCH?, ERASE, BURN and CHKS? against the module's flash file.
#include <fstream>
#include <iterator>

#include "SimFixture.h"
#include "model/FirmwareImage.h"
#include "model/PowerCycle.h"
#include "model/SRecordLine.h"
#include "model/SerialText.h"

namespace tavrel::sim::test {
namespace {

// Image base for DEBUGGER 1.6, the debugger that MF/Slot-2 answers with.
constexpr std::uint32_t kBase = 0x4020000;  // DEBUGGER 1.6
// The EVMSG? reply when no event is queued.
const char* const kEmpty = "No events to report - queue empty";

class FlashCommandTest : public SimTest {
 protected:
  // Builds a test image at kBase, 0x1800 bytes unless told otherwise, with model word 0x101,
  // firmware 1.3, serial "C000042" and seed 99.
  std::vector<std::uint8_t> NewImage(std::uint32_t size = 0x1800) {
    ImageSpec spec;
    spec.base = kBase;
    spec.size = size;
    spec.modelWord = 0x101;
    spec.firmwareMajor = 1;
    spec.firmwareMinor = 3;
    spec.serial = *ParseSerialText("C000042");
    spec.seed = 99;
    return BuildImage(spec);
  }
  // "BURN " and the body in blocks, END only on the last, as the program sends it.
  void Burn(ViSession vi, const std::string& body, std::size_t block = 32767, bool endOnEveryBlock = false) {
    ASSERT_EQ(Send(vi, "BURN ", false), VI_SUCCESS);
    // For example, a 10000-character body with block 4095 goes out as 4095, 4095 and 1810
    // characters, with END only on the last because 8190 + 4095 >= 10000.
    for (std::size_t at = 0; at < body.size(); at += block) {
      const bool last = at + block >= body.size();
      ASSERT_EQ(Send(vi, body.substr(at, block), last || endOnEveryBlock), VI_SUCCESS);
    }
  }
  std::vector<std::uint8_t> FlashBytes(int frame, int slot, std::uint32_t length) {
    // Reads length bytes starting at kBase from the flash of the module at frame and slot in the
    // freshly loaded description.
    return Dir().FlashOf(*Dir().Load().Find(frame, slot)).Read(kBase, length);
  }
  // The flash file as it lies on disk.
  std::vector<std::uint8_t> FlashFile(int frame, int slot) {
    std::ifstream in(Dir().FlashPath(*Dir().Load().Find(frame, slot)), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // MF/Slot-2 with a flash of `size` bytes and the fault of an archive
  // that stops after `stallAfter` bytes (-1: none).
  void GrowSlot2(std::uint32_t size, std::int64_t stallAfter = -1) {
    // Update rewrites the stored description with the changed module, so sessions opened
    // afterwards see the new size and fault.
    Dir().Update([&](Mainframe& mf) {
      ModuleDesc* m = mf.Find(0, 2);
      m->flashSize = size;
      m->faults.archiveStallAfter = stallAfter;
    });
  }
};

// Large texts are compared without printing them.
::testing::AssertionResult SameText(const std::string& actual, const std::string& expected) {
  // On a mismatch, reports both sizes and the index of the first differing character instead of
  // printing texts that can run to megabytes.
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                       << ", first difference at " << at;
}

// A ranged ARCH? reply is S3 lines, each ending in '\n', whose addresses follow on from kBase;
// their data together must be the first 0x4D bytes of Slot2Image.
TEST_F(FlashCommandTest, ParameterBlockQueryGivesS3RecordsOfTheRange) {
  const ViSession vi = Open("VXI0::16::INSTR");
  const std::string reply = Query(vi, "ARCH? 0x4020000,0x4d");
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
  while (at < reply.size()) {
    const auto lf = reply.find('\n', at);
    ASSERT_NE(lf, std::string::npos);
    SRecord record;
    ASSERT_TRUE(DecodeSRecord(std::string_view(reply).substr(at, lf - at), record));
    ASSERT_EQ(record.type, 3);  // no end record: the reply is S3 records only
    EXPECT_EQ(record.address, kBase + bytes.size());
    bytes.insert(bytes.end(), record.data.begin(), record.data.end());
    at = lf + 1;
  }
  const auto image = Slot2Image();
  EXPECT_EQ(bytes, std::vector<std::uint8_t>(image.begin(), image.begin() + 0x4D));
}

TEST_F(FlashCommandTest, WholeArchiveIsTheImageAsAValidBody) {
  const ViSession vi = Open("VXI0::16::INSTR");
  // The whole ARCH? reply equals BodyOf for the image, so it can be sent back as a BURN body.
  EXPECT_EQ(Query(vi, "ARCH?"), BodyOf(Slot2Image(), kBase));
}

TEST_F(FlashCommandTest, EraseBurnArchiveRoundTrip) {
  const ViSession vi = Open("VXI0::16::INSTR");
  const auto image = NewImage();
  const std::string body = BodyOf(image, kBase);
  // The body must be longer than three 4095-character blocks, so the burn takes at least four
  // writes.
  ASSERT_GT(body.size(), 3 * 4095u);
  EXPECT_EQ(Send(vi, "ERASE 0x4020000,0x1800"), VI_SUCCESS);
  EXPECT_EQ(Query(vi, "EVMSG?"), kEmpty);
  Burn(vi, body, 4095);
  EXPECT_EQ(Query(vi, "EVMSG?"), kEmpty);
  EXPECT_EQ(Query(vi, "ARCH?"), body);
  // The CHKS? reply must equal ChecksumReply computed directly from the flash file.
  EXPECT_EQ(Query(vi, "CHKS?"), ChecksumReply(InspectImage(Dir().FlashOf(*Dir().Load().Find(0, 2)), kBase)));
  EXPECT_EQ(Query(vi, "CHKS?").substr(0, 5), "Good,");
  EXPECT_EQ(FlashBytes(0, 2, 0x1800), image);
}

// An image of 4 MiB: the burn programs the flash file record by record,
// and the archive read 100 bytes at a time is the image's records.
TEST_F(FlashCommandTest, LargeImageBurnsIntoTheFileAndArchivesInSmallReads) {
  constexpr std::uint32_t kSize = 0x400000;
  GrowSlot2(kSize);
  const ViSession vi = Open("VXI0::16::INSTR");
  const auto image = NewImage(kSize);
  const std::string body = BodyOf(image, kBase);
  EXPECT_EQ(Send(vi, "ERASE 0x4020000,0x400000"), VI_SUCCESS);
  Burn(vi, body);
  EXPECT_EQ(Query(vi, "EVMSG?"), kEmpty);
  // The comparison sits inside EXPECT_TRUE so that a failure does not print two 4 MiB vectors.
  EXPECT_TRUE(FlashFile(0, 2) == image);
  ASSERT_EQ(Send(vi, "ARCH?"), VI_SUCCESS);
  ViStatus status = VI_ERROR_TMO;
  EXPECT_TRUE(SameText(Receive(vi, &status, 100), body));
  EXPECT_EQ(status, VI_SUCCESS);
  EXPECT_EQ(Query(vi, "CHKS?").substr(0, 5), "Good,");
}

TEST_F(FlashCommandTest, RangeQueriesEndWithTheirLastRecord) {
  const ViSession vi = Open("VXI0::16::INSTR");
  // Within one piece, a piece of whole records, a short last record, the whole flash.
  for (const std::uint32_t length : {0x4Du, 0x4000u, 0x4001u, 0x800Fu, 0x10000u}) {
    // Each expected reply is built from the flash bytes with AppendS3Records and ends with the
    // last data record, with no end record after it.
    SCOPED_TRACE(length);
    const auto bytes = FlashBytes(0, 2, length);
    std::string expected;
    AppendS3Records(expected, bytes.data(), bytes.size(), kBase);
    ASSERT_EQ(Send(vi, "ARCH? 0x4020000," + std::to_string(length)), VI_SUCCESS);
    ViStatus status = VI_ERROR_TMO;
    EXPECT_TRUE(SameText(Receive(vi, &status, 100), expected));
    EXPECT_EQ(status, VI_SUCCESS);
  }
}

TEST_F(FlashCommandTest, StalledArchiveStopsPastSeveralPieces) {
  // A 0x40000-byte flash that stalls after 100000 bytes, so the stall comes several reply pieces
  // into the body.
  GrowSlot2(0x40000, 100000);
  const auto image = NewImage(0x40000);
  // InstallImage puts the image into the flash directly, without ERASE or BURN.
  ASSERT_TRUE(InstallImage(Dir(), *Dir().Load().Find(0, 2), image));
  const ViSession vi = Open("VXI0::16::INSTR");
  ASSERT_EQ(Send(vi, "ARCH?"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  EXPECT_TRUE(SameText(Receive(vi, &status, 100), BodyOf(image, kBase).substr(0, 100000)));
  EXPECT_EQ(status, VI_ERROR_TMO);
}

TEST_F(FlashCommandTest, BurnAcceptsEndOnEveryBlock) {
  const ViSession vi = Open("VXI0::16::INSTR");
  const auto image = NewImage();
  const std::string body = BodyOf(image, kBase);
  Send(vi, "ERASE 0x4020000,0x1800");
  // END after every 1000-character block must not end the burn early.
  Burn(vi, body, 1000, true);
  EXPECT_EQ(Query(vi, "EVMSG?"), kEmpty);
  EXPECT_EQ(FlashBytes(0, 2, 0x1800), image);
}

TEST_F(FlashCommandTest, WrittenFlashSurvivesTheSession) {
  const auto image = NewImage();
  {
    const ViSession vi = Open("VXI0::16::INSTR");
    Send(vi, "ERASE 0x4020000,0x1800");
    Burn(vi, BodyOf(image, kBase));
    // Closing the resource manager ends the session; the reopened session must still archive the
    // burnt image, so the flash is kept in its file.
    Visa().viClose(rm_);
    rm_ = VI_NULL;
  }
  EXPECT_EQ(Query(Open("VXI0::16::INSTR"), "ARCH?"), BodyOf(image, kBase));
}

TEST_F(FlashCommandTest, BurnOverUnerasedFlashRaisesAnEvent) {
  const ViSession vi = Open("VXI0::16::INSTR");
  Send(vi, "ERASE 0x4020000,0x1800");
  Burn(vi, BodyOf(NewImage(), kBase));
  ASSERT_EQ(Query(vi, "EVMSG?"), kEmpty);
  // Same range again without erasing: flash can only clear bits.
  auto other = NewImage();
  // Inverting every byte sets bits that the first burn cleared, and without an erase the flash can
  // only clear bits, so the second burn reports a byte error.
  for (auto& b : other) b = static_cast<std::uint8_t>(~b);
  Burn(vi, BodyOf(other, kBase));
  EXPECT_EQ(Query(vi, "EVMSG?").rfind("Burn error: byte at 0x", 0), 0u);
  EXPECT_EQ(Query(vi, "CHKS?").substr(0, 4), "Bad,");
}

TEST_F(FlashCommandTest, RecordsOutsideTheErasedRangeAreRefused) {
  const ViSession vi = Open("VXI0::16::INSTR");
  const auto before = FlashBytes(0, 2, 0x1000);
  Send(vi, "ERASE 0x4020000,0x100");
  Burn(vi, BodyOf(NewImage(), kBase));
  // The erase covered 0x100 bytes, so the first refused record is at 0x04020100, and the flash
  // bytes past 0x100 must stay as they were.
  EXPECT_EQ(Query(vi, "EVMSG?"), "Burn error: record at 0x04020100 is outside the erased range");
  auto after = FlashBytes(0, 2, 0x1000);
  EXPECT_TRUE(std::equal(before.begin() + 0x100, before.end(), after.begin() + 0x100));
}

TEST_F(FlashCommandTest, MalformedRecordRaisesAnEvent) {
  const ViSession vi = Open("VXI0::16::INSTR");
  std::string body = BodyOf(NewImage(), kBase);
  // The last character before the first '\n' is a hex digit of the record's checksum; flipping its
  // low bit changes, for example, '0' to '1'.
  body[body.find('\n') - 1] ^= 1;  // checksum of the first record
  Send(vi, "ERASE 0x4020000,0x1800");
  Burn(vi, body);
  // Only the one event is queued, so the next EVMSG? is empty.
  EXPECT_EQ(Query(vi, "EVMSG?"), "Burn error: bad S-record in line 1");
  EXPECT_EQ(Query(vi, "EVMSG?"), kEmpty);
}

TEST_F(FlashCommandTest, InterruptedBurnLeavesABadChecksum) {
  const ViSession vi = Open("VXI0::16::INSTR");
  const std::string body = BodyOf(NewImage(), kBase);
  Send(vi, "ERASE 0x4020000,0x1800");
  ASSERT_EQ(Send(vi, "BURN ", false), VI_SUCCESS);
  ASSERT_EQ(Send(vi, body.substr(0, body.size() / 2), false), VI_SUCCESS);
  // The sender gives up; the next command ends the burn.
  EXPECT_EQ(Query(vi, "CHKS?").substr(0, 4), "Bad,");
  // A burn without an end record is reported once the next command has ended it.
  EXPECT_EQ(Query(vi, "EVMSG?"), "Burn error: the data ended without an end record");
}

TEST_F(FlashCommandTest, EraseOutsideTheFlashRaisesAnEvent) {
  const ViSession vi = Open("VXI0::16::INSTR");
  // 0x4200000 is the DEBUGGER 2.0 base and lies outside this module's flash, and an ERASE without
  // a length is a bad range; neither changes the flash.
  Send(vi, "ERASE 0x4200000,0x100");
  EXPECT_EQ(Query(vi, "EVMSG?"), "Erase error: range 0x4200000,0x100 is outside the flash");
  Send(vi, "ERASE 0x4020000");
  EXPECT_EQ(Query(vi, "EVMSG?"), "Erase error: bad range '0x4020000'");
  EXPECT_EQ(FlashBytes(0, 2, 0x1000), Slot2Image());
}

TEST_F(FlashCommandTest, ErasedModuleArchivesOnlyAnEndRecord) {
  // With erased flash, ARCH? gives only an S7 end record at the DEBUGGER 2.0 base, an archive
  // error is queued, and CHKS? answers "Bad,0000".
  const ViSession vi = Open("VXI1::24::INSTR");  // DEBUGGER 2.0, erased flash
  std::string expected;
  AppendS7Record(expected, 0x4200000);
  EXPECT_EQ(Query(vi, "ARCH?"), expected);
  EXPECT_EQ(Query(vi, "EVMSG?"), "Archive error: no firmware image at 0x04200000");
  EXPECT_EQ(Query(vi, "CHKS?"), "Bad,0000");
}

}  // namespace
}  // namespace tavrel::sim::test

// The word-serial registers and the 16-bit queries.
#include "SimFixture.h"
#include "model/SerialText.h"

namespace tavrel::sim::test {
namespace {

using RegisterTest = SimTest;

TEST_F(RegisterTest, ResponseRegisterShowsWriteReadyAndNoError) {
  const ViSession vi = Open("VXI0::16::INSTR");
  // Offset 0x0A is the response register, and an idle module shows it is ready for a write.
  const ViUInt16 response = In16(vi, 0x0A);
  EXPECT_NE(response & 0x0200, 0);  // Write Ready
  EXPECT_NE(response & 0x0800, 0);  // ERR* set: no error
}

TEST_F(RegisterTest, QueriesAnswerVersionsAndSerialHalves) {
  const ViSession app = Open("VXI0::32::INSTR");
  // 0xC4FF answers a version word with firmware in the high byte and hardware in the low byte.
  // 0xC6FF and 0xC5FF answer the high and low 16 bits of the serial.
  EXPECT_EQ(WordSerialQuery(app, 0xC4FF), 0x2110);  // firmware 2.1, hardware 1.0
  const std::uint32_t serial = *ParseSerialText("AB01234");
  EXPECT_EQ(WordSerialQuery(app, 0xC6FF), static_cast<long>(serial >> 16));
  EXPECT_EQ(WordSerialQuery(app, 0xC5FF), static_cast<long>(serial & 0xFFFF));

  // The debugger reads the serial number from the parameter block in flash.
  const ViSession debug = Open("VXI0::16::INSTR");
  const std::uint32_t flashSerial = *ParseSerialText("B001234");
  // 0x1234 is firmware 1.2 and hardware 3.4 as described for slot 2. The serial, B001234, matches
  // the image the fixture installed, not the description.
  EXPECT_EQ(WordSerialQuery(debug, 0xC4FF), 0x1234);
  EXPECT_EQ(WordSerialQuery(debug, 0xC6FF), static_cast<long>(flashSerial >> 16));
  EXPECT_EQ(WordSerialQuery(debug, 0xC5FF), static_cast<long>(flashSerial & 0xFFFF));
}

TEST_F(RegisterTest, UnknownCommandClearsErrStarUntilAKnownOne) {
  const ViSession vi = Open("VXI0::16::INSTR");
  // 0xCAFE is not a known command, so ERR* reads 0 afterwards; a known query sets it back.
  EXPECT_EQ(Out16(vi, 0x0E, 0xCAFE), VI_SUCCESS);
  EXPECT_EQ(In16(vi, 0x0A) & 0x0800, 0);
  EXPECT_EQ(WordSerialQuery(vi, 0xC4FF), 0x1234);
  EXPECT_NE(In16(vi, 0x0A) & 0x0800, 0);
}

TEST_F(RegisterTest, ConfigurationRegistersDescribeTheDevice) {
  const ViSession vi = Open("VXI1::24::INSTR");
  // Message-based (10), A16/A24 (00), manufacturer 4020.
  EXPECT_EQ(In16(vi, 0x00), (2u << 14) | 4020u);
  // Offset 0x02 holds the described model code 0x103.
  EXPECT_EQ(In16(vi, 0x02), 0x103);
  const ViSession reg = Open("VXI0::48::INSTR");
  // The register-based module has 3 both in the top two bits and in bits 13..12, with manufacturer
  // 3000 below them.
  EXPECT_EQ(In16(reg, 0x00), (3u << 14) | (3u << 12) | 3000u);
  EXPECT_EQ(In16(reg, 0x0A), 0);  // no word-serial protocol
}

TEST_F(RegisterTest, BadSpaceAndOffsetAreRefused) {
  const ViSession vi = Open("VXI0::16::INSTR");
  ViUInt16 value = 0;
  // Only A16 is accepted for these registers. 0x40 is past the accepted offsets, and 0x0B is odd
  // for a 16-bit access.
  EXPECT_EQ(Visa().viIn16(vi, VI_A24_SPACE, 0x0A, &value), VI_ERROR_INV_SPACE);
  EXPECT_EQ(Visa().viIn16(vi, VI_A16_SPACE, 0x40, &value), VI_ERROR_INV_OFFSET);
  EXPECT_EQ(Visa().viIn16(vi, VI_A16_SPACE, 0x0B, &value), VI_ERROR_NSUP_OFFSET);
  EXPECT_EQ(Visa().viOut16(vi, VI_A32_SPACE, 0x0E, 1), VI_ERROR_INV_SPACE);
}

}  // namespace
}  // namespace tavrel::sim::test

// info: a .LOD file read and checked as a load would, with no VXI system,
// settings or access code; status 0 only when every file is sound.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>

#include "CliFixture.h"
#include "ScopedEnv.h"
#include "platform/NamedMarker.h"

namespace tavrel::test {
namespace {

// One S3 record with its checksum and an LF.
std::string S3(std::uint32_t address, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> fields = {static_cast<std::uint8_t>(data.size() + 5)};
  for (int shift = 24; shift >= 0; shift -= 8)
    fields.push_back(static_cast<std::uint8_t>(address >> shift));
  fields.insert(fields.end(), data.begin(), data.end());
  std::string line = "S3";
  unsigned sum = 0;
  char digits[3];
  for (std::uint8_t b : fields) {
    sum += b;
    std::snprintf(digits, sizeof digits, "%02X", b);
    line += digits;
  }
  std::snprintf(digits, sizeof digits, "%02X", ~sum & 0xFFu);
  return line + digits + "\n";
}

const std::string kHeader =
    "MODEL_ID:291\r\nNOMENCLATURE:VX4244\r\nBURN_FILE:NONE\r\nFILE_TYPE:LOAD\r\n"
    "OPTION_BIT3:Extra memory\r\nFW_VERSION:2.7\r\nEND_HEADER:\r\n";

// 96 bytes from 0x4200000 whose first 77 are a parameter block of version
// 2.7, model word 0x5123, serial number 0x00801234 and option word 0x0009
// with a check word that agrees.
std::string ImageBody() {
  std::vector<std::uint8_t> image(96, 0xEE);
  auto put = [&image](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      image[at + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
  };
  const std::uint32_t serial = 0x00801234;
  const std::uint16_t option = 0x0009;
  put(0x0A, 7, 1);
  put(0x0B, 2, 1);
  put(0x18, 0x4200000, 4);
  put(0x1C, 0x4240000, 4);
  put(0x22, 0x5123, 2);
  put(0x36, serial, 4);
  put(0x3E, option, 2);
  put(0x3A, static_cast<std::uint16_t>(0xFFFB - (serial >> 16) - (serial & 0xFFFF) - option), 4);
  std::string body;
  for (std::size_t at = 0; at < image.size(); at += 16)
    body += S3(0x4200000 + static_cast<std::uint32_t>(at),
               std::vector<std::uint8_t>(image.begin() + static_cast<long>(at),
                                         image.begin() + static_cast<long>(at + 16)));
  return body + "S70504200000D6\n";
}

class InfoCliTest : public CliFixture {};

TEST_F(InfoCliTest, SoundFileShowsHeaderRecordsAndParameterBlock) {
  dir_.Write("FW.LOD", kHeader + ImageBody());
  const CliResult r = Run({"info", "FW.LOD"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* says :
       {"FW.LOD: sound\n", "  file type: LOAD\n", "  model ID: 291\n", "  nomenclature: VX4244\n",
        "  firmware version: 2.7\n", "  option bit 3: Extra memory\n",
        "  S3 records: 6, 96 data bytes at 0x04200000-0x0420005F\n",
        "  end record: S7, address 0x04200000\n", "  image version: 2.7\n",
        "  image model code: 0x123\n", "  image range: 0x04200000-0x04240000\n",
        "  image option word: 0x0009\n", "(agrees)\n"})
    EXPECT_NE(r.out.find(says), std::string::npos) << says << "\nin:\n" << r.out;
}

// Each file gets the message a load would end with; one bad file spoils
// the status, not the others' reports.
TEST_F(InfoCliTest, EachFileHasTheMessageOfALoad) {
  const std::string body = ImageBody();
  std::string damaged = kHeader + body;
  damaged[kHeader.size() + 20] = 'G';
  dir_.Write("GOOD.LOD", kHeader + body);
  dir_.Write("DAMAGED.LOD", damaged);
  dir_.Write("NOEND.LOD", kHeader + body.substr(0, body.rfind("S7")));
  dir_.Write("CRLF.LOD", kHeader + "S9030000FC\r\n");
  dir_.Write("BADHEADER.LOD", "MODEL_ID:291\r\nNOTAKEY\r\nEND_HEADER:\r\n" + body);
  ::mkdir((dir_ / "FOLDER").c_str(), 0700);
  const CliResult r = Run({"info", "GOOD.LOD", "DAMAGED.LOD", "NOEND.LOD", "CRLF.LOD",
                           "BADHEADER.LOD", "MISSING.LOD", "FOLDER"});
  EXPECT_EQ(r.status, 1) << r.err;
  for (const char* says : {"GOOD.LOD: sound\n", "DAMAGED.LOD: message 185\n",
                           "NOEND.LOD: message 185\n", "CRLF.LOD: message 185\n",
                           "BADHEADER.LOD: message 184\n", "MISSING.LOD: message 151\n",
                           "FOLDER: message 187\n"})
    EXPECT_NE(r.out.find(says), std::string::npos) << says << "\nin:\n" << r.out;
  EXPECT_NE(r.err.find("[185]: The firmware LOD file is damaged."), std::string::npos) << r.err;
  // The body of a damaged file is not summed up: its figures would mislead.
  EXPECT_EQ(r.out.find("S3 records"), r.out.rfind("S3 records")) << r.out;
}

// What personalisation needs: the block from the leading records, within
// 256 bytes of the first address. info says what a load would say.
TEST_F(InfoCliTest, RecordsOutOfTheOrderALoadNeeds) {
  const std::string body = ImageBody();
  const std::size_t second = body.find('\n') + 1;
  // The first record, then one far past it, then the rest of the block.
  const std::string far = S3(0x4201000, std::vector<std::uint8_t>(16, 0x11));
  dir_.Write("FAR.LOD", kHeader + body.substr(0, second) + far + body.substr(second));
  // No data record at all.
  dir_.Write("NODATA.LOD", kHeader + "S70504200000D6\n");
  const CliResult r = Run({"info", "FAR.LOD", "NODATA.LOD"});
  EXPECT_EQ(r.status, 1);
  for (const char* says :
       {"FAR.LOD: message 188\n  fault: Line 9: the record at 0x04201000 comes before the "
        "parameter block is whole and lies outside the first 256 bytes from the image's first "
        "address 0x04200000",
        "NODATA.LOD: message 188\n  fault: no S3 data records"})
    EXPECT_NE(r.out.find(says), std::string::npos) << says << "\nin:\n" << r.out;
}

TEST_F(InfoCliTest, JsonDocument) {
  dir_.Write("FW.LOD", kHeader + ImageBody());
  dir_.Write("EMPTY.LOD", kHeader);
  const CliResult r = Run({"--json", "info", "FW.LOD", "EMPTY.LOD"});
  EXPECT_EQ(r.status, 1) << r.err;
  const auto doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["command"], "info");
  EXPECT_EQ(doc["exit_status"], 1);
  ASSERT_EQ(doc["files"].size(), 2u);
  const auto& good = doc["files"][0];
  EXPECT_EQ(good["file"], "FW.LOD");
  EXPECT_EQ(good["sound"], true);
  EXPECT_EQ(good["code"], 0);
  EXPECT_EQ(good["header"]["model_id"], 291);
  EXPECT_EQ(good["header"]["option_bits"]["3"], "Extra memory");
  EXPECT_EQ(good["records"]["s3_records"], 6);
  EXPECT_EQ(good["records"]["data_bytes"], 96);
  EXPECT_EQ(good["records"]["first_address"], 0x4200000);
  EXPECT_EQ(good["records"]["last_address"], 0x420005F);
  EXPECT_EQ(good["records"]["end_record"]["type"], 7);
  EXPECT_EQ(good["parameter_block"]["version"], "2.7");
  EXPECT_EQ(good["parameter_block"]["option_word"], 9);
  EXPECT_EQ(good["parameter_block"]["check_word_agrees"], true);
  const auto& empty = doc["files"][1];
  EXPECT_EQ(empty["sound"], false);
  EXPECT_EQ(empty["code"], 185);
  EXPECT_TRUE(empty["records"].is_null());
  EXPECT_EQ(doc["messages"].size(), 1u);
}

// No start-up: neither a VISA library nor a settings file is needed, and a
// running instance does not stop it.
TEST_F(InfoCliTest, NeedsNoSystemAndNoAccessCode) {
  dir_.Write("FW.LOD", kHeader + ImageBody());
  extraEnv_.emplace_back("TAVREL_VISA_LIBRARY", dir_ / "no-such-visa.so");
  ScopedEnv runtime("XDG_RUNTIME_DIR", RunDir().c_str());
  NamedMarker gui("Tavrelmap");
  ASSERT_TRUE(gui.Held());
  const CliResult r = Run({"--level", "engineering", "info", "FW.LOD"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("FW.LOD: sound"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tavrel::test

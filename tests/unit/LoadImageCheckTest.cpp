// The one answer to "is this a sound load image for this model?".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LodTestFiles.h"
#include "ScriptedPort.h"
#include "lodfile/LoadImageCheck.h"
#include "values/ParameterBlock.h"

namespace tavrel {
namespace {

using test::S3Record;
using test::ScriptedPort;
using test::TempDir;
using test::WriteWholeFile;

constexpr std::uint32_t kBase = 0x4200000;

std::string Header(unsigned model, const std::string& version = "1.0") {
  return "MODEL_ID:" + std::to_string(model) + "\r\nNOMENCLATURE:X\r\nFILE_TYPE:LOAD\r\nFW_VERSION:" +
         version + "\r\nEND_HEADER:\r\n";
}

// 80 bytes from the base whose block names model (the model word's low
// 12 bits) and version 1.0.
std::string Body(std::uint16_t modelWord) {
  std::vector<std::uint8_t> image(80, 0);
  image[ParameterBlockLayout::kMajorVersion] = 1;
  image[ParameterBlockLayout::kModelWord] = static_cast<std::uint8_t>(modelWord >> 8);
  image[ParameterBlockLayout::kModelWord + 1] = static_cast<std::uint8_t>(modelWord);
  std::string body;
  for (std::size_t at = 0; at < image.size(); at += 16)
    body += S3Record(kBase + static_cast<std::uint32_t>(at),
                     std::vector<std::uint8_t>(image.begin() + static_cast<long>(at),
                                               image.begin() + static_cast<long>(at + 16)));
  return body + "S70504200000D6\n";
}

TEST(CheckLoadImage, VerdictAndReason) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string content;
    unsigned code;
    std::string reason;  // a part of it
  };
  const Case cases[] = {
      {"sound", Header(0x451) + Body(0x1451), 0, ""},
      {"damaged body", Header(0x451) + Body(0x1451) + Body(0x1451), 185,
       "Line 12: this record gives the addresses 0x04200000-0x0420000F"},
      {"header of another model", Header(0x452) + Body(0x1452), 153,
       "header names model ID 1106"},
      {"block of another model", Header(0x451) + Body(0x1452), 153,
       "parameter block names model 1106 (0x452), its header model ID 1105 (0x451)"},
      {"a .HEX file", Body(0x1451), 184, ""},
      {"a header without its end", Header(0x451).substr(0, 31), 184, "the file ends before END_HEADER"},
      // The module reports its block's version: a header that says another
      // would have updates compare, and the history record, what it never
      // runs.
      {"header version not the block's", Header(0x451, "1.1") + Body(0x1451), 153,
       "the image's parameter block gives version 1.0, its header FW_VERSION 1.1"},
      {"header version with leading zeros", Header(0x451, "01.00") + Body(0x1451), 0, ""},
  };
  for (const auto& c : cases) {
    ScriptedPort port;
    const std::string path = dir.File("image.LOD");
    WriteWholeFile(path, c.content);
    const LoadImageVerdict v = CheckLoadImage(path, 0x451);
    EXPECT_EQ(v.code, c.code) << c.name;
    EXPECT_EQ(v.Sound(), c.code == 0) << c.name;
    EXPECT_NE(v.reason.find(c.reason), std::string::npos) << c.name << ": " << v.reason;
    EXPECT_EQ(port.ErrorCodes(), c.code == 0 ? std::vector<unsigned>{}
                                             : std::vector<unsigned>{c.code})
        << c.name;
  }
  // Texts that read as some version but are none: each refused, with its
  // text beside the message.
  for (const char* version : {"2.4a", "2.4.1", "256.0", "-1.0", "0x3.0", "1e1.0", "2.", ".4", "1.0 beta"}) {
    ScriptedPort port;
    const std::string path = dir.File("image.LOD");
    WriteWholeFile(path, Header(0x451, version) + Body(0x1451));
    const LoadImageVerdict v = CheckLoadImage(path, 0x451);
    EXPECT_EQ(v.code, 184u) << version;
    EXPECT_EQ(v.reason, std::string("FW_VERSION \"") + version +
                            "\" is no version: two numbers from 0 to 255 around a point")
        << version;
  }

  ScriptedPort port;
  const LoadImageVerdict missing = CheckLoadImage(dir.File("missing.LOD"), 0x451);
  EXPECT_EQ(missing.code, 151u);
  EXPECT_EQ(missing.reason, dir.File("missing.LOD"));
}

}  // namespace
}  // namespace tavrel

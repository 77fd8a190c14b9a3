// Personalisation of an image. The input gives the access level, option
// word, serial number and image base, then the .LOD file. When the copy is
// made, it must read back with the same header, pass the body check, and
// carry the serial number, the option word and a check word that agrees in
// its parameter block.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "lodfile/FileHeader.h"
#include "lodfile/LodBodyValidation.h"
#include "lodfile/Personalize.h"
#include "lodfile/SRecord.h"
#include "platform/StdioFile.h"
#include "platform/TempFiles.h"
#include "values/ParameterBlock.h"

namespace {

using namespace tavrel;

// -1 for a non-hex character; here it only reads lines CheckSRecord returned 3 for.
int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads bytes hex pairs from character at, most significant first: "0420" at 0 with 2 bytes gives
// 0x0420.
std::uint32_t Pairs(std::string_view text, std::size_t at, std::size_t bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    value = value << 8 | static_cast<std::uint32_t>(Digit(text[at + 2 * i]) * 16 + Digit(text[at + 2 * i + 1]));
  return value;
}

// The parameter block as the S3 records of a checked body place it; bytes
// no record gives are absent.
struct Block {
  // Indexed by offset from the image base; given marks which offsets some record supplied.
  std::uint8_t bytes[ParameterBlockLayout::kSize] = {};
  bool given[ParameterBlockLayout::kSize] = {};
};

// Only lines ending in LF are looked at, so a last line without one is skipped, and only those
// CheckSRecord takes as S3.
Block BlockOf(const std::string& body, std::uint32_t base) {
  Block block;
  std::size_t start = 0;
  for (std::size_t end; (end = body.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string_view line(body.data() + start, end - start);
    if (CheckSRecord(line) != 3) continue;
    // The four address bytes follow the type and the count pair, at character 4.
    const std::uint32_t address = Pairs(line, 4, 4);
    // Type, count, address and checksum take 2 + 2 + 8 + 2 = 14 characters; a 78-character record
    // leaves 64, or 32 data bytes starting at character 12.
    const std::size_t count = (line.size() - 14) / 2;
    for (std::size_t i = 0; i < count; ++i) {
      // Unsigned arithmetic: an address below base wraps to a huge offset and fails the size test;
      // a later record for the same offset overwrites an earlier one.
      const std::uint32_t offset = address + static_cast<std::uint32_t>(i) - base;
      if (offset < ParameterBlockLayout::kSize) {
        block.bytes[offset] = static_cast<std::uint8_t>(Pairs(line, 12 + 2 * i, 1));
        block.given[offset] = true;
      }
    }
  }
  return block;
}

// Every byte of the field must have come from a record, else the run fails.
std::uint32_t Field(const Block& block, std::size_t at, int bytes) {
  for (int i = 0; i < bytes; ++i)
    fuzz::Check(block.given[at + static_cast<std::size_t>(i)], "a parameter block byte missing");
  return BlockField(block.bytes + at, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::BeginInput();
  fuzz::InputPieces pieces(data, size);
  const int level = pieces.Byte() % 4;
  const std::uint8_t optionHigh = pieces.Byte();
  // Two input bytes, the first one high: 0x12 then 0x34 give 0x1234.
  const auto option = static_cast<std::uint16_t>(optionHigh << 8 | pieces.Byte());
  const std::uint32_t serial = pieces.Word32();
  const std::uint8_t baseChoice = pieces.Byte();
  // One byte picks the base: 0 gives 0x4200000, 1 gives 0, anything else takes the next four
  // bytes.
  const std::uint32_t base = baseChoice == 0 ? 0x4200000u : baseChoice == 1 ? 0u : pieces.Word32();
  const std::string source = fuzz::WriteScratchFile("SOURCE.LOD", pieces.Rest());

  TempFile personalized;
  // On failure a message must have been shown and the output left closed.
  if (!PersonalizeLodFile(base, level, source, personalized, option, serial)) {
    fuzz::Check(!fuzz::ShownCodes().empty(), "personalisation failed without a message");
    fuzz::Check(!personalized.IsOpen(), "a failed personalisation left a file");
    return 0;
  }

  UniqueFile original = OpenFile(source, "rb");
  UniqueFile copy = OpenFile(personalized.Path(), "rb");
  fuzz::Check(original && copy, "the files cannot be opened again");
  CFileHeader originalHeader, copyHeader;
  // The source is read again, so personalisation must have left its header readable.
  fuzz::Check(originalHeader.ReadHeader(original.get()), "the source header no longer reads");
  fuzz::Check(copyHeader.ReadHeader(copy.get()), "the personalised header does not read back");
  fuzz::Check(copyHeader.GetModelID() == originalHeader.GetModelID() &&
                  copyHeader.GetFileType() == originalHeader.GetFileType() &&
                  std::string(copyHeader.GetNomenclature()) == originalHeader.GetNomenclature() &&
                  std::string(copyHeader.GetVersion()) == originalHeader.GetVersion() &&
                  std::string(copyHeader.GetSerialNumber()) == originalHeader.GetSerialNumber(),
              "the personalised header differs from the source's");
  // ReadHeader leaves the file at the body; that place is kept because CheckLodBody reads on from
  // it and the body is read again below.
  const long bodyStart = std::ftell(copy.get());
  fuzz::Check(CheckLodBody(copy.get()) == BodyCheck::Sound, "the personalised body is damaged");

  std::fseek(copy.get(), bodyStart, SEEK_SET);
  std::string body;
  for (int c; (c = std::fgetc(copy.get())) != EOF;) body += static_cast<char>(c);
  const Block block = BlockOf(body, base);
  using L = ParameterBlockLayout;
  const std::uint32_t serialThere = Field(block, L::kSerialNumber, 4);
  const auto optionThere = static_cast<std::uint16_t>(Field(block, L::kOptionWord, 2));
  fuzz::Check(serialThere == serial, "the serial number is not in the parameter block");
  // The option word is checked only when level is not 0, but the check word is computed from the
  // option word found in the block whatever the level.
  if (level != 0) fuzz::Check(optionThere == option, "the option word is not in the parameter block");
  fuzz::Check(Field(block, L::kCheckWord, 4) == ParameterCheckWord(serial, optionThere),
              "the check word does not agree");
  return 0;
}

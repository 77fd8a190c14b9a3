#include "lodfile/Personalize.h"

#include <new>

#include "instrument/ErrorReporting.h"
#include "instrument/StringTable.h"
#include "lodfile/BodyLineReader.h"
#include "lodfile/FileHeader.h"
#include "lodfile/ParameterBlock.h"
#include "lodfile/S3Records.h"
#include "lodfile/StdioFile.h"
#include "platform/WaitCursor.h"

namespace tavrel {

namespace {

constexpr unsigned kErrOutOfMemory = 130;
constexpr unsigned kErrOpenFile = 151;
constexpr unsigned kErrReadFile = 163;
constexpr unsigned kErrWriteFile = 170;  // also what a failed read of the records has shown
constexpr unsigned kErrTempFile = 178;
constexpr std::size_t kCopyBlock = 4096;

void Put32(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

void Put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 8);
  at[1] = static_cast<std::uint8_t>(value);
}

enum class Leading { Collected, Failed };

// Gathers the image's bytes from the first records until the parameter
// block is covered.
Leading CollectLeadingBytes(BodyLineReader& reader, std::uint32_t imageBase,
                            std::uint8_t (&image)[kLeadingImageSize], std::size_t& collected) {
  const std::uint32_t endAddress = imageBase + ParameterBlockLayout::kSize;
  BodyLineReader::Line line;
  for (;;) {
    const auto result = reader.Next(line);
    if (result == BodyLineReader::Result::Error) {
      ShowError(kErrWriteFile);
      return Leading::Failed;
    }
    if (result == BodyLineReader::Result::End) return Leading::Failed;
    // Records longer than this tool chain writes, or more data before the
    // block than the buffer holds, come from a different firmware build.
    const std::size_t asRead = line.length + (line.endsInLf ? 1 : 0);
    if (line.overlong || collected + asRead / 2 >= kLeadingImageSize) {
      ShowError(IDS_DIFFERENT_KESTREL);
      return Leading::Failed;
    }
    std::uint32_t first = 0;
    std::size_t count = 0;
    if (!ParseS3Records(line.text.data(), line.text.size(), first, count, image + collected,
                        kLeadingImageSize - collected))
      return Leading::Failed;
    if (count == 0) continue;  // too short to hold a record: no bytes, no address
    collected += count;
    const std::uint32_t current = first + static_cast<std::uint32_t>(count) - 1;
    if (current >= endAddress) return Leading::Collected;
  }
}

void PatchParameterBlock(std::uint8_t (&image)[kLeadingImageSize], int accessLevel,
                         std::uint16_t optionWord, std::uint32_t serialNumber) {
  using L = ParameterBlockLayout;
  Put32(image + L::kSerialNumber, serialNumber);
  std::uint16_t option = optionWord;
  if (accessLevel == 0)  // the standard user cannot change options
    option = static_cast<std::uint16_t>(image[L::kOptionWord] << 8 | image[L::kOptionWord + 1]);
  else
    Put16(image + L::kOptionWord, option);
  Put32(image + L::kCheckWord, ParameterCheckWord(serialNumber, option));
}

bool CopyRest(BodyLineReader& reader, std::FILE* source, std::FILE* target) {
  ScopedWaitCursor wait;
  const std::string_view pending = reader.Unconsumed();
  if (std::fwrite(pending.data(), 1, pending.size(), target) != pending.size()) {
    ShowError(kErrWriteFile);
    return false;
  }
  char block[kCopyBlock];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, source);
    if (got > 0 && std::fwrite(block, 1, got, target) != got) {
      ShowError(kErrWriteFile);
      return false;
    }
    if (got < sizeof block) {
      if (std::ferror(source)) {
        ShowError(kErrReadFile);
        return false;
      }
      return true;
    }
  }
}

}  // namespace

bool PersonalizeLodFile(std::uint32_t imageBase, int accessLevel, const std::string& sourcePath,
                        TempFile& personalized, std::uint16_t optionWord,
                        std::uint32_t serialNumber) {
  try {
    UniqueFile source = OpenFile(sourcePath, "rb");
    if (!source) {
      ShowErrorWithText(kErrOpenFile, sourcePath.c_str());
      return false;
    }
    CFileHeader header;
    if (!header.ReadHeader(source.get())) return false;

    BodyLineReader reader(source.get());
    std::uint8_t image[kLeadingImageSize] = {};
    std::size_t collected = 0;
    if (CollectLeadingBytes(reader, imageBase, image, collected) != Leading::Collected)
      return false;

    // Deleted on every way out until it is handed over.
    TempFile temp;
    if (!temp.Create(GetTempDirectory(), "QZ")) {
      ShowError(kErrTempFile);
      return false;
    }
    std::FILE* target = temp.Stream("wb");
    if (target == nullptr) {
      ShowError(kErrTempFile);
      return false;
    }
    if (!header.WriteHeader(target)) return false;

    PatchParameterBlock(image, accessLevel, optionWord, serialNumber);
    if (!WriteS3Records(target, image, collected, imageBase)) return false;

    if (!CopyRest(reader, source.get(), target)) return false;
    if (!temp.Close()) {
      ShowError(kErrWriteFile);
      return false;
    }
    personalized = std::move(temp);
    return true;
  } catch (const std::bad_alloc&) {
    ShowError(kErrOutOfMemory);
    return false;
  }
}

}  // namespace tavrel

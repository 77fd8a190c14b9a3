#include "lodfile/Personalize.h"

#include <cerrno>
#include <new>
#include <string_view>
#include <vector>

#include "lodfile/BodyLineReader.h"
#include "lodfile/BodySummary.h"
#include "lodfile/FileHeader.h"
#include "lodfile/HexConversions.h"
#include "lodfile/LodBodyValidation.h"
#include "lodfile/S3Records.h"
#include "lodfile/SRecord.h"
#include "platform/RegularFile.h"
#include "platform/StdioFile.h"
#include "port/WaitCursor.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "report/StringTable.h"
#include "values/ParameterBlock.h"

namespace tavrel {

namespace {

constexpr std::size_t kCopyBlock = BodyLineReader::kBlockSize;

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

bool Fail(unsigned code) {
  ShowError(code);
  return false;
}

// The image's first bytes as the leading records place them, by address.
struct LeadingImage {
  std::uint8_t bytes[kLeadingImageSize] = {};
  bool covered[kLeadingImageSize] = {};
  std::size_t run = 0;  // bytes from the base on, once collected
  std::uint64_t blockRecords = 0;  // records placed with data in the parameter block

  bool BlockCovered() const {
    for (std::size_t i = 0; i < ParameterBlockLayout::kSize; ++i)
      if (!covered[i]) return false;
    return true;
  }
};

// One S3 record of a checked body into image. Records may come in any
// address order, but only into the buffer from the image base on.
bool PlaceRecord(std::string_view text, std::uint32_t imageBase, LeadingImage& image) {
  // "S3", count, eight address digits, data, checksum.
  if (text.size() < 14) return Fail(kErrDamagedBody);
  std::uint32_t address = 0;
  for (std::size_t i = 4; i < 12; i += 2)
    address = address << 8 | static_cast<std::uint32_t>(HexPairValue(text.data() + i));
  const std::size_t count = (text.size() - 14) / 2;
  if (count == 0) return true;
  // Data below the base, or far past it before the block is complete: the
  // image was made for another image base.
  if (address < imageBase || address - imageBase >= kLeadingImageSize)
    return Fail(kErrNotAtImageBase);
  const std::size_t offset = address - imageBase;
  // Records running past the buffer come from a different firmware build.
  if (count > kLeadingImageSize - offset) return Fail(IDS_DIFFERENT_KESTREL);
  if (offset < ParameterBlockLayout::kSize) ++image.blockRecords;
  for (std::size_t i = 0; i < count; ++i) {
    const int byte = HexPairValue(text.data() + 12 + 2 * i);
    if (byte < 0) return Fail(kErrDamagedBody);
    image.bytes[offset + i] = static_cast<std::uint8_t>(byte);
    image.covered[offset + i] = true;
  }
  return true;
}

// Gathers the image's bytes from the first records until the parameter
// block is covered; they must be one run from the image base. The body was
// checked before, so anything else found here means the file changed.
bool CollectLeadingBytes(BodyLineReader& reader, std::uint32_t imageBase, LeadingImage& image) {
  BodyLineReader::Line line;
  while (!image.BlockCovered()) {
    const auto result = reader.Next(line);
    if (result == BodyLineReader::Result::Error) return Fail(kErrWriteFile);
    if (result == BodyLineReader::Result::End || !line.endsInLf) return Fail(kErrDamagedBody);
    const int type = line.overlong ? -1 : CheckSRecord(line.text);
    if (type < 0) return Fail(kErrDamagedBody);
    if (type == 0) continue;  // a header record (srec_cat writes one): not image data
    // The body ends before the block: the image does not start at the base.
    if (type != 3) return Fail(kErrNotAtImageBase);
    if (!PlaceRecord(line.text, imageBase, image)) return false;
  }
  while (image.run < kLeadingImageSize && image.covered[image.run]) ++image.run;
  for (std::size_t i = image.run; i < kLeadingImageSize; ++i)
    if (image.covered[i]) return Fail(kErrNotAtImageBase);  // a gap after the block
  return true;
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
  std::vector<char> block(kCopyBlock);  // on the heap: too big for a thread's stack
  for (;;) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), source);
    if (got > 0 && std::fwrite(block.data(), 1, got, target) != got) {
      ShowError(kErrWriteFile);
      return false;
    }
    if (got < block.size()) {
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
    FileOpenError why = FileOpenError::None;
    UniqueFile source = OpenRegularFile(sourcePath, &why);
    if (!source) {
      if (why == FileOpenError::NotRegular)
        ShowFileError(kErrNotRegularFile, sourcePath, 0);
      else
        ShowFileError(kErrOpenFile, sourcePath, errno);
      return false;
    }
    CFileHeader header;
    const auto read = header.Read(source.get());
    if (read == CFileHeader::ReadResult::Invalid) return Fail(kErrHeaderSyntax);
    if (read == CFileHeader::ReadResult::Failed) ShowDiagnostic(header.Failure());
    if (read != CFileHeader::ReadResult::Valid) return false;

    // The whole body is sound before any of it is used.
    const long bodyStart = std::ftell(source.get());
    if (bodyStart < 0) return Fail(kErrReadFile);
    BodySummary summary;
    summary.Watch(imageBase, ParameterBlockLayout::kSize);
    if (!ValidateLodBody(source.get(), summary)) return false;
    if (std::fseek(source.get(), bodyStart, SEEK_SET) != 0) return Fail(kErrReadFile);

    BodyLineReader reader(source.get());
    LeadingImage image;
    if (!CollectLeadingBytes(reader, imageBase, image)) return false;
    // A module burns the records in order: a later one that writes into the
    // parameter block would undo the serial number, option word and check
    // word put there, so such an image is taken as damaged.
    if (summary.WatchedRecords() != image.blockRecords) return Fail(kErrDamagedBody);

    // Deleted on every way out until it is handed over.
    TempFile temp;
    if (!temp.Create(GetTempDirectory(), "QZ")) return Fail(kErrTempFile);
    std::FILE* target = temp.Stream("wb");
    if (target == nullptr) return Fail(kErrTempFile);
    if (!header.WriteHeader(target)) return false;

    PatchParameterBlock(image.bytes, accessLevel, optionWord, serialNumber);
    if (!WriteS3Records(target, image.bytes, image.run, imageBase)) return Fail(kErrWriteFile);

    if (!CopyRest(reader, source.get(), target)) return false;
    if (!temp.Close()) return Fail(kErrWriteFile);
    personalized = std::move(temp);
    return true;
  } catch (const std::bad_alloc&) {
    return Fail(kErrOutOfMemory);
  }
}

}  // namespace tavrel

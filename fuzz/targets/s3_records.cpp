// The S3 record parser and writer. The input is parsed as record text; what
// it gives is written as records and parsed back, which must give the same
// bytes at the same address. The input's bytes themselves are written and
// parsed back too.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "lodfile/S3Records.h"

namespace {

// Writes bytes as records from address and parses them back.
void RoundTrip(const std::uint8_t* bytes, std::size_t count, std::uint32_t address) {
  using namespace tavrel;
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* out = ::open_memstream(&text, &length);
  if (out == nullptr) return;
  const bool written = WriteS3Records(out, bytes, count, address);
  std::fclose(out);
  fuzz::Check(written, "writing records to memory failed");
  std::vector<std::uint8_t> back(count + 1, 0);
  std::uint32_t firstAddress = address;
  std::size_t backCount = 0;
  const bool parsed = ParseS3Records(text, length, firstAddress, backCount, back.data(), back.size());
  std::free(text);
  if (count == 0) return;
  // The last address must fit 32 bits for the records to be sound.
  if (std::uint64_t{address} + count > 0x100000000ull) return;
  fuzz::Check(parsed, "written records do not parse");
  fuzz::Check(firstAddress == address, "written records parse at another address");
  fuzz::Check(backCount == count, "written records parse to another length");
  fuzz::Check(std::equal(bytes, bytes + count, back.begin()), "written records parse to other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  fuzz::BeginInput();
  if (size < 2) return 0;
  // The first byte sizes the image (0..255 bytes): small images reach the
  // bounds checks.
  const std::size_t imageSize = data[0];
  std::vector<std::uint8_t> image(imageSize + 1, 0xEE);  // one byte past, watched
  std::uint32_t firstAddress = 0;
  std::size_t byteCount = 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  if (ParseS3Records(text, size - 1, firstAddress, byteCount, image.data(), imageSize)) {
    fuzz::Check(byteCount <= imageSize, "more bytes converted than the image holds");
    fuzz::Check(image[imageSize] == 0xEE, "a byte written past the image");
    RoundTrip(image.data(), byteCount, firstAddress);
  }
  fuzz::InputPieces pieces(data, size);
  const std::uint32_t address = pieces.Word32();
  const std::string_view rest = pieces.Rest();
  RoundTrip(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size(), address);
  return 0;
}

#include "lodfile/S3Records.h"

#include "lodfile/HexConversions.h"

namespace tavrel {

namespace {

// Address field of an S3 record: eight digits from text.
bool ReadAddress(const char* text, std::uint32_t& address) {
  address = 0;
  for (int i = 0; i < 4; ++i) {
    const int byte = HexPairValue(text + 2 * i);
    if (byte < 0) return false;
    address = (address << 8) | static_cast<std::uint32_t>(byte);
  }
  return true;
}

}  // namespace

bool ParseS3Records(const char* text, std::size_t length, std::uint32_t& firstAddress,
                    std::size_t& byteCount, std::uint8_t* image, std::size_t imageSize) {
  byteCount = 0;
  bool haveFirst = false;
  std::size_t pos = 0;
  while (pos <= length && length - pos >= 12) {
    const char* record = text + pos;
    if (record[0] == 'S' && record[1] == '8') return true;
    if (record[0] != 'S' || record[1] != '3') return false;

    const int count = HexPairValue(record + 2);
    std::uint32_t address = 0;
    if (count < 0 || !ReadAddress(record + 4, address)) return false;
    if (!haveFirst) {
      firstAddress = address;
      haveFirst = true;
    }

    std::size_t at = pos + 12;
    for (int n = 0; n < count - 5 && at + 2 < length; ++n, at += 2) {
      const int byte = HexPairValue(text + at);
      if (byte < 0) return false;
      // Unsigned difference: an address below the first one is huge and
      // fails the bound as surely as one past the end.
      const std::uint32_t offset = address - firstAddress;
      if (address < firstAddress || offset >= imageSize) return false;
      image[offset] = static_cast<std::uint8_t>(byte);
      // Only bytes that extend the stretch known from image[0] count: a
      // record written twice or after a gap must not make unwritten bytes
      // pass for converted ones.
      if (offset == byteCount) ++byteCount;
      ++address;
    }
    pos = at + 3;  // checksum and line separator
  }
  return true;
}

bool WriteS3Records(std::FILE* file, const std::uint8_t* bytes, std::size_t count,
                    std::uint32_t address) {
  // "S3" + count + address + 16 data bytes + checksum + LF.
  char line[2 + 2 + 8 + 2 * kS3BytesPerRecord + 2 + 1];
  while (count > 0) {
    const std::size_t n = count < kS3BytesPerRecord ? count : kS3BytesPerRecord;
    const unsigned recordCount = static_cast<unsigned>(n) + 5;
    char* out = line;
    *out++ = 'S';
    *out++ = '3';
    PutHexByte(recordCount, out);
    out += 2;
    unsigned sum = recordCount;
    for (int shift = 24; shift >= 0; shift -= 8) {
      const unsigned byte = (address >> shift) & 0xFFu;
      PutHexByte(byte, out);
      out += 2;
      sum += byte;
    }
    for (std::size_t i = 0; i < n; ++i) {
      PutHexByte(bytes[i], out);
      out += 2;
      sum += bytes[i];
    }
    PutHexByte(~sum & 0xFFu, out);
    out += 2;
    *out++ = '\n';
    const std::size_t size = static_cast<std::size_t>(out - line);
    if (std::fwrite(line, 1, size, file) != size) return false;
    bytes += n;
    count -= n;
    address += static_cast<std::uint32_t>(n);
  }
  return true;
}

}  // namespace tavrel

/*
 * Encodes and decodes single Motorola S-record lines for the simulated debugger. Decoding turns
 * hex pairs into bytes and checks the count and checksum. Encoding appends uppercase hex records
 * built by AppendRecord.
 */
#include "model/SRecordLine.h"

namespace tavrel::sim {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Bytes of address that each record type carries; 0 for types not used.
int AddressBytes(int type) {
  // Only S0–S3 and S5–S9 are known; S4 and any other digit give 0, which DecodeSRecord rejects.
  switch (type) {
    case 0: case 1: case 5: case 9: return 2;
    case 2: case 6: case 8: return 3;
    case 3: case 7: return 4;
    default: return 0;
  }
}

void AppendByte(std::string& out, std::uint8_t value, unsigned& sum) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += kDigits[value >> 4];
  out += kDigits[value & 0xF];
  sum += value;
}

// Always writes four address bytes, so it suits S3 and S7; the count byte covers address, data and
// checksum, hence count + 5.
void AppendRecord(std::string& out, char type, std::uint32_t address, const std::uint8_t* data,
                  std::size_t count) {
  unsigned sum = 0;
  out += 'S';
  out += type;
  AppendByte(out, static_cast<std::uint8_t>(count + 5), sum);
  for (int shift = 24; shift >= 0; shift -= 8)
    AppendByte(out, static_cast<std::uint8_t>(address >> shift), sum);
  for (std::size_t i = 0; i < count; ++i) AppendByte(out, data[i], sum);
  unsigned ignored = 0;
  // The checksum is the ones' complement of the low byte of the sum of count, address and data;
  // for example, a sum of 0x1234 gives 0xCB.
  AppendByte(out, static_cast<std::uint8_t>(~sum & 0xFF), ignored);
  out += '\n';
}

}  // namespace

bool DecodeSRecord(std::string_view line, SRecord& record) {
  if (line.size() < 4 || line[0] != 'S' || line[1] < '0' || line[1] > '9') return false;
  const int type = line[1] - '0';
  const int addressBytes = AddressBytes(type);
  // An odd length would leave a lone digit after the last pair.
  if (addressBytes == 0 || (line.size() % 2) != 0) return false;
  std::vector<std::uint8_t> bytes;
  bytes.reserve((line.size() - 2) / 2);
  for (std::size_t i = 2; i < line.size(); i += 2) {
    const int hi = HexValue(line[i]);
    const int lo = HexValue(line[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  // bytes: count, address, data, checksum.
  if (bytes[0] + 1u != bytes.size() || bytes.size() < static_cast<std::size_t>(addressBytes) + 2)
    return false;
  // Sums every byte except the last one, the checksum, so it can be compared with it.
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) sum += bytes[i];
  if ((~sum & 0xFF) != bytes.back()) return false;
  record.type = type;
  record.address = 0;
  // Big-endian: the S1 address bytes 0x12 0x34 give 0x1234.
  for (int i = 0; i < addressBytes; ++i) record.address = (record.address << 8) | bytes[1 + i];
  record.data.assign(bytes.begin() + 1 + addressBytes, bytes.end() - 1);
  return true;
}

void AppendS3Records(std::string& out, const std::uint8_t* bytes, std::size_t count,
                     std::uint32_t address) {
  while (count > 0) {
    // A 40-byte image gives records of 16, 16 and 8 bytes at address, address+16 and address+32.
    const std::size_t n = count < 16 ? count : 16;
    AppendRecord(out, '3', address, bytes, n);
    bytes += n;
    count -= n;
    address += static_cast<std::uint32_t>(n);
  }
}

void AppendS7Record(std::string& out, std::uint32_t address) {
  AppendRecord(out, '7', address, nullptr, 0);
}

}  // namespace tavrel::sim

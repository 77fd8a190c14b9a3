// The S-record check and the body check. Each line of the input is checked
// as one record against a plain reading of the format (count, address
// length, digits, checksum), which the fast check must agree with; then the
// whole input is checked as a body.
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "lodfile/BodySummary.h"
#include "lodfile/LodBodyValidation.h"
#include "lodfile/SRecord.h"

namespace {

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The record type as the format defines it, or -1: types 0, 3, 7, 8 and 9
// only; a count that matches the length and leaves room for the address
// and the checksum; digits throughout; bytes summing to FF.
int PlainCheck(std::string_view line) {
  if (line.size() < 4 || line[0] != 'S') return -1;
  int addressBytes = 0;
  switch (line[1]) {
    case '0': addressBytes = 2; break;
    case '3': addressBytes = 4; break;
    case '7': addressBytes = 4; break;
    case '8': addressBytes = 3; break;
    case '9': addressBytes = 2; break;
    default: return -1;
  }
  if ((line.size() - 2) % 2 != 0) return -1;
  unsigned sum = 0;
  std::size_t bytes = 0;
  for (std::size_t i = 2; i < line.size(); i += 2) {
    const int high = Digit(line[i]);
    const int low = Digit(line[i + 1]);
    if (high < 0 || low < 0) return -1;
    const unsigned value = static_cast<unsigned>(high * 16 + low);
    if (i == 2 && value != (line.size() - 4) / 2) return -1;
    sum += value;
    ++bytes;
  }
  const std::size_t count = bytes - 1;
  if (count < static_cast<std::size_t>(addressBytes) + 1) return -1;
  if ((sum & 0xFF) != 0xFF) return -1;
  return line[1] - '0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  fuzz::BeginInput();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = text.find('\n', start);
    // A copy that ends where the line does, so a read past it shows.
    const std::string line(text.substr(start, end == std::string_view::npos ? end : end - start));
    const int fast = CheckSRecord(line);
    const int plain = PlainCheck(line);
    if (fast != plain)
      fuzz::Fail("CheckSRecord gives " + std::to_string(fast) + ", the format " +
                 std::to_string(plain) + ": " + line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  std::FILE* file = ::fmemopen(const_cast<std::uint8_t*>(data), size == 0 ? 1 : size, "rb");
  if (file == nullptr) return 0;
  if (size == 0) std::fseek(file, 0, SEEK_END);
  BodySummary summary;
  const BodyCheck check = CheckLodBody(file, &summary);
  std::fclose(file);
  fuzz::Check(check != BodyCheck::ReadFailed, "a read from memory failed");
  return 0;
}

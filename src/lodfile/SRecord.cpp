#include "lodfile/SRecord.h"

#include "lodfile/HexConversions.h"

namespace tavrel {

int CheckSRecord(std::string_view line) {
  if (line.size() < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9') return -1;
  const int type = line[1] - '0';
  if (type == 1 || type == 2 || type == 4 || type == 5 || type == 6) return -1;
  if (line.size() < 6) return -1;

  const int count = HexPairValue(line.data() + 2);
  if (count < 0 || static_cast<std::size_t>(count) * 2 != line.size() - 4) return -1;

  // Every pair from the count to the checksum in one pass: a digit that is
  // not one makes bad negative, and count, address, data and checksum sum
  // to FF (mod 256) exactly when the checksum is the complement of the rest.
  const char* text = line.data();
  const std::size_t size = line.size();
  int bad = 0;
  unsigned sum = 0;
  for (std::size_t i = 2; i < size; i += 2) {
    const int high = HexDigitValue(text[i]);
    const int low = HexDigitValue(text[i + 1]);
    bad |= high | low;
    sum += static_cast<unsigned>(high * 16 + low);
  }
  if (bad < 0 || (sum & 0xFFu) != 0xFFu) return -1;
  return type;
}

}  // namespace tavrel

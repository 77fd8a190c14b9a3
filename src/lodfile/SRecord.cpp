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

  // Count, address and data: every pair up to the checksum.
  unsigned sum = 0;
  const std::size_t checksumAt = line.size() - 2;
  for (std::size_t i = 2; i < checksumAt; i += 2) {
    const int byte = HexPairValue(line.data() + i);
    if (byte < 0) return -1;
    sum += static_cast<unsigned>(byte);
  }
  const int checksum = HexPairValue(line.data() + checksumAt);
  if (checksum < 0 || static_cast<unsigned>(checksum) != (~sum & 0xFFu)) return -1;
  return type;
}

}  // namespace tavrel

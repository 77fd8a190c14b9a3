// The simulated debugger's own reading and writing of Motorola S-records:
// one record per line, LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::sim {

struct SRecord {
  int type = -1;
  std::uint32_t address = 0;
  std::vector<std::uint8_t> data;
};

// Decodes one line (without its LF). False for anything malformed: wrong
// start, unknown type, odd or wrong length, bad digits, wrong checksum.
bool DecodeSRecord(std::string_view line, SRecord& record);

// Appends bytes as S3 records of 16 data bytes (a shorter last one).
void AppendS3Records(std::string& out, const std::uint8_t* bytes, std::size_t count,
                     std::uint32_t address);
// Appends the S7 end record naming the start address.
void AppendS7Record(std::string& out, std::uint32_t address);

}  // namespace tavrel::sim

/*
 * Explains why a body line is not a record a module takes, testing faults in a fixed order: blank,
 * binary, Intel HEX, overlong, CR LF, then type, count, hex digits and checksum. Each test relies
 * on the earlier ones having passed, so only the first fault found is reported.
 */
#include "lodfile/RecordFault.h"

#include <cstdio>

#include "lodfile/BodyLineReader.h"
#include "lodfile/HexConversions.h"

namespace tavrel {

namespace {

// The mask keeps the value to one byte, so two digits and the NUL always fit the buffer; the ~sum
// passed below is a full unsigned.
std::string TwoDigits(unsigned value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
  return text;
}

// The smallest count of each record type: address bytes and checksum.
constexpr int kMinimumCount[10] = {3, 3, 4, 5, 0, 3, 4, 5, 4, 3};

std::string ShortAddressFault(int type) {
  const char* bits = type == 1 ? "16" : "24";
  return "an S" + std::to_string(type) + " record (" + bits +
         "-bit address): modules take data only in S3 records, with 32-bit addresses; such "
         "records usually mean a program not placed in flash (link it for the module's flash "
         "addresses, or write S3 records with srec_cat -address-length=4)";
}

}  // namespace

bool LooksBinary(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // CR passes here so that a CR LF line gets the line-end message below rather than the binary
    // one; tab and Ctrl-Z count as text too.
    if (byte >= 0x80 || (byte < 0x20 && byte != '\r' && byte != '\t' && byte != 0x1A))
      return true;
  }
  return false;
}

std::string RecordLineFault(std::string_view text, std::size_t length) {
  if (length == 0) return "a blank line: every line of the body must be one S-record";
  if (LooksBinary(text))
    return "binary data, not S-record text: a program file must be converted to S-records "
           "first (objcopy -O srec, or srec_cat)";
  if (text[0] == ':')
    return "an Intel HEX record, not an S-record: convert it with srec_cat or objcopy -O srec";
  // Tested before the CR check because text is cut at the buffer's capacity, so its last character
  // need not be the line's.
  if (length > BodyLineReader::kLineCapacity)
    return "a line of " + std::to_string(length) +
           " characters: a record holds at most 255 (at most 120 data bytes in an S3 record)";
  if (text.back() == '\r')
    return "a CR LF line end: the body's lines must end in LF alone (build-lod converts CR LF; "
           "for a .LOD file, dos2unix does)";
  if (text.size() < 2 || text[0] != 'S' || text[1] < '0' || text[1] > '9')
    return "not an S-record: a record line starts with S and its type digit";
  const int type = text[1] - '0';
  if (type == 1 || type == 2) return ShortAddressFault(type);
  if (type == 5 || type == 6)
    return "an S" + std::to_string(type) +
           " count record, which modules refuse (srec_cat writes it unless given "
           "-disable=data-count)";
  if (type == 4) return "an S4 record, which is no S-record type";
  if (text.size() < 6) return "an S" + std::to_string(type) + " record too short to hold its count";
  const int count = HexPairValue(text.data() + 2);
  if (count < 0) return "a count field that is not hexadecimal";
  // Example: "S3" + "05" + eight address digits + "FA" is 14 characters; 10 remain after "S3",
  // giving 5 pairs, and count 05 times 2 matches.
  const std::size_t pairs = (text.size() - 4) / 2;
  if (static_cast<std::size_t>(count) * 2 != text.size() - 4)
    return "a count field of " + TwoDigits(static_cast<unsigned>(count)) + " (" +
           std::to_string(count) + " bytes) for a record of " +
           (text.size() % 2 == 0 ? std::to_string(pairs) + " bytes"
                                 : "an odd number of digits");
  // Only types 0, 3, 7, 8 and 9 get here, so the index is in range.
  if (count < kMinimumCount[type])
    return "a count too small for the S" + std::to_string(type) + " record's address";
  unsigned sum = 0;
  // The count, address and data pairs are summed, stopping before the checksum pair; in a bad
  // pair, the character that is not a digit is named with its 1-based column.
  for (std::size_t i = 2; i + 2 < text.size(); i += 2) {
    const int value = HexPairValue(text.data() + i);
    if (value < 0) {
      const std::size_t at = HexDigitValue(text[i]) < 0 ? i : i + 1;
      return "the character '" + std::string(1, text[at]) + "' in column " +
             std::to_string(at + 1) + ", which is not a hexadecimal digit";
    }
    sum += static_cast<unsigned>(value);
  }
  const int given = HexPairValue(text.data() + text.size() - 2);
  if (given < 0) return "a checksum field that is not hexadecimal";
  return "a wrong record checksum: the record says " + TwoDigits(static_cast<unsigned>(given)) +
         ", its bytes give " + TwoDigits(~sum);
}

}  // namespace tavrel

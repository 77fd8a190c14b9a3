/*
 * Checks a .LOD body line by line as a module would take it. Each line must end in LF and be a
 * valid S-record, no address may be given twice, there must be exactly one end record, and no S3
 * record with data may follow it. InspectLodBody returns the first fault with its line, numbered
 * from firstLine; LineAtPosition supplies that start for a stream already past the header. The
 * ValidateLodBody overloads show the message that BodyCheckMessage picks for the verdict.
 */
#include "lodfile/LodBodyValidation.h"

#include <sys/types.h>

#include <cstring>
#include <optional>

#include "lodfile/BodyLineReader.h"
#include "lodfile/BodySummary.h"
#include "lodfile/RecordFault.h"
#include "lodfile/SRecord.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

namespace {

std::string HexAddress(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
  return text;
}

std::string StretchText(const AddressStretch& s) {
  // end is one past the last address. With first 0x100, an end of 0x101 names one address, while
  // an end of 0x110 names 0x00000100-0x0000010F.
  return s.end - s.first == 1 ? "the address " + HexAddress(s.first)
                              : "the addresses " + HexAddress(s.first) + "-" +
                                    HexAddress(s.end - 1);
}

BodyVerdict Damaged(std::uint64_t line, std::string reason) {
  return {BodyCheck::Damaged, line, std::move(reason)};
}

}  // namespace

std::string BodyVerdict::Detail() const {
  if (check == BodyCheck::Sound) return {};
  if (line == 0) return reason;
  return "Line " + std::to_string(line) + ": " + reason;
}

BodyVerdict InspectLodBody(std::FILE* file, BodySummary* summary, std::uint64_t firstLine) {
  BodySummary own;
  // A caller that wants no summary still needs one, because Add is what detects addresses given
  // twice.
  BodySummary& sum = summary != nullptr ? *summary : own;
  BodyLineReader reader(file);
  BodyLineReader::Line line;
  // Starts one before firstLine, because each line increments the count before it is used.
  std::uint64_t number = firstLine - 1;
  std::uint64_t endLine = 0;  // where the end record is; 0: none yet
  bool any = false;
  for (;;) {
    const auto result = reader.Next(line);
    if (result == BodyLineReader::Result::Error) return {BodyCheck::ReadFailed, 0, {}};
    if (result == BodyLineReader::Result::End) break;
    // A DOS end-of-file mark ends the text, as it ends a HEX file read.
    if (!line.endsInLf && line.text.find_first_not_of('\x1A') == std::string_view::npos) break;
    ++number;
    any = true;
    if (!line.endsInLf) {
      // A piece without LF is either binary content, reported as a record fault, or a text line
      // missing its line end.
      if (LooksBinary(line.text)) return Damaged(number, RecordLineFault(line.text, line.length));
      return Damaged(number, endLine == 0 && IsEndRecordType(CheckSRecord(line.text))
                                 ? "the end record has no line end (LF), so it is not read"
                                 : "the last line has no line end (LF)");
    }
    // An overlong line is not parsed; the -1 sends it to the record-fault text.
    const int type = line.overlong ? -1 : CheckSRecord(line.text);
    if (type < 0) return Damaged(number, RecordLineFault(line.text, line.length));
    // Add returns the stretch that was already given when this record overlaps earlier data.
    if (const auto given = sum.Add(line.text, type, number))
      return Damaged(number, "this record gives " + StretchText(*given) +
                                 ", which an earlier record gave (two images joined?)");
    if (IsEndRecordType(type)) {
      if (endLine != 0)
        return Damaged(number, "a second end record (the first is in line " +
                                   std::to_string(endLine) + ")");
      endLine = number;
    } else if (type == 3 && endLine != 0 && line.text.size() > 14) {
      return Damaged(number, "data after the end record in line " + std::to_string(endLine) +
                                 ": a module stops at the end record and would not burn it");
    }
  }
  // An empty body points at firstLine, the line where records should have begun.
  if (!any) return Damaged(firstLine, "no records: the body is empty");
  if (endLine == 0)
    return Damaged(number,
                   "no end record (S7, S8 or S9) by the last line: srec_cat from a binary "
                   "writes none unless given -execution-start-address");
  return {};
}

BodyCheck CheckLodBody(std::FILE* file, BodySummary* summary) {
  return InspectLodBody(file, summary, 1).check;
}

unsigned BodyCheckMessage(BodyCheck check) {
  switch (check) {
    case BodyCheck::Sound: return 0;
    // The message the loader has always shown here.
    case BodyCheck::ReadFailed: return kErrWriteFile;
    case BodyCheck::Damaged: break;
  }
  return kErrDamagedBody;
}

std::uint64_t LineAtPosition(std::FILE* file) {
  const off_t position = ::ftello(file);
  if (position <= 0 || ::fseeko(file, 0, SEEK_SET) != 0) return 1;
  std::uint64_t line = 1;
  char block[4096];
  off_t left = position;
  while (left > 0) {
    const std::size_t want = left < off_t{sizeof block} ? static_cast<std::size_t>(left) : sizeof block;
    const std::size_t got = std::fread(block, 1, want, file);
    for (std::size_t i = 0; i < got; ++i) line += block[i] == '\n';
    left -= static_cast<off_t>(got);
    if (got < want) break;
  }
  if (::fseeko(file, position, SEEK_SET) != 0) return 1;
  return line;
}

bool ValidateLodBody(std::FILE* file, BodySummary& summary) {
  const BodyVerdict verdict = InspectLodBody(file, &summary, LineAtPosition(file));
  const unsigned code = BodyCheckMessage(verdict.check);
  if (code == kErrDamagedBody)
    ShowErrorWithText(code, verdict.Detail().c_str());
  else if (code != 0)
    ShowError(code);
  return code == 0;
}

bool ValidateLodBody(std::FILE* file) {
  BodySummary summary;
  return ValidateLodBody(file, summary);
}

}  // namespace tavrel

#include "engine/ImageVerify.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "instrument/Instrument.h"
#include "instrument/RangeRead.h"
#include "lodfile/BodyLineReader.h"
#include "lodfile/FileHeader.h"
#include "lodfile/S3Records.h"
#include "platform/StdioFile.h"

namespace tavrel {

namespace {

// The most bytes one S3 record holds.
constexpr std::size_t kRecordBytes = 255;
// Longest reply line taken; a longer one cannot be a record.
constexpr std::size_t kLongestReplyLine = 1024;

// Bytes the file writes from one address on, without a gap.
struct Run {
  std::uint32_t start = 0;
  std::vector<std::uint8_t> bytes;
  std::uint64_t End() const { return static_cast<std::uint64_t>(start) + bytes.size(); }
};

// The address and bytes of one S3 record line; false for any other line.
bool DecodeS3(std::string_view line, std::uint32_t& address, std::vector<std::uint8_t>& data) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() < 2 || line[0] != 'S' || line[1] != '3') return false;
  std::uint8_t bytes[kRecordBytes];
  std::size_t count = 0;
  address = 0;
  if (!ParseS3Records(line.data(), line.size(), address, count, bytes, sizeof bytes)) return false;
  data.assign(bytes, bytes + count);
  return true;
}

// The stretches the file's body writes, in address order; where records
// overlap, the later one is what the module was sent last.
bool ReadSentImage(const std::string& path, std::vector<Run>& runs) {
  UniqueFile file = OpenFile(path, "rb");
  if (!file) return false;
  CFileHeader header;
  if (!header.ReadHeader(file.get())) return false;
  BodyLineReader reader(file.get());
  BodyLineReader::Line line;
  std::vector<Run> records;
  std::uint32_t address = 0;
  std::vector<std::uint8_t> data;
  for (;;) {
    const auto result = reader.Next(line);
    if (result == BodyLineReader::Result::Error) return false;
    if (result == BodyLineReader::Result::End) break;
    if (!DecodeS3(line.text, address, data) || data.empty()) continue;
    if (!records.empty() && records.back().End() == address)
      records.back().bytes.insert(records.back().bytes.end(), data.begin(), data.end());
    else
      records.push_back({address, data});
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const Run& a, const Run& b) { return a.start < b.start; });
  runs.clear();
  for (Run& r : records) {
    if (runs.empty() || r.start > runs.back().End()) {
      runs.push_back(std::move(r));
      continue;
    }
    Run& into = runs.back();
    const std::size_t offset = r.start - into.start;
    if (into.bytes.size() < offset + r.bytes.size()) into.bytes.resize(offset + r.bytes.size());
    std::copy(r.bytes.begin(), r.bytes.end(), into.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  return true;
}

// Compares the module's reply for one run with the run, record by record as
// the reply comes in.
class RunComparison {
 public:
  explicit RunComparison(const Run& run) : run_(run) {}

  // Takes a piece of the reply; false once a difference is found.
  bool Take(std::string_view piece) {
    for (char c : piece) {
      if (c != '\n') {
        if (pending_.size() > kLongestReplyLine) return Missing();
        pending_ += c;
        continue;
      }
      if (!Line(pending_)) return false;
      pending_.clear();
    }
    return true;
  }

  // After the whole reply: the last line without LF, and the bytes that
  // never came.
  void Finish() {
    if (difference_) return;
    if (!pending_.empty() && !Line(pending_)) return;
    if (matched_ < run_.bytes.size()) Missing();
  }

  std::size_t Matched() const { return matched_; }
  const std::optional<VerifyDifference>& Difference() const { return difference_; }

 private:
  bool Line(std::string_view text) {
    std::uint32_t address = 0;
    if (!DecodeS3(text, address, data_)) return true;  // not a record: nothing to compare
    // The reply covers the run in order; a record elsewhere leaves a hole.
    if (address != run_.start + matched_) return Missing();
    for (std::uint8_t byte : data_) {
      if (matched_ >= run_.bytes.size()) return true;  // past the run: not written by the file
      const std::uint8_t wrote = run_.bytes[matched_];
      if (byte != wrote) {
        difference_ = VerifyDifference{static_cast<std::uint32_t>(run_.start + matched_), wrote, byte};
        return false;
      }
      ++matched_;
    }
    return true;
  }

  bool Missing() {
    if (!difference_ && matched_ < run_.bytes.size())
      difference_ = VerifyDifference{static_cast<std::uint32_t>(run_.start + matched_),
                                     run_.bytes[matched_], std::nullopt};
    return false;
  }

  const Run& run_;
  std::string pending_;
  std::vector<std::uint8_t> data_;
  std::size_t matched_ = 0;
  std::optional<VerifyDifference> difference_;
};

}  // namespace

VerifyResult VerifyWrittenImage(CInstrument& device, const std::string& sentFile) {
  VerifyResult result;
  std::vector<Run> runs;
  if (!ReadSentImage(sentFile, runs)) return result;
  for (const Run& run : runs) {
    RunComparison comparison(run);
    const bool read =
        ReadFlashRange(device, run.start, static_cast<std::uint32_t>(run.bytes.size()),
                       [&](std::string_view piece) { return comparison.Take(piece); }) == TransferResult::Done;
    if (read) comparison.Finish();
    result.bytes += comparison.Matched();
    if (comparison.Difference()) {
      result.firstDifference = comparison.Difference();
      return result;
    }
    if (!read) return result;
  }
  result.ok = true;
  return result;
}

}  // namespace tavrel

#include "app/OpenHistoryWrites.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/HistoryTail.h"
#include "platform/UniqueFd.h"

namespace tavrel {

namespace {

using nlohmann::json;

// Raise when what a record means to the scan changes: a kept state of an
// older meaning is then not taken.
constexpr int kFormat = 2;
// Kept state larger than this is no state this program wrote.
constexpr off_t kMostKept = 16 << 20;

struct BegunWrite {
  std::string id;
  std::string module;  // host and position: the same module later
  std::string line;
};

std::string Field(const json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One record of the file, in file order.
void Apply(std::vector<BegunWrite>& open, const std::string& line) {
  const json record = json::parse(line, nullptr, false);
  if (record.is_discarded() || !record.is_object()) return;
  const std::string id = Field(record, "write_id");
  const std::string result = Field(record, "result");
  const std::string module = Field(record, "host") + "\n" + Field(record, "position");
  if (result == "writing" && !id.empty()) {
    open.push_back({id, module, line});
    return;
  }
  // Its own end, or any later write of the module that completed.
  const bool completedWrite = result == "complete" && !id.empty();
  std::erase_if(open, [&](const BegunWrite& w) {
    return (!id.empty() && w.id == id) || (completedWrite && w.module == module);
  });
  // An end that left the module possibly holding part of an image (a
  // stopped burn, a failed one) stays open until the module is written.
  const auto partial = record.find("partial");
  if (!id.empty() && partial != record.end() && partial->is_boolean() && partial->get<bool>())
    open.push_back({id, module, line});
}

struct KeptScan {
  HistoryPlace place;
  std::vector<BegunWrite> open;
};

std::string ReadSmallFile(const std::string& path) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat st;
  if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMostKept)
    return {};
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(file.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return text;
}

// What the last scan kept; the place 0 when nothing usable was kept.
KeptScan LoadKept(const std::string& path) {
  KeptScan kept;
  const json doc = json::parse(ReadSmallFile(path), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return kept;
  try {
    if (doc.at("format").get<int>() != kFormat) return kept;
    KeptScan read;
    read.place.device = doc.at("device").get<std::uint64_t>();
    read.place.inode = doc.at("inode").get<std::uint64_t>();
    read.place.offset = doc.at("offset").get<std::uint64_t>();
    read.place.lastLine = doc.at("last_line").get<std::string>();
    for (const json& line : doc.at("open")) Apply(read.open, line.get<std::string>());
    return read;
  } catch (const json::exception&) {
    return kept;
  }
}

// Written whole under another name and renamed into place, so that a kill
// leaves the old state or the new one. A folder that cannot take it only
// costs the next start a whole read.
void StoreKept(const std::string& path, const KeptScan& scan) {
  json open = json::array();
  for (const BegunWrite& w : scan.open) open.push_back(w.line);
  const json doc = {{"format", kFormat},
                    {"device", scan.place.device},
                    {"inode", scan.place.inode},
                    {"offset", scan.place.offset},
                    {"last_line", scan.place.lastLine},
                    {"open", std::move(open)}};
  const std::string text = doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  std::string temp = path + ".XXXXXX";
  const UniqueFd file(::mkstemp(temp.data()));
  if (!file) return;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(file.get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done != text.size() || ::rename(temp.c_str(), path.c_str()) != 0) ::unlink(temp.c_str());
}

}  // namespace

std::string OpenWritesPath(const std::string& historyPath) { return historyPath + ".open-writes"; }

std::vector<std::string> OpenHistoryWrites(const std::string& historyPath) {
  if (historyPath.empty()) return {};
  const std::string keptPath = OpenWritesPath(historyPath);
  KeptScan scan = LoadKept(keptPath);
  const std::uint64_t keptOffset = scan.place.offset;
  const HistoryTail tail = ReadHistoryAfter(
      historyPath, scan.place,
      // What was kept goes with its place only: read from the start, the
      // file's own records make the state.
      [&scan] { scan.open.clear(); },
      [&scan](const std::string& line) { Apply(scan.open, line); });
  if (!tail.error.empty()) return {};
  scan.place = tail.end;
  if (scan.place.offset != keptOffset || (tail.fromStart && keptOffset != 0)) StoreKept(keptPath, scan);

  // A last line that a crash cut short counts now, but is not kept: it may
  // still be ended, and it would then be read again.
  std::vector<BegunWrite> open = std::move(scan.open);
  if (!tail.cutLine.empty()) Apply(open, tail.cutLine);
  std::vector<std::string> lines;
  lines.reserve(open.size());
  for (BegunWrite& w : open) lines.push_back(std::move(w.line));
  return lines;
}

}  // namespace tavrel

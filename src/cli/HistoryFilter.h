// Which records of the history `tavrel-cli history` prints.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "history/HistoryRecord.h"

namespace tavrel::cli {

struct HistoryRequest {
  std::optional<std::string> position;  // -m POS
  std::optional<std::string> serial;    // --serial S: before or after the command
  std::optional<std::string> since;     // --since DATE, as given
  std::optional<std::size_t> limit;     // --limit N: the newest N
};

// "2026-12-13", "2026-12-13T05:20", "2026-12-13 05:20:31" (a trailing Z
// allowed) as the records write times: "2026-12-13T05:20:31Z". Nothing for
// any other text or an impossible date.
std::optional<std::string> RecordTimeOf(const std::string& date);

// The records the request asks for, in file order (newest last). The
// request has been checked (position and date parse).
std::vector<HistoryRecord> SelectHistory(const std::vector<HistoryRecord>& records,
                                         const HistoryRequest& request);

}  // namespace tavrel::cli

/*
 * Splits the GUI's tab-separated list lines into columns and prints them in one of two ways: as
 * two aligned tables under the window's titles, or as JSON entries keyed by column name. The text
 * tables escape every column and put the device index first. The JSON keeps the raw line beside
 * the split values and turns the window's asterisk placeholders into null. Both tables share one
 * set of widths, taken over the heading and every line of both lists, so their columns line up
 * with each other.
 */
#include "cli/ListOutput.h"

#include <algorithm>

#include "values/EscapedText.h"
#include "instrument/Instrument.h"
#include "modules/DevArray.h"
#include "engine/ModuleInventory.h"

namespace tavrel::cli {

namespace {

// The first six columns in order. A line with fewer gives null for the rest; columns past the
// sixth stay only in "line".
constexpr std::size_t kColumnCount = 6;
constexpr const char* kColumnKeys[kColumnCount] = {"manufacturer", "product", "position",
                                                   "serial",       "fw_rev",  "new_rev"};

std::vector<std::string> HeadingColumns(const InstrumentLines& lines) {
  std::vector<std::string> heading = {"Device"};
  // "Device", then the columns of the GUI's heading for a single frame or for several.
  for (std::string& column : LineColumns(ListHeadingText(lines.multiFrame)))
    heading.push_back(std::move(column));
  return heading;
}

// Each column escaped: a product name from TAVREL.DAT with an ESC or a line
// break in it stays one harmless cell.
std::vector<std::string> RowOf(const ListLine& line) {
  std::vector<std::string> row = {std::to_string(line.deviceIndex)};
  for (const std::string& column : LineColumns(line.text)) row.push_back(EscapedText(column));
  return row;
}

// The window's stand-ins for a value it does not know ("******",
// "********", "*.*") and an empty column are no value.
nlohmann::json ColumnValue(const std::string& text) {
  // Text made only of '*' and '.' becomes null. That includes the empty string, for which
  // find_first_not_of gives npos. "1.0" stays, since it holds digits.
  if (text.find_first_not_of("*.") == std::string::npos) return nullptr;
  return text;
}

nlohmann::json EntriesOf(const std::vector<ListLine>& list, const DevArray* devices) {
  nlohmann::json entries = nlohmann::json::array();
  for (const ListLine& line : list) {
    nlohmann::json entry = {{"device", line.deviceIndex}, {"line", line.text}};
    const std::vector<std::string> columns = LineColumns(line.text);
    for (std::size_t i = 0; i < kColumnCount; ++i)
      entry[kColumnKeys[i]] = i < columns.size() ? ColumnValue(columns[i]) : nlohmann::json();
    // Without the device array, or when the index names no device, the entry keeps only its
    // columns and line.
    if (const CInstrument* device = devices != nullptr ? devices->GetDevice(line.deviceIndex) : nullptr) {
      entry["model_code"] = device->modelCode;
      const char* mode = ModuleModeName(*device);
      entry["mode"] = mode != nullptr ? nlohmann::json(mode) : nlohmann::json();
      entry["resource_name"] = device->devname;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

std::vector<std::string> LineColumns(const std::string& line) {
  std::vector<std::string> columns;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // "a\t\tb" gives "a", "", "b": an empty middle column is kept, and only a trailing one is
    // dropped below. An empty line gives one empty column, which is then dropped, so it has none.
    columns.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  // A line that ends in a tab has no column after it.
  if (!columns.empty() && columns.back().empty()) columns.pop_back();
  return columns;
}

std::string ListsAsText(const InstrumentLines& lines) {
  const std::vector<std::string> heading = HeadingColumns(lines);
  std::vector<std::size_t> widths(heading.size());
  auto widen = [&](const std::vector<std::string>& row) {
    // A row never widens a column that the heading does not have.
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
      widths[i] = std::max(widths[i], row[i].size());
  };
  widen(heading);
  for (const auto* list : {&lines.supported, &lines.unsupported})
    for (const ListLine& line : *list) widen(RowOf(line));

  auto format = [&](const std::vector<std::string>& row) {
    std::string text;
    for (std::size_t i = 0; i < row.size(); ++i) {
      text += row[i];
      // With a width of 7, the cell "VX4" is followed by six spaces: four of padding and the two
      // between columns.
      if (i + 1 < row.size()) text.append(widths[i] - std::min(widths[i], row[i].size()) + 2, ' ');
    }
    return text + "\n";
  };
  std::string text;
  auto table = [&](const char* title, const std::vector<ListLine>& list) {
    text += std::string(title) + "\n" + format(heading);
    for (const ListLine& line : list) text += format(RowOf(line));
  };
  // Both tables print even when empty, as a title and a heading with no rows, with a blank line
  // between them.
  table(kSupportedTitle, lines.supported);
  text += "\n";
  table(kUnsupportedTitle, lines.unsupported);
  return text;
}

nlohmann::json ListsAsJson(const InstrumentLines& lines, const DevArray* devices) {
  // "heading" is the GUI's heading text itself, not split into columns.
  return {{"multi_frame", lines.multiFrame},
          {"heading", ListHeadingText(lines.multiFrame)},
          {"supported", EntriesOf(lines.supported, devices)},
          {"unsupported", EntriesOf(lines.unsupported, devices)}};
}

}  // namespace tavrel::cli

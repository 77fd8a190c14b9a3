#include <algorithm>
#include <iostream>
#include <sstream>

#include "cli/ConsolePort.h"
#include "cli/ExitStatus.h"
#include "cli/HistoryFilter.h"
#include "cli/Runs.h"
#include "history/HistoryLog.h"
#include "platform/HistoryFile.h"
#include "platform/Settings.h"
#include "values/EscapedText.h"

namespace tavrel::cli {

namespace {

std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

std::string MessagesText(const std::vector<unsigned>& codes) {
  std::string text;
  for (unsigned code : codes) text += (text.empty() ? "" : ",") + std::to_string(code);
  return OrDash(text);
}

std::vector<std::string> Columns(const HistoryRecord& r) {
  std::string serial = OrDash(r.serialNumber);
  if (!r.serialNumberAfter.empty() && r.serialNumberAfter != r.serialNumber)
    serial += " -> " + r.serialNumberAfter;
  return {r.time,
          r.command,
          r.position,
          OrDash(r.product),
          serial,
          OrDash(r.versionBefore),
          OrDash(r.versionAfter),
          r.result,
          MessagesText(r.messages),
          r.verify ? (r.verify->ok ? "ok" : "failed") : "-",
          r.file ? r.file->path : "-",
          r.archive ? r.archive->path : "-"};
}

// Columns two blanks apart, each as wide as its widest cell; the last one
// is not padded.
std::string Table(const std::vector<HistoryRecord>& records) {
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"Time", "Command", "Position", "Product", "Serial", "Before", "After", "Result",
                  "Messages", "Verify", "File", "Archive"});
  // Every cell as escaped text: a line break in a file name or an ESC in a
  // product name stays inside its cell.
  for (const HistoryRecord& r : records) {
    std::vector<std::string> row = Columns(r);
    for (std::string& cell : row) cell = EscapedText(cell);
    rows.push_back(std::move(row));
  }
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  std::ostringstream out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
  return out.str();
}

std::string HistoryPathOfSettings(ConsolePort& port) {
  const std::string settingsPath = SettingsPath();
  const std::string problem = SettingsFileProblem(settingsPath, SettingsPathNamed());
  if (!problem.empty()) {
    port.Say(settingsPath + ": " + problem + "; the default history file is read", false);
    return HistoryFilePath(Settings());
  }
  std::ostringstream warnings;  // the keys that matter to others are not this command's concern
  return HistoryFilePath(LoadSettings(settingsPath, warnings));
}

std::string InterruptedWriteText(const HistoryRecord& r) {
  std::string text = r.time + " " + r.position + ": " + r.command +
                     (r.result == kHistoryInterrupted ? " interrupted during the write"
                                                      : " ended with the module possibly holding part of an image");
  text += r.kept ? ", restore from " + r.kept->path : std::string(", no kept image is known");
  return EscapedText(text);
}

}  // namespace

// No start-up, no VISA, no instance marker: it can run beside the window
// or a command that is appending to the file.
int RunHistory(const CliOptions& o, ConsolePort& port, nlohmann::json& report) {
  const std::string path = HistoryPathOfSettings(port);
  report["history_file"] = path;
  if (path.empty()) {
    port.Say("no history file: neither history_file, XDG_STATE_HOME nor HOME is set", true);
    return kExitNotComplete;
  }
  const HistoryReading reading = ReadHistoryFile(path);
  if (!reading.error.empty()) {
    port.Say(path + ": " + reading.error, true);
    return kExitNotComplete;
  }
  if (reading.missing) port.Say(path + ": no history yet", false);
  for (std::size_t line : reading.badLines)
    port.Say(path + ":" + std::to_string(line) + ": not a history record, skipped", false);

  const std::vector<HistoryRecord> shown = SelectHistory(reading.records, o.history);
  if (o.json) {
    nlohmann::json records = nlohmann::json::array();
    for (const HistoryRecord& r : shown) records.push_back(HistoryJson(r));
    report["records"] = std::move(records);
    report["skipped_lines"] = reading.badLines;
  } else if (!shown.empty()) {
    std::cout << Table(shown);
    // The one thing to do about an interrupted or broken write, said in full.
    for (const HistoryRecord& r : shown)
      if (r.result == kHistoryInterrupted || r.partial)
        std::cout << InterruptedWriteText(r) << '\n';
    std::cout << std::flush;
  }
  return kExitComplete;
}

}  // namespace tavrel::cli

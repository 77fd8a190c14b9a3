/*
 * Converts the core's update candidates into tavrel-cli's two output forms, and the command line's
 * update options into the core's UpdateChoices. CandidateJson builds one object per row for the
 * JSON report, and CandidatesText builds an aligned text table. Both take their reason text from
 * ReasonText, so the debugger hint appears in both forms.
 */
#include "cli/UpdateRows.h"

#include <algorithm>

#include "engine/UpdateChoices.h"
#include "values/EscapedText.h"

namespace tavrel::cli {

namespace {

// An empty string becomes JSON null, so an unknown value is null rather than "".
nlohmann::json TextOrNull(const std::string& text) {
  return text.empty() ? nlohmann::json() : nlohmann::json(text);
}

std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

}  // namespace

UpdateChoices UpdateChoicesOf(const CliOptions& o) {
  UpdateChoices choices;
  choices.imageDir = o.update.imageDir;
  choices.archiveDir = o.update.archiveDir;
  choices.allowDowngrade = o.update.allowDowngrade;
  return choices;
}

std::string ReasonText(const UpdateCandidate& c) {
  // Only where the switch would lead to an update.
  if (c.debuggerSwitchable && c.imageNewer.value_or(false))
    return c.reason + ": tavrel-cli debug -m " + c.position;
  return c.reason;
}

nlohmann::json CandidateJson(const UpdateCandidate& c) {
  // image_model is null whenever imageVersion is empty, matching the table's "-" for that case.
  nlohmann::json row = {{"position", c.position},
                        {"device", c.deviceIndex},
                        {"product", TextOrNull(c.product)},
                        {"serial", TextOrNull(c.serial)},
                        {"version", TextOrNull(c.version)},
                        {"image", TextOrNull(c.image)},
                        {"image_version", TextOrNull(c.imageVersion)},
                        {"image_model", c.imageVersion.empty() ? nlohmann::json() : nlohmann::json(c.imageModel)},
                        {"image_newer", c.imageNewer ? nlohmann::json(*c.imageNewer) : nlohmann::json()},
                        {"action", UpdateActionName(c.action)}};
  // reason and code are left out when unset, rather than being null.
  if (!c.reason.empty()) row["reason"] = ReasonText(c);
  if (c.code != 0) row["code"] = c.code;
  return row;
}

std::string CandidatesText(const std::vector<UpdateCandidate>& rows) {
  std::vector<std::vector<std::string>> table = {
      {"Position", "Product", "Serial #", "FW Rev", "Image", "Image Rev", "Model", "Action"}};
  // Names from TAVREL.DAT and the folders escaped, each in its cell.
  for (const UpdateCandidate& c : rows)
    table.push_back({c.position, EscapedText(OrDash(c.product)), OrDash(c.serial), OrDash(c.version),
                     EscapedText(OrDash(c.image)), OrDash(c.imageVersion),
                     c.imageVersion.empty() ? "-" : std::to_string(c.imageModel),
                     UpdateActionName(c.action)});
  // Each column's width is its widest cell, heading included: "Position" (8) against "MF/Slot-3"
  // (9) gives 9.
  std::vector<std::size_t> widths(table.front().size());
  for (const auto& row : table)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  std::string text;
  for (std::size_t r = 0; r < table.size(); ++r) {
    for (std::size_t i = 0; i < table[r].size(); ++i) {
      text += table[r][i];
      // Pads to the column width plus two spaces; the last cell gets no padding, so lines have no
      // trailing spaces. A "3" in a column 9 wide gets 10 spaces.
      if (i + 1 < table[r].size()) text.append(widths[i] - table[r][i].size() + 2, ' ');
    }
    text += "\n";
    // Table row r is rows[r - 1] because row 0 is the heading; any row with a reason gets it on
    // the next line, indented four spaces.
    if (r > 0 && !rows[r - 1].reason.empty()) text += "    " + ReasonText(rows[r - 1]) + "\n";
  }
  return text;
}

}  // namespace tavrel::cli

/*
 * Turns the inventory's rows into three shapes: one JSON object per row, comma-separated lines
 * under a fixed header with the host name first, and an aligned text table. Each shape marks an
 * absent value its own way: null in JSON, an empty field in CSV, a dash in the table. Every text
 * bound for CSV or the table passes through Printable first, and CsvField quotes only after that
 * escaping, so an escaped control character can never break a quoted field.
 */
#include "cli/InventoryOutput.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cli/SignatureJson.h"
#include "history/ChecksumJson.h"

namespace tavrel::cli {

namespace {

// An empty text is written as null rather than as "".
nlohmann::json TextOrNull(const std::string& text) {
  return text.empty() ? nlohmann::json() : nlohmann::json(text);
}

// A table cell: a dash stands for an empty text, and any other text is escaped first.
std::string OrDash(const std::string& text) { return text.empty() ? "-" : Printable(text); }

// No verdict gives an empty text, which the table then shows as a dash.
std::string NewerText(const std::optional<bool>& newer) {
  if (!newer) return {};
  return *newer ? "yes" : "no";
}

// The result name alone when the checksum has no value; with a value "1A2B" the cell reads the
// name, a space, then "1A2B".
std::string ChecksumText(const InventoryRow& row) {
  if (!row.checksum) return {};
  const std::string result = ChecksumResultName(row.checksum->result);
  return row.checksum->value.empty() ? result : result + " " + row.checksum->value;
}

// The table's word for the waiting image's signature: who signed it.
std::string SignedText(const InventoryRow& row) {
  // No signature information gives an empty text, which the table shows as a dash.
  if (!row.imageSignature) return {};
  switch (row.imageSignature->state) {
    case ImageSignature::State::Signed: return row.imageSignature->signer;
    case ImageSignature::State::NotSigned: return "no";
    case ImageSignature::State::Invalid: return "invalid";
  }
  // Reached only by a state outside the three cases above.
  return {};
}

std::string LastText(const InventoryRow& row) {
  if (!row.lastRecord) return {};
  // Time, command and result joined by single spaces into the one "Last change" cell.
  return row.lastRecord->time + " " + row.lastRecord->command + " " + row.lastRecord->result;
}

}  // namespace

// Each byte below 0x20, and DEL (0x7F), becomes \x and two upper-case hex digits: a tab becomes
// "\x09" and ESC becomes "\x1B". Bytes from 0x80 up pass unchanged, so UTF-8 sequences stay whole.
std::string Printable(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      // "\x7F" and its terminator take five bytes, which fits in eight.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::string CsvField(const std::string& text) {
  const std::string printable = Printable(text);
  // After Printable a line end is already "\x0A", so only a comma or a quote calls for quoting:
  // a,b becomes "a,b", and say "hi" becomes "say ""hi""".
  if (printable.find_first_of(",\"") == std::string::npos) return printable;
  std::string quoted = "\"";
  for (const char c : printable) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// mode is a C string that may be null, and then becomes JSON null. The checksum, signature and
// history entries are whole objects, or null when the row has none.
nlohmann::json InventoryRowJson(const InventoryRow& row) {
  const UpdateCandidate& u = row.update;
  nlohmann::json m = {
      {"device", row.deviceIndex},
      {"frame", row.frame},
      {"slot", row.slot},
      {"position", row.position},
      {"resource_name", row.resource},
      {"manufacturer_id", row.manufacturerId},
      {"manufacturer", TextOrNull(row.manufacturer)},
      {"product", TextOrNull(row.product)},
      {"model_code", row.modelCode},
      {"mode", row.mode != nullptr ? nlohmann::json(row.mode) : nlohmann::json()},
      {"in_use", row.inUse},
      {"message_based", row.messageBased},
      {"serial", TextOrNull(row.serial)},
      {"firmware_version", TextOrNull(row.firmwareVersion)},
      {"hardware_version", TextOrNull(row.hardwareVersion)},
      {"debugger_version", TextOrNull(row.debuggerVersion)},
      {"checksum", row.checksum ? ChecksumJson<nlohmann::json>(*row.checksum) : nlohmann::json()},
      {"image", TextOrNull(u.image)},
      {"image_version", TextOrNull(u.imageVersion)},
      {"image_newer", u.imageNewer ? nlohmann::json(*u.imageNewer) : nlohmann::json()},
      {"image_signature",
       row.imageSignature ? SignatureJson(*row.imageSignature) : nlohmann::json()},
      {"update_action", UpdateActionName(u.action)},
      {"last_history", row.lastRecord ? HistoryJson(*row.lastRecord) : nlohmann::json()}};
  return m;
}

// The header and the fields below must stay in the same order: 25 names and 25 fields, so a new
// column means adding to both.
std::string InventoryCsv(const Inventory& inventory, const std::string& host) {
  std::string text =
      "host,frame,slot,position,resource_name,manufacturer_id,manufacturer,product,model_code,"
      "mode,in_use,serial,firmware_version,hardware_version,checksum_result,checksum,image,"
      "image_version,image_newer,image_signature,image_signer,update_action,last_time,"
      "last_command,last_result\n";
  for (const InventoryRow& r : inventory.rows) {
    const UpdateCandidate& u = r.update;
    // An unknown part becomes an empty field and is never left out, so every line has the same 25
    // fields; the host goes through CsvField like the rest.
    const std::vector<std::string> fields = {
        host,
        std::to_string(r.frame),
        std::to_string(r.slot),
        r.position,
        r.resource,
        std::to_string(r.manufacturerId),
        r.manufacturer,
        r.product,
        std::to_string(r.modelCode),
        r.mode != nullptr ? r.mode : "",
        r.inUse ? "true" : "false",
        r.serial,
        r.firmwareVersion,
        r.hardwareVersion,
        r.checksum ? ChecksumResultName(r.checksum->result) : "",
        r.checksum ? r.checksum->value : "",
        u.image,
        u.imageVersion,
        u.imageNewer ? (*u.imageNewer ? "true" : "false") : "",
        r.imageSignature ? SignatureStateName(r.imageSignature->state) : "",
        r.imageSignature ? r.imageSignature->signer : "",
        UpdateActionName(u.action),
        r.lastRecord ? r.lastRecord->time : "",
        r.lastRecord ? r.lastRecord->command : "",
        r.lastRecord ? r.lastRecord->result : ""};
    // A comma goes before every field but the first.
    for (std::size_t i = 0; i < fields.size(); ++i)
      text += (i == 0 ? "" : ",") + CsvField(fields[i]);
    text += "\n";
  }
  return text;
}

std::string InventoryText(const Inventory& inventory) {
  std::vector<std::vector<std::string>> table = {{"Position", "Product", "Model", "Mode", "Serial #",
                                                  "FW Rev", "Checksum", "Image Rev", "Newer",
                                                  "Signed by", "Last change"}};
  for (const InventoryRow& r : inventory.rows)
    table.push_back({OrDash(r.position), OrDash(r.product), std::to_string(r.modelCode),
                     r.mode != nullptr ? r.mode : (r.inUse ? "in use" : "-"), OrDash(r.serial),
                     OrDash(r.firmwareVersion), OrDash(ChecksumText(r)),
                     OrDash(r.update.imageVersion), OrDash(NewerText(r.update.imageNewer)),
                     OrDash(SignedText(r)), OrDash(LastText(r))});
  // The first pass takes each column's widest cell over the header and every row; every row has
  // the header's 11 cells.
  std::vector<std::size_t> widths(table.front().size());
  for (const auto& row : table)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  std::string text;
  for (const auto& row : table) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      text += row[i];
      // Each cell but the last is padded to its column's width plus two spaces, so no line ends in
      // spaces; a width of 8 and the cell "3" give 9 spaces.
      if (i + 1 < row.size()) text.append(widths[i] - row[i].size() + 2, ' ');
    }
    text += "\n";
  }
  return text;
}

}  // namespace tavrel::cli

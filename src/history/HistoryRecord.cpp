/*
 * Turns a HistoryRecord into one JSON line of the history file and back. RecordJson builds both
 * forms from one template: HistoryJson gets plain json, while HistoryLine gets ordered_json so the
 * keys land in the file in the order they are set. ParseHistoryLine accepts a line only if it has
 * time, command, position and result as text. Every other field falls back to a default when it is
 * absent or has the wrong type, so an odd field never costs the whole line. HistoryTimeNow gives
 * the UTC stamp that records carry.
 */
#include "history/HistoryRecord.h"

#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "history/ChecksumJson.h"
#include "history/VerifyJson.h"

namespace tavrel {

namespace {

using nlohmann::json;

template <typename J>
J TextOrNull(const std::string& text) {
  // An empty text is written as JSON null. On reading, TextField turns null, which is no string,
  // back into an empty text, so the field survives the round trip.
  return text.empty() ? J() : J(text);
}

template <typename J>
J FileJson(const std::optional<HistoryFileUse>& use) {
  // Path, size and sha256 are all set whenever the file use is there, with null for what is
  // unknown, so every file object has the same three keys.
  if (!use) return nullptr;
  J out = J::object();
  out["path"] = use->path;
  out["size"] = nullptr;
  out["sha256"] = nullptr;
  if (use->size) out["size"] = *use->size;
  if (use->sha256) out["sha256"] = *use->sha256;
  return out;
}

template <typename J>
J VerifyOrNull(const std::optional<VerifyResult>& verify) {
  // No result is written as null. VerifyField then passes that null to VerifyFromJson, which
  // rejects anything that is not an object, so the result comes back as none.
  return verify ? VerifyJson<J>(*verify) : J();
}

std::string TextField(const json& doc, const char* key) {
  const auto it = doc.find(key);
  // A missing key or a value that is not a string, null included, gives an empty text, which the
  // record reads as "unknown" or "none".
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

template <typename T>
std::optional<T> NumberField(const json& doc, const char* key) {
  const auto it = doc.find(key);
  // Only integer numbers are taken. A string "3" or a fraction such as 3.5 gives nothing, and the
  // caller's default then applies.
  if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<T>();
}

std::optional<HistoryFileUse> FileField(const json& doc, const char* key) {
  const auto it = doc.find(key);
  // A null or non-object value gives no file use; a path that is missing inside the object becomes
  // empty.
  if (it == doc.end() || !it->is_object()) return std::nullopt;
  HistoryFileUse use;
  use.path = TextField(*it, "path");
  use.size = NumberField<std::uint64_t>(*it, "size");
  const std::string sha = TextField(*it, "sha256");
  // An empty or missing hash is kept as none, not as an empty text.
  if (!sha.empty()) use.sha256 = sha;
  return use;
}

std::optional<VerifyResult> VerifyField(const json& doc) {
  const auto it = doc.find("verify");
  // Only a missing key is turned into none here; anything else, null included, is left to
  // VerifyFromJson.
  if (it == doc.end()) return std::nullopt;
  return VerifyFromJson(*it);
}

// Keys in the order a reader of the file expects them.
template <typename J>
J RecordJson(const HistoryRecord& r) {
  J out = J::object();
  out["time"] = r.time;
  out["user"] = r.user;
  out["host"] = r.host;
  out["command"] = r.command;
  out["position"] = r.position;
  out["frame"] = r.frame;
  out["slot"] = r.slot;
  out["model_code"] = r.modelCode;
  out["product"] = TextOrNull<J>(r.product);
  out["serial_number"] = TextOrNull<J>(r.serialNumber);
  out["serial_number_after"] = TextOrNull<J>(r.serialNumberAfter);
  out["version_before"] = TextOrNull<J>(r.versionBefore);
  out["version_after"] = TextOrNull<J>(r.versionAfter);
  out["file"] = FileJson<J>(r.file);
  out["archive"] = FileJson<J>(r.archive);
  out["result"] = r.result;
  out["note"] = TextOrNull<J>(r.note);
  out["messages"] = r.messages;
  out["verify"] = VerifyOrNull<J>(r.verify);
  out["checksum"] = r.checksum ? ChecksumJson<J>(*r.checksum) : J();
  out["kept"] = FileJson<J>(r.kept);
  // The optional keys from here on are written only when set, so a record without them carries no
  // such keys.
  if (!r.writeId.empty()) out["write_id"] = r.writeId;
  if (!r.reason.empty()) out["reason"] = r.reason;
  if (r.partial) out["partial"] = true;
  if (!r.bootId.empty()) out["boot_id"] = r.bootId;
  if (r.processStart) out["process_start"] = *r.processStart;
  // An empty signer is written as null. ParseHistoryLine sees the key, TextField turns the null
  // into an empty text, and "no trusted key" comes back as it went out.
  if (r.signedBy) out["signed_by"] = TextOrNull<J>(*r.signedBy);
  return out;
}

}  // namespace

json HistoryJson(const HistoryRecord& record) { return RecordJson<json>(record); }

// Indent -1 dumps without line breaks, which keeps each record on the single line it must fill.
std::string HistoryLine(const HistoryRecord& record) {
  // Invalid UTF-8 in a path is replaced, never a reason to lose the line.
  return RecordJson<nlohmann::ordered_json>(record).dump(
      -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<HistoryRecord> ParseHistoryLine(const std::string& line) {
  // With exceptions off, malformed text yields a discarded value instead of throwing.
  json doc = json::parse(line, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  HistoryRecord r;
  r.time = TextField(doc, "time");
  r.command = TextField(doc, "command");
  r.position = TextField(doc, "position");
  r.result = TextField(doc, "result");
  if (r.time.empty() || r.command.empty() || r.position.empty() || r.result.empty())
    return std::nullopt;
  r.user = TextField(doc, "user");
  r.host = TextField(doc, "host");
  // A missing place reads as -1; ReadLastHistoryRecords passes over such records.
  r.frame = NumberField<int>(doc, "frame").value_or(-1);
  r.slot = NumberField<int>(doc, "slot").value_or(-1);
  r.modelCode = NumberField<std::uint16_t>(doc, "model_code").value_or(0);
  r.product = TextField(doc, "product");
  r.serialNumber = TextField(doc, "serial_number");
  r.serialNumberAfter = TextField(doc, "serial_number_after");
  r.versionBefore = TextField(doc, "version_before");
  r.versionAfter = TextField(doc, "version_after");
  r.file = FileField(doc, "file");
  r.archive = FileField(doc, "archive");
  r.note = TextField(doc, "note");
  // Elements that are not unsigned numbers are dropped one by one, negatives included.
  if (const auto it = doc.find("messages"); it != doc.end() && it->is_array())
    for (const json& code : *it)
      if (code.is_number_unsigned()) r.messages.push_back(code.get<unsigned>());
  r.verify = VerifyField(doc);
  // Any present value goes to ChecksumFromJson, null included; it decides what that value yields.
  if (const auto it = doc.find("checksum"); it != doc.end()) r.checksum = ChecksumFromJson(*it);
  r.kept = FileField(doc, "kept");
  r.writeId = TextField(doc, "write_id");
  r.reason = TextField(doc, "reason");
  if (const auto it = doc.find("partial"); it != doc.end() && it->is_boolean()) r.partial = it->get<bool>();
  r.bootId = TextField(doc, "boot_id");
  r.processStart = NumberField<std::uint64_t>(doc, "process_start");
  // The key's presence alone sets signedBy, so a null value gives an empty text rather than none.
  if (doc.contains("signed_by")) r.signedBy = TextField(doc, "signed_by");
  return r;
}

std::string HistoryTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // gmtime_r writes into the local utc rather than into a shared static buffer.
  gmtime_r(&now, &utc);
  char text[32];
  // The stamp has 20 characters plus its terminator, well within the 32-byte buffer.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace tavrel

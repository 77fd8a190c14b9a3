/*
 * Turns a history record into a systemd journal entry of named fields and sends it. Only a record
 * with a write id produces an entry. A result of kHistoryWriting makes the start event and any
 * other result the end event, and the two differ in message id, message text and fields. Free text
 * goes through Printable only in MESSAGE; the TAVREL_ fields carry the values as they are.
 */
#include "history/HistoryJournal.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace tavrel {

namespace {

// A value read by people in `journalctl` output: control characters
// (from file names, TAVREL.DAT, .LOD headers) cannot start a line or
// retitle a terminal there.
std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x20 and DEL become \xNN, so a newline becomes \x0A; bytes from 0x80 up pass
    // unchanged.
    if (byte < 0x20 || byte == 0x7F) {
      // Four characters plus the terminator.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::string OrUnknown(const std::string& text) { return text.empty() ? "?" : text; }

// syslog priorities: a write that failed is an error, one that did not
// end as asked a warning, the rest notices.
const char* Priority(const HistoryRecord& r) {
  // "failed" maps to 3 (error), a start or "complete" to 5 (notice), and any other result to 4
  // (warning).
  if (r.result == "failed") return "3";
  if (r.result == kHistoryWriting || r.result == "complete") return "5";
  return "4";
}

std::string Message(const HistoryRecord& r, bool started) {
  std::string text = r.position + ": " + r.command;
  if (!r.product.empty()) text += " of " + r.product;
  if (!r.serialNumber.empty()) text += " (serial " + r.serialNumber + ")";
  if (started) {
    text += " begun, firmware " + OrUnknown(r.versionBefore);
    if (r.file) text += ", sending " + r.file->path;
    if (r.kept) text += "; until it completes the image is kept in " + r.kept->path;
  } else {
    // A missing version shows as "?", as in "firmware 2.1 -> ?".
    text += " ended: " + r.result + ", firmware " + OrUnknown(r.versionBefore) + " -> " +
            OrUnknown(r.versionAfter);
    if (!r.note.empty()) text += " (" + r.note + ")";
  }
  return Printable(text);
}

void AddText(JournalEntry& entry, const char* name, const std::string& value) {
  // Empty values are left out rather than sent as empty fields.
  if (!value.empty()) entry.emplace_back(name, value);
}

void AddFile(JournalEntry& entry, const std::string& name, const std::optional<HistoryFileUse>& use) {
  if (!use) return;
  entry.emplace_back(name, use->path);
  // The suffixed fields, such as TAVREL_FILE_SHA256 and TAVREL_FILE_SIZE, appear only when the
  // record knows them.
  if (use->sha256) entry.emplace_back(name + "_SHA256", *use->sha256);
  if (use->size) entry.emplace_back(name + "_SIZE", std::to_string(*use->size));
}

}  // namespace

JournalEntry JournalEntryOf(const HistoryRecord& r) {
  // Only a write carries an id tying its start to its end.
  if (r.writeId.empty()) return {};
  const bool started = r.result == kHistoryWriting;
  JournalEntry entry;
  entry.emplace_back("MESSAGE", Message(r, started));
  entry.emplace_back("MESSAGE_ID", started ? kJournalWriteStartedId : kJournalWriteEndedId);
  entry.emplace_back("PRIORITY", Priority(r));
  entry.emplace_back("SYSLOG_IDENTIFIER", program_invocation_short_name);
  AddText(entry, "TAVREL_COMMAND", r.command);
  AddText(entry, "TAVREL_POSITION", r.position);
  // A negative frame or slot is left out.
  if (r.frame >= 0) entry.emplace_back("TAVREL_FRAME", std::to_string(r.frame));
  if (r.slot >= 0) entry.emplace_back("TAVREL_SLOT", std::to_string(r.slot));
  entry.emplace_back("TAVREL_MODEL_CODE", std::to_string(r.modelCode));
  AddText(entry, "TAVREL_PRODUCT", r.product);
  AddText(entry, "TAVREL_SERIAL", r.serialNumber);
  AddText(entry, "TAVREL_SERIAL_AFTER", r.serialNumberAfter);
  AddText(entry, "TAVREL_VERSION_BEFORE", r.versionBefore);
  // Only an end entry carries the version after.
  if (!started) AddText(entry, "TAVREL_VERSION_AFTER", r.versionAfter);
  AddFile(entry, "TAVREL_FILE", r.file);
  AddFile(entry, "TAVREL_ARCHIVE", r.archive);
  AddFile(entry, "TAVREL_KEPT", r.kept);
  entry.emplace_back("TAVREL_RESULT", r.result);
  AddText(entry, "TAVREL_NOTE", r.note);
  if (!r.messages.empty()) {
    std::string codes;
    // The codes are joined by single spaces: {157, 189} gives "157 189".
    for (const unsigned code : r.messages) codes += (codes.empty() ? "" : " ") + std::to_string(code);
    entry.emplace_back("TAVREL_MESSAGES", codes);
  }
  if (r.verify) entry.emplace_back("TAVREL_VERIFY", r.verify->ok ? "ok" : "failed");
  AddText(entry, "TAVREL_USER", r.user);
  entry.emplace_back("TAVREL_WRITE_ID", r.writeId);
  return entry;
}

void JournalHistoryRecord(const HistoryRecord& record) {
  const JournalEntry entry = JournalEntryOf(record);
  // An empty entry means the record had no write id, so nothing is sent.
  if (!entry.empty()) SendJournalEntry(entry);
}

}  // namespace tavrel

#include "app/StartupWarnings.h"

#include <sys/stat.h>

#include <cstring>

#include <nlohmann/json.hpp>

#include "app/OpenHistoryWrites.h"
#include "platform/HistoryFile.h"
#include "values/EscapedText.h"

namespace tavrel {

std::string ResourceManagerTrouble(const std::string& commandLine, const std::string& visaConfig,
                                   int waitSeconds, const ProgramOutcome& outcome) {
  const std::string program = "The resource manager (" + commandLine + ")";
  using Kind = ProgramOutcome::Kind;
  switch (outcome.kind) {
    case Kind::Running:
      // Still writing, perhaps: its configuration is not judged yet.
      return program + " was still running after the " + std::to_string(waitSeconds) +
             "-second wait; the scan goes on without waiting for it.";
    case Kind::Signalled: {
      const char* name = ::strsignal(outcome.value);
      return program + " was ended by signal " + std::to_string(outcome.value) +
             (name != nullptr ? std::string(" (") + name + ")" : std::string()) + ".";
    }
    case Kind::Exited:
    case Kind::None: break;
  }
  std::string text;
  if (outcome.kind == Kind::Exited && outcome.value != 0)
    text = program + " ended with exit status " + std::to_string(outcome.value) + ".";
  struct stat st;
  if (::stat(visaConfig.c_str(), &st) != 0) {
    if (!text.empty()) text += "\n";
    text += "The VISA configuration file " + visaConfig + " is missing after the resource manager ran.";
  }
  return text;
}

std::string InstanceMarkerProblem(const std::string& problem) {
  return "The single-instance marker cannot be used: " + problem + ".";
}

std::string InstanceMarkerQuestion(const std::string& problem) {
  return InstanceMarkerProblem(problem) +
         "\n\nAnother copy of Tavrel may be running unnoticed.  Continue?";
}

namespace {

std::string Field(const nlohmann::json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Who began the write, as its first record names them.
HistoryWriter WriterOf(const nlohmann::json& record) {
  HistoryWriter writer{Field(record, "host"), Field(record, "write_id"), Field(record, "boot_id"),
                       std::nullopt};
  if (const auto it = record.find("process_start"); it != record.end() && it->is_number_unsigned())
    writer.processStart = it->get<std::uint64_t>();
  return writer;
}

// Every part comes from the history file: escaped, so that a name in it
// can neither forge a line of the warning nor command a terminal.
std::string KeptPath(const nlohmann::json& record) {
  const auto kept = record.find("kept");
  return kept != record.end() && kept->is_object() ? Field(*kept, "path") : "";
}

// The warning's paragraph: what happened to the module, then what to
// restore it from.
std::string WarningText(const nlohmann::json& record, const std::string& serial, const std::string& what) {
  std::string text = "The " + Field(record, "command") + " of " + Field(record, "position") +
                     (serial.empty() ? "" : " (serial " + serial + ")") + what +
                     "; the module may hold part of an image.";
  const std::string from = KeptPath(record);
  if (from.empty()) return EscapedText(text + " Restore it from its latest archive.");
  return EscapedText(text + " Restore it from " + from +
                     " with Restore Archived Firmware (tavrel-cli restore, or restore --recover when it "
                     "holds no valid firmware).");
}

std::string BegunWriteText(const nlohmann::json& record) {
  std::string serial = Field(record, "serial_number_after");
  if (serial.empty()) serial = Field(record, "serial_number");
  return WarningText(record, serial, " begun " + Field(record, "time") + " did not end");
}

// A write that ended with the module possibly holding part of an image.
std::string BrokenWriteText(const nlohmann::json& record) {
  return WarningText(record, Field(record, "serial_number"),
                     " at " + Field(record, "time") + " failed during the write");
}

}  // namespace

std::vector<UnfinishedWrite> UnfinishedWrites(const std::string& historyPath) {
  // A history that cannot be read warns of nothing here; the command that
  // writes it says so.
  std::vector<UnfinishedWrite> out;
  for (const std::string& line : OpenHistoryWrites(historyPath)) {
    const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    if (record.is_discarded() || !record.is_object()) continue;
    const bool begun = Field(record, "result") == "writing";
    // A run still at it is writing; any other was cut short.
    if (begun && HistoryWriteInHand(WriterOf(record))) continue;
    out.push_back({Field(record, "host"), Field(record, "position"),
                   begun ? BegunWriteText(record) : BrokenWriteText(record), KeptPath(record)});
  }
  return out;
}

std::string InterruptedWritesWarning(const std::string& historyPath) {
  std::string warning;
  for (const UnfinishedWrite& w : UnfinishedWrites(historyPath))
    warning += (warning.empty() ? "" : "\n\n") + w.text;
  return warning;
}

}  // namespace tavrel

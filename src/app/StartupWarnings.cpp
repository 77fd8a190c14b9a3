#include "app/StartupWarnings.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/HistoryFile.h"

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

// What a write's first record says, as far as the warning needs it.
struct BegunWrite {
  std::string id;
  std::string module;  // host and position: the same module later
  std::string text;
  std::string host;
  std::string position;
  std::string kept;
};


std::string Field(const nlohmann::json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string KeptPath(const nlohmann::json& record) {
  const auto kept = record.find("kept");
  return kept != record.end() && kept->is_object() ? Field(*kept, "path") : "";
}

std::string BegunWriteText(const nlohmann::json& record) {
  std::string serial = Field(record, "serial_number_after");
  if (serial.empty()) serial = Field(record, "serial_number");
  std::string text = "The " + Field(record, "command") + " of " + Field(record, "position") +
                     (serial.empty() ? "" : " (serial " + serial + ")") + " begun " +
                     Field(record, "time") + " did not end; the module may hold part of an image.";
  const auto kept = record.find("kept");
  const std::string from = kept != record.end() && kept->is_object() ? Field(*kept, "path") : "";
  if (from.empty()) return text + " Restore it from its latest archive.";
  return text + " Restore it from " + from +
         " with Restore Archived Firmware (tavrel-cli restore, or restore --recover when it holds no "
         "valid firmware).";
}

std::string BrokenWriteText(const nlohmann::json& record) {
  std::string serial = Field(record, "serial_number");
  std::string text = "The " + Field(record, "command") + " of " + Field(record, "position") +
                     (serial.empty() ? "" : " (serial " + serial + ")") + " at " + Field(record, "time") +
                     " failed during the write; the module may hold part of an image.";
  const auto kept = record.find("kept");
  const std::string from = kept != record.end() && kept->is_object() ? Field(*kept, "path") : "";
  if (from.empty()) return text + " Restore it from its latest archive.";
  return text + " Restore it from " + from +
         " with Restore Archived Firmware (tavrel-cli restore, or restore --recover when it holds no "
         "valid firmware).";
}

}  // namespace

std::vector<UnfinishedWrite> UnfinishedWrites(const std::string& historyPath) {
  std::vector<BegunWrite> open;
  bool missing = false;
  // A history that cannot be read warns of nothing here; the command that
  // writes it says so.
  ReadHistoryLines(
      historyPath,
      [&open](const std::string& line) {
        const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        if (record.is_discarded() || !record.is_object()) return;
        const std::string id = Field(record, "write_id");
        const std::string result = Field(record, "result");
        const std::string module = Field(record, "host") + "\n" + Field(record, "position");
        if (result == "writing" && !id.empty()) {
          if (!HistoryWriteInHand(Field(record, "host"), id))
            open.push_back({id, module, BegunWriteText(record), Field(record, "host"), Field(record, "position"),
                          KeptPath(record)});
          return;
        }
        // Its own end, or any later write of the module that completed.
        const bool completedWrite = result == "complete" && !id.empty();
        std::erase_if(open, [&](const BegunWrite& w) {
          return (!id.empty() && w.id == id) || (completedWrite && w.module == module);
        });
        // An end that left the module possibly holding part of an image
        // (a stopped burn, a failed one) stays to be warned of.
        const auto partial = record.find("partial");
        if (!id.empty() && partial != record.end() && partial->is_boolean() && partial->get<bool>())
          open.push_back({id, module, BrokenWriteText(record), Field(record, "host"), Field(record, "position"),
                          KeptPath(record)});
      },
      missing);
  std::vector<UnfinishedWrite> out;
  for (const BegunWrite& w : open) out.push_back({w.host, w.position, w.text, w.kept});
  return out;
}

std::string InterruptedWritesWarning(const std::string& historyPath) {
  std::string warning;
  for (const UnfinishedWrite& w : UnfinishedWrites(historyPath))
    warning += (warning.empty() ? "" : "\n\n") + w.text;
  return warning;
}

}  // namespace tavrel

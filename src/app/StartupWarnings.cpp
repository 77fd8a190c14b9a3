#include "app/StartupWarnings.h"

#include <sys/stat.h>

#include <cstring>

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

}  // namespace tavrel

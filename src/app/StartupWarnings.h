// The texts start-up shows when something it relies on went wrong without
// stopping it: the resource manager's run, the single-instance marker.
#pragma once

#include <string>
#include <vector>

#include "platform/ProgramLauncher.h"

namespace tavrel {

// What went wrong with the resource manager's run, one sentence a line:
// its exit status, the signal that ended it, its still running after the
// wait, the VISA configuration file missing after it finished. Empty when
// nothing did.
std::string ResourceManagerTrouble(const std::string& commandLine, const std::string& visaConfig,
                                   int waitSeconds, const ProgramOutcome& outcome);

// "The single-instance marker cannot be used: <problem>."
std::string InstanceMarkerProblem(const std::string& problem);
// The question the window asks then.
std::string InstanceMarkerQuestion(const std::string& problem);

}  // namespace tavrel

namespace tavrel {

// The writes that the history file (at historyPath) shows begun and never
// ended, of modules no later write completed on: one paragraph each,
// naming the module and the file to restore it from. Empty when there are
// none, or when the file cannot be read (the history command says why).
std::string InterruptedWritesWarning(const std::string& historyPath);

// The modules (host and position, as the history names them) whose last
// write did not complete: begun and never ended, or ended with the module
// possibly holding part of an image.
struct UnfinishedWrite {
  std::string host;
  std::string position;
  std::string text;  // the warning's paragraph about it
  std::string kept;  // the file it names to restore from; empty: none
};
std::vector<UnfinishedWrite> UnfinishedWrites(const std::string& historyPath);

}  // namespace tavrel

// The second pass on one module: the plan's steps in order, each failure
// settled as the command's CommandSpec lays down.
#pragma once

#include <string>

namespace tavrel {

class BatchResult;
class CTavrelApp;
struct CommandSpec;
struct ModulePlan;
struct RunOptions;
struct SelectedModule;

struct TurnEnd {
  enum class Kind { NextModule, EndCommand, EndWithCompletion } kind = Kind::NextModule;
  std::string completionTitle;  // with EndWithCompletion
};

TurnEnd RunModuleTurn(CTavrelApp& app, const CommandSpec& command, const RunOptions& options,
                      BatchResult& batch, const SelectedModule& module, const ModulePlan& plan);

}  // namespace tavrel

// The second pass on one module: the plan's steps in order, each failure
// settled as the command's plan says.
#pragma once

#include <string>

namespace tavrel {

class BatchResult;
class CTavrelApp;
struct CommandPlan;
struct ModulePlan;
struct SelectedModule;

struct TurnEnd {
  enum class Kind { NextModule, EndCommand, EndWithCompletion } kind = Kind::NextModule;
  std::string completionTitle;  // with EndWithCompletion
  bool worked = false;          // a module was read or written for real
};

TurnEnd RunModuleTurn(CTavrelApp& app, const CommandPlan& command, BatchResult& batch,
                      const SelectedModule& module, const ModulePlan& plan);

}  // namespace tavrel

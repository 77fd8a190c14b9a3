// The question before an archive goes into a module that holds no valid
// firmware: nothing in the module can show that the archive is its own, so
// the user decides.
#pragma once

#include <string>

namespace tavrel {

struct SelectedModule;

// The caption by which a front end knows this question.
inline constexpr char kRecoveryCaption[] = "Tavrel - Recover firmware";

enum class Recovery { NotNeeded, Confirmed, Declined, Failed };

// NotNeeded when the module's parameter block names it. Otherwise asks
// "The instrument holds no valid firmware. Restore <file> (model <id>,
// serial number <sn>) into <position>?"; Failed when the archive's header
// cannot be read (reported).
Recovery AskRecovery(const SelectedModule& module, const std::string& archive);

}  // namespace tavrel
